#include "text/Mask.h"

#include <algorithm>

namespace qtext {

namespace {

constexpr std::size_t kShownDigits = 8;
constexpr std::size_t kTailDigits = 4;
constexpr std::size_t kLeastStars = 4;
constexpr std::size_t kMaxCardDigits = 19;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Characters typed between the groups of a number.
bool isGroupSeparator(char c) {
    return c == ' ' || c == '-' || c == '.';
}

// The number part of a track: everything before '=' (track 2) or '^'
// (track 1).
std::string_view numberPart(std::string_view text) {
    return text.substr(0, text.find_first_of("=^"));
}

// A number kept masked by any rule, brought to the kept form: its leading
// digits (eight at most), its trailing digits (four at most), '*' for the
// rest; anything but digits and '*' is dropped. A masked number that still
// holds a blank, '-' or '.' between its digits was masked by counting
// characters and cut after a fixed count: what follows its '*' need not be
// the number's end, so only its leading digits are kept.
std::string remasked(std::string_view number) {
    const std::size_t first = number.find_first_not_of(' ');
    const std::size_t last = number.find_last_not_of(' ');
    const std::string_view inner = first == std::string_view::npos
                                       ? std::string_view()
                                       : number.substr(first, last - first + 1);
    bool spelled = false;
    std::string s;
    for (char c : inner) {
        if (isDigit(c) || c == '*') s += c;
        spelled = spelled || isGroupSeparator(c);
    }
    const std::size_t lead = std::min(s.find('*'), s.size());
    const std::size_t lastStar = s.rfind('*');
    const std::size_t trail =
        lastStar == std::string::npos || spelled ? 0 : s.size() - lastStar - 1;
    const std::size_t shown = std::min(lead, kShownDigits);
    const std::size_t tail = std::min(trail, kTailDigits);
    const std::size_t stars = std::max(kLeastStars, s.size() - shown - tail);
    return s.substr(0, shown) + std::string(stars, '*') + s.substr(s.size() - tail);
}

}  // namespace

std::string maskCard(std::string_view track) {
    std::string_view number = track.substr(0, track.find('='));
    std::string out;
    for (char c : number) {
        if (out.size() == 8) break;
        if (c >= '0' && c <= '9') out += c;
    }
    return out + "****";
}

CardMask cardMaskOf(std::size_t length) {
    CardMask m;
    m.shown = std::min(length, kShownDigits);
    m.tail = length > 12 ? std::min(length - 12, kTailDigits) : 0;
    m.stars = std::max(kLeastStars, length - m.shown - m.tail);
    return m;
}

std::string maskCardNumber(std::string_view number) {
    const CardMask m = cardMaskOf(number.size());
    return std::string(number.substr(0, m.shown)) + std::string(m.stars, '*') +
           std::string(number.substr(number.size() - m.tail));
}

std::string cardNumberDigits(std::string_view text) {
    std::string digits;
    std::size_t i = 0;
    while (i < text.size() && !isDigit(text[i])) ++i;
    for (; i < text.size() && digits.size() < kMaxCardDigits; ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digits += c;
        } else if (!isGroupSeparator(c)) {
            break;
        }
    }
    return digits;
}

std::string keptCardNumber(std::string_view text) {
    const std::string_view number = numberPart(text);
    if (number.find('*') != std::string_view::npos) return remasked(number);
    const std::string digits = cardNumberDigits(number);
    return digits.empty() ? std::string() : maskCardNumber(digits);
}

bool isCustomerCardNumber(std::string_view text) {
    const std::string_view number = numberPart(text);
    const std::size_t length = number.find('*') != std::string_view::npos
                                   ? remasked(number).size()
                                   : cardNumberDigits(number).size();
    return length >= kShortestCustomerCardDigits;
}

std::string keptCustomerNumber(std::string_view text) {
    if (text.find('*') != std::string_view::npos || isCustomerCardNumber(text))
        return keptCardNumber(text);
    return std::string(text);
}

std::string starField(std::string_view field) {
    return std::string(field.size(), '*');
}

}  // namespace qtext
