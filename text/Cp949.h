#pragma once
// CP949 <-> UTF-8. Inside the system every text is UTF-8; CP949 is for bytes
// on the wire, on paper and in files the system defines in CP949.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qtext {

// Converts UTF-8 to CP949. Characters without a CP949 form become '?'.
std::string toCp949(std::string_view utf8);
// Converts CP949 to UTF-8. Invalid sequences become U+FFFD.
std::string fromCp949(std::string_view cp949);
// Strict forms: nullopt when any character cannot be converted.
std::optional<std::string> toCp949Strict(std::string_view utf8);
std::optional<std::string> fromCp949Strict(std::string_view cp949);

// True when b starts a two-byte CP949 character.
inline bool isLeadByte(unsigned char b) {
    return b >= 0x81 && b <= 0xFE;
}

// Length in bytes of the longest prefix of at most maxBytes bytes that does
// not end inside a two-byte character.
std::size_t safeCutLength(std::string_view cp949, std::size_t maxBytes);

}  // namespace qtext
