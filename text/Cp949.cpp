#include "text/Cp949.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace qtext {
namespace {

// Length of the unit to skip after an invalid sequence at p.
size_t skipLength(bool fromCp949, const char* p, size_t left) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (fromCp949) return (isLeadByte(c) && left >= 2) ? 2 : 1;
    size_t n = 1;  // a UTF-8 lead and the continuation bytes after it
    while (n < left && n < 4 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
    return n;
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Opening a converter loads and sets up its tables, which costs more than
// converting a line: every thread keeps its two for its whole life.
struct Converters {
    iconv_t toCp949 = kNoConverter;
    iconv_t fromCp949 = kNoConverter;
    ~Converters() {
        if (toCp949 != kNoConverter) iconv_close(toCp949);
        if (fromCp949 != kNoConverter) iconv_close(fromCp949);
    }
};

iconv_t converter(bool fromCp949) {
    thread_local Converters converters;
    iconv_t& cd = fromCp949 ? converters.fromCp949 : converters.toCp949;
    if (cd == kNoConverter)
        cd = fromCp949 ? iconv_open("UTF-8", "CP949") : iconv_open("CP949", "UTF-8");
    // Back to the initial state, whatever the last conversion left.
    if (cd != kNoConverter) iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return cd;
}

// Runs iconv over the whole input. On an unconvertible or invalid sequence
// either gives up (strict) or writes the replacement and skips one character.
std::optional<std::string> convert(bool fromCp949, std::string_view in, bool strict,
                                   std::string_view replacement) {
    iconv_t cd = converter(fromCp949);
    if (cd == kNoConverter) return std::nullopt;
    std::string out;
    std::vector<char> buf(in.size() * 4 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = buf.data();
        size_t outLeft = buf.size();
        size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf.data(), static_cast<size_t>(outPtr - buf.data()));
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        if (strict) return std::nullopt;
        out.append(replacement);
        size_t skip = skipLength(fromCp949, inPtr, inLeft);
        inPtr += skip;
        inLeft -= skip;
    }
    return out;
}

}  // namespace

std::string toCp949(std::string_view utf8) {
    return convert(false, utf8, false, "?").value_or(std::string());
}

std::string fromCp949(std::string_view cp949) {
    return convert(true, cp949, false, "\xEF\xBF\xBD").value_or(std::string());
}

std::optional<std::string> toCp949Strict(std::string_view utf8) {
    return convert(false, utf8, true, "");
}

std::optional<std::string> fromCp949Strict(std::string_view cp949) {
    return convert(true, cp949, true, "");
}

std::size_t safeCutLength(std::string_view s, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t w = isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        if (i + w > maxBytes) break;
        i += w;
    }
    return i;
}

}  // namespace qtext
