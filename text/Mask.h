#pragma once
// Card data shown on screen, in logs and on customer copies.
#include <string>
#include <string_view>

namespace qtext {

// The first eight digits of the card number, then "****"; everything from
// '=' on (expiry, service code, discretionary data) is dropped.
// "9410123412345678=2912..." -> "94101234****". A number of eight digits or
// fewer is still followed by "****" so nothing shows the full number.
std::string maskCard(std::string_view track);

// Replaces every byte of a protected field by '*', keeping its width.
std::string starField(std::string_view field);

}  // namespace qtext
