/*
 * Formats, checks and encrypts the fixed-width fields of request records. FieldCrypto.begin must
 * run before writeHeader and protect, because the header's mode and the handling of protected
 * fields both depend on the key it picks. Record's setters silently skip a field that does not
 * fit, while protect reports it, so a wrong offset in plain setters shows up only as blanks.
 * VanMessage supplies the encryptor and the clock.
 */
#include "approval_link/RequestHeader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "approval_link/Encryption.h"

namespace draskel {

namespace {

constexpr const char* kTradeTypes[] = {
    "D1", "D2", "J1", "J2", "DA", "DP", "A1", "A2", "A3", "A4", "Q1", "Q2", "MS", "MR", "M3", "M4",
    "M5", "M6", "M8", "C1", "CA", "CB", "B1", "B2", "B3", "H1", "H2", "H3", "H4", "T1", "S1", "S2",
    "S3", "S4", "S5", "P1", "P2", "P3", "D5", "D6", "D7", "D8", "SA", "SC", "SH", "SI", "RA", "RC",
    "RD", "RE", "G1", "G2", "G3", "L1", "W1", "W2", "W3", "W4", "X1", "K1", "K2",
};
// Adding or removing a code stops the build until this count is changed too.
static_assert(sizeof kTradeTypes / sizeof kTradeTypes[0] == 61);

char upperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

// The view points into the record, so it must not outlive it.
std::string_view Record::at(std::size_t offset, std::size_t width) const {
    if (!fits(offset, width)) return {};
    return std::string_view(m_bytes).substr(offset, width);
}

void Record::left(std::size_t offset, std::size_t width, std::string_view text) {
    if (!fits(offset, width)) return;
    std::size_t n = std::min(width, text.size());
    if (n > 0)  // an empty view may carry no pointer at all
        std::memcpy(&m_bytes[offset], text.data(), n);
    std::fill(m_bytes.begin() + static_cast<long>(offset + n),
              m_bytes.begin() + static_cast<long>(offset + width), ' ');
}

void Record::right(std::size_t offset, std::size_t width, std::string_view text) {
    padFront(offset, width, text, ' ');
}

void Record::zero(std::size_t offset, std::size_t width, std::string_view text) {
    padFront(offset, width, text, '0');
}

// Overlong text loses its tail, not its head: "123456" in width 4 becomes "1234". With zero(),
// "50" in width 5 becomes "00050".
void Record::padFront(std::size_t offset, std::size_t width, std::string_view text, char fill) {
    if (!fits(offset, width)) return;
    if (text.size() >= width) {
        std::memcpy(&m_bytes[offset], text.data(), width);
        return;
    }
    std::size_t pad = width - text.size();
    std::fill(m_bytes.begin() + static_cast<long>(offset),
              m_bytes.begin() + static_cast<long>(offset + pad), fill);
    if (!text.empty()) std::memcpy(&m_bytes[offset + pad], text.data(), text.size());
}

// Empty text leaves the byte already there.
void Record::character(std::size_t offset, std::string_view text, bool upper) {
    if (text.empty() || !fits(offset, 1)) return;
    m_bytes[offset] = upper ? upperAscii(text[0]) : text[0];
}

void Record::blank(std::size_t offset, std::size_t width) {
    left(offset, width, {});
}

// Overwrites the last byte, so call it after the fields are written.
void Record::endWithCr() {
    if (!m_bytes.empty()) m_bytes.back() = '\r';
}

int EncryptField(Encryptor& encryptor, char* dest, std::string_view text, std::size_t width,
                 int key) {
    if (width == 0 || width > kEncryptArea) return -1;
    std::string work(width, ' ');
    if (!text.empty()) std::memcpy(work.data(), text.data(), std::min(width, text.size()));
    if (key == -1) {
        std::memcpy(dest, work.data(), width);
        return static_cast<int>(width);
    }
    // Starts as zeros, so a byte TvEnc leaves unwritten is caught by the NUL check below.
    std::vector<char> out(kEncryptArea, 0);
    int n = encryptor.TvEnc(work.data(), static_cast<int>(width), out.data(), key);
    if (n < 0) return n;
    // The record places the next field right behind this one: anything but
    // exactly width bytes, or a byte that would end or break the record, fails.
    if (static_cast<std::size_t>(n) != width) return -1;
    for (std::size_t i = 0; i < width; ++i)
        if (out[i] == '\0' || out[i] == '\r') return -1;
    std::memcpy(dest, out.data(), width);
    return n;
}

// Resets to plain mode first, so a failed key request leaves no earlier key behind. Key 7 gives
// the text "07"; two digits are why 99 is the limit.
bool FieldCrypto::begin(int cryptFlag) {
    m_key = -1;
    m_keyText = "AA";
    if (cryptFlag < 1) return true;
    int key = m_encryptor.GetIndexKey();
    if (key < 0 || key > 99) return false;
    m_key = key;
    char buf[3] = {static_cast<char>('0' + key / 10), static_cast<char>('0' + key % 10), 0};
    m_keyText = buf;
    return true;
}

bool FieldCrypto::protect(Record& record, std::size_t offset, std::size_t width,
                          std::string_view text) {
    // EncryptField writes through a raw pointer, so the range is checked here. Testing offset
    // first keeps the subtraction from wrapping.
    if (offset > record.size() || width > record.size() - offset) return false;
    if (!encrypted()) {
        record.left(offset, width, text);
        record.hideInLog(offset, width);
        return true;
    }
    return EncryptField(m_encryptor, record.data() + offset, text, width, m_key) ==
           static_cast<int>(width);
}

// Always yields two bytes: "d1" gives "D1", "a" gives " A".
std::string headerTradeType(std::string_view tradeType) {
    std::string t(tradeType.substr(0, std::min<std::size_t>(2, tradeType.size())));
    for (char& c : t) c = upperAscii(c);
    while (t.size() < 2) t.insert(t.begin(), ' ');
    return t;
}

// Case matters and only two bytes count: "D1XX" passes, "d1" does not.
bool IsKnownTradeType(std::string_view text) {
    if (text.size() < 2) return false;
    for (const char* code : kTradeTypes)
        if (text[0] == code[0] && text[1] == code[1]) return true;
    return false;
}

// Longer text passes if its first ten bytes are digits, the same ten the header keeps.
bool IsTerminalId(std::string_view text) {
    if (text.size() < 10) return false;
    return std::all_of(text.begin(), text.begin() + 10,
                       [](char c) { return c >= '0' && c <= '9'; });
}

bool IsTrackText(std::string_view text) {
    return !text.empty() && text.size() <= 40;
}

// Index 6 is where writeHeader puts "S"; the size test guards the read.
bool IsReplyMessage(std::string_view message, char direction) {
    return message.size() > 6 && message[6] == direction;
}

VanMessage::VanMessage()
    : m_encryptor(&SharedLibraryEncryptor()), m_now([] { return std::time(nullptr); }) {}

int VanMessage::SetCompCode(const char* code) {
    std::string_view c = argText(code);
    m_compCode = "   ";
    if (!c.empty()) std::memcpy(m_compCode.data(), c.data(), std::min<std::size_t>(3, c.size()));
    return 1;
}

// The encryptor is not owned and must outlive its use here; null restores the shared one.
void VanMessage::setEncryptor(Encryptor* e) {
    m_encryptor = e ? e : &SharedLibraryEncryptor();
}

void VanMessage::writeHeader(Record& r, const FieldCrypto& crypto, std::string_view group,
                             std::string_view tradeType, std::string_view terminalId,
                             std::string_view merchant) const {
    r.constant(0, crypto.mode());
    r.left(2, 2, group);
    r.constant(4, headerTradeType(tradeType));
    r.constant(6, "S");
    r.right(7, 10, terminalId);
    std::time_t t = m_now();
    struct tm tmv {};
    localtime_r(&t, &tmv);
    char stamp[80];
    // The modulo holds the year to four digits, so the stamp fills its 14 bytes exactly.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", (tmv.tm_year + 1900) % 10000,
                  tmv.tm_mon + 1, tmv.tm_mday, tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    r.left(17, 14, stamp);
    r.constant(31, "0000000001");
    r.left(41, 20, merchant);
    r.blank(61, 4);
}

}  // namespace draskel
