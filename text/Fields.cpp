/*
 * Builds, cuts, trims, splits and parses byte strings for fixed-width and FS-separated records.
 * The functions share no state and return new strings or values. Text fields are measured through
 * safeCutLength, while numbers are cut by plain bytes from the left. UTF-8 input goes through
 * toCp949 first, so widths are counted after conversion.
 */
#include "text/Fields.h"

#include <charconv>

#include "text/Cp949.h"

namespace qtext {

std::string leftField(std::string_view s, std::size_t width, char fill) {
    std::string out(s.substr(0, safeCutLength(s, width)));
    out.resize(width, fill);
    return out;
}

std::string rightField(std::string_view s, std::size_t width, char fill) {
    std::string cut(s.substr(0, safeCutLength(s, width)));
    // cut.size() is at most width, so the subtraction cannot wrap. A byte freed by a two-byte
    // character that did not fit becomes fill on the left.
    return std::string(width - cut.size(), fill) + cut;
}

std::string zeroField(std::int64_t value, std::size_t width) {
    if (width == 0) return {};
    const bool negative = value < 0;
    // Magnitude without overflow for INT64_MIN.
    std::uint64_t mag = negative ? static_cast<std::uint64_t>(-(value + 1)) + 1u
                                 : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(mag);
    // The sign takes one byte of the width: in width 4, -5 gives "-005" and -12345 gives "-345".
    // Width 0 has already returned, so width - 1 cannot wrap.
    std::size_t room = negative ? width - 1 : width;
    if (digits.size() > room) digits = digits.substr(digits.size() - room);
    std::string out = std::string(room - digits.size(), '0') + digits;
    return negative ? "-" + out : out;
}

std::string zeroField(std::string_view digits, std::size_t width) {
    if (digits.size() >= width) return std::string(digits.substr(digits.size() - width));
    return std::string(width - digits.size(), '0') + std::string(digits);
}

std::string leftFieldUtf8(std::string_view utf8, std::size_t width, char fill) {
    return leftField(toCp949(utf8), width, fill);
}

std::string cutBytes(std::string_view s, std::size_t maxBytes) {
    return std::string(s.substr(0, safeCutLength(s, maxBytes)));
}

std::size_t cp949Width(std::string_view utf8) {
    return toCp949(utf8).size();
}

namespace {
bool isBlank(char c) {
    return c == ' ' || c == '\0';
}
}  // namespace

std::string trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::string trimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && isBlank(s[e - 1])) --e;
    return std::string(s.substr(0, e));
}

std::string boundedText(const char* p, std::size_t maxLen) {
    if (!p) return {};
    std::size_t n = 0;
    while (n < maxLen && p[n] != '\0') ++n;
    return std::string(p, n);
}

// Empty input gives one empty field and a trailing FS adds an empty last field, so the result is
// never an empty vector.
std::vector<std::string> splitFs(std::string_view s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t pos = s.find(FS, start);
        if (pos == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string joinFs(const std::vector<std::string>& fields) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += FS;
        out += fields[i];
    }
    return out;
}

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

std::int64_t toInt(std::string_view s, std::int64_t fallback) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    s.remove_prefix(i);
    // from_chars accepts '-' but not '+', so a plus is dropped first. A value outside the 64-bit
    // range reports an error and gives fallback.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    std::int64_t v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr == s.data()) return fallback;
    return v;
}

}  // namespace qtext
