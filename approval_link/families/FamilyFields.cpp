#include "approval_link/families/FamilyFields.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <vector>

namespace draskel::fam {

void Record::blank() { std::memset(m_data, ' ', m_size); }

void Record::put(std::size_t off, std::size_t width, std::string_view text, bool rightAlign,
                 char fill) {
    if (off >= m_size) return;
    if (off + width > m_size) width = m_size - off;
    std::size_t n = text.size() < width ? text.size() : width;
    std::size_t pad = width - n;
    char* dst = m_data + off;
    if (rightAlign) {
        std::memset(dst, fill, pad);
        std::memcpy(dst + pad, text.data(), n);
    } else {
        std::memcpy(dst, text.data(), n);
        std::memset(dst + n, fill, pad);
    }
}

void Record::left(std::size_t off, std::size_t width, const char* text) {
    put(off, width, arg(text), false, ' ');
}

void Record::left(std::size_t off, std::size_t width, std::string_view text) {
    put(off, width, text, false, ' ');
}

void Record::right(std::size_t off, std::size_t width, const char* text) {
    put(off, width, arg(text), true, ' ');
}

void Record::zero(std::size_t off, std::size_t width, const char* text) {
    put(off, width, arg(text), true, '0');
}

void Record::first(std::size_t off, const char* text, bool upper) {
    std::string_view t = arg(text);
    if (t.empty() || off >= m_size) return;
    char c = t[0];
    if (upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    m_data[off] = c;
}

void Record::constant(std::size_t off, std::string_view text) {
    put(off, text.size(), text, false, ' ');
}

bool Record::tradeIs(std::initializer_list<const char*> codes) const {
    for (const char* c : codes)
        if (m_data[4] == c[0] && m_data[5] == c[1]) return true;
    return false;
}

bool Protection::begin(const BuildContext& ctx, int nCryptFlag) {
    m_cipher = ctx.cipher;
    m_key = -1;
    if (nCryptFlag < 1) return true;
    if (!m_cipher) return false;
    int key = m_cipher->indexKey();
    if (key < 0 || key > 99) return false;
    m_key = key;
    return true;
}

std::string Protection::keyText() const {
    if (!encrypted()) return "AA";
    char buf[3] = {static_cast<char>('0' + m_key / 10), static_cast<char>('0' + m_key % 10), 0};
    return buf;
}

bool Protection::field(Record& r, std::size_t off, std::size_t width, const char* text) {
    if (!encrypted()) {
        r.left(off, width, text);
        return true;
    }
    std::vector<char> work(3072, ' ');
    std::string_view t = arg(text);
    std::memcpy(work.data(), t.data(), t.size() < width ? t.size() : width);
    std::vector<char> out(3072, 0);
    int n = m_cipher->encrypt(work.data(), static_cast<int>(width), out.data(), m_key);
    // Output of another width, or with NUL/CR inside, would shift or cut the
    // record: it is a failure, never copied.
    if (n != static_cast<int>(width)) return false;
    for (std::size_t i = 0; i < width; ++i)
        if (out[i] == '\0' || out[i] == '\r') return false;
    std::memcpy(r.data() + off, out.data(), width);
    return true;
}

std::string timestamp(const BuildContext& ctx) {
    if (!ctx.timestamp.empty()) return ctx.timestamp;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &tm);
    return buf;
}

void writeHeader(Record& r, const BuildContext& ctx, const char* mode, const char* group,
                 const char* trdType, const char* termId, const char* mchData, bool keepCase) {
    r.constant(0, mode);
    r.constant(2, group);
    std::string tt(arg(trdType).substr(0, 2));
    if (!keepCase)
        for (char& c : tt) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    r.right(4, 2, tt.c_str());
    r.constant(6, "S");
    std::string tid(arg(termId).substr(0, 10));
    r.right(7, 10, tid.c_str());
    r.left(17, 14, timestamp(ctx));
    r.constant(31, "0000000001");
    r.left(41, 20, mchData);
    r.left(61, 4, "");
}

}  // namespace draskel::fam
