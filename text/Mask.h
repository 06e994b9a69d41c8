#pragma once
// Card data shown on screen, in logs, on customer copies and at rest. One
// rule for every length: at most the first eight and the last four digits
// of a card number are ever kept.
#include <cstddef>
#include <string>
#include <string_view>

namespace qtext {

// The first eight digits of the card number, then "****"; everything from
// '=' on (expiry, service code, discretionary data) is dropped.
// "9410123412345678=2912..." -> "94101234****". A number of eight digits or
// fewer is still followed by "****" so nothing shows the full number.
std::string maskCard(std::string_view track);

// How a number of `length` characters is masked: the first `shown` kept,
// `stars` '*' in place of the hidden ones (four at least, one for each
// hidden character beyond that), and the last `tail` kept. A number longer
// than twelve keeps as many of its last four as leave four hidden: 16
// digits "94101234****9012", 19 "62123456*******4567", 15 "37828224****005";
// twelve or fewer keep only their first eight ("01012345****").
struct CardMask {
    std::size_t shown = 0;
    std::size_t stars = 0;
    std::size_t tail = 0;
};
CardMask cardMaskOf(std::size_t length);

// number (the card number's characters, nothing after it) masked as
// cardMaskOf says.
std::string maskCardNumber(std::string_view number);

// The digits of the card number that starts at the first digit of text (a
// sentinel, "%B" or noise before it is skipped); blanks, '-' and '.' between
// digits are left out, and the number ends at any other character ('=',
// '^', '?', '*') or after 19 digits, so no name, expiry or service code
// follows.
std::string cardNumberDigits(std::string_view text);

// The form a card number is kept in at rest, from a track, a typed number
// or a number kept masked by this or any earlier rule: the number (cut at
// '=' or '^') masked by maskCardNumber, nothing after it; a number kept
// masked already keeps at most its first eight and last four digits and
// loses any blank, '-' or '.' ("62123456****1234567" ->
// "62123456*******4567"). A text without a number gives "".
std::string keptCardNumber(std::string_view text);

// The fewest digits a card number has in a cash receipt's customer number:
// telephone, business and resident registration numbers have 13 at most.
inline constexpr std::size_t kShortestCustomerCardDigits = 14;

// Whether a cash receipt's customer number is a card's: 14 digits or more,
// or a number kept masked from one (the masked form keeps its length).
bool isCustomerCardNumber(std::string_view text);

// A cash receipt's customer number as it is kept at rest: a card number, or
// any number kept masked already, as keptCardNumber keeps it; a telephone,
// business or resident number whole, as typed, since its cancel sends it
// again.
std::string keptCustomerNumber(std::string_view text);

// Replaces every byte of a protected field by '*', keeping its width.
std::string starField(std::string_view field);

}  // namespace qtext
