#pragma once
// Fixed-width fields as the wire, the paper and the rule files count them:
// in CP949 bytes. All inputs and outputs here are CP949 byte strings unless
// a name says Utf8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qtext {

inline constexpr char STX = 0x02;
inline constexpr char ETX = 0x03;
inline constexpr char FS = 0x1C;
inline constexpr char CR = 0x0D;
inline constexpr char LF = 0x0A;
inline constexpr char ESC = 0x1B;
inline constexpr char GS = 0x1D;

// Left-justified, blank-filled (or fill-filled) to exactly width bytes; a
// longer text is cut without splitting a two-byte character (the freed byte
// is filled).
std::string leftField(std::string_view cp949, std::size_t width, char fill = ' ');
// Right-justified, blank-filled to exactly width bytes; a longer text keeps
// its first width bytes (cut safely).
std::string rightField(std::string_view cp949, std::size_t width, char fill = ' ');
// Zero-filled decimal of width digits. A negative value keeps its '-' in
// front of the zeros. A value too wide for the field keeps its low digits.
std::string zeroField(std::int64_t value, std::size_t width);
// Same for a digit string (non-digits are kept as given).
std::string zeroField(std::string_view digits, std::size_t width);

// UTF-8 text to a CP949 left-justified field.
std::string leftFieldUtf8(std::string_view utf8, std::size_t width, char fill = ' ');

// Cuts to at most maxBytes without leaving half a two-byte character.
std::string cutBytes(std::string_view cp949, std::size_t maxBytes);

// Width of a UTF-8 text in CP949 bytes.
std::size_t cp949Width(std::string_view utf8);

// Trims blanks (and NULs) at both ends / at the right.
std::string trim(std::string_view s);
std::string trimRight(std::string_view s);

// The text up to the first NUL, at most maxLen bytes: for reading caller
// buffers and outside input that may not be terminated.
std::string boundedText(const char* p, std::size_t maxLen);

// FS-separated fields.
std::vector<std::string> splitFs(std::string_view s);
std::string joinFs(const std::vector<std::string>& fields);

// Digits only.
bool isDigits(std::string_view s);
// Parses leading blanks, an optional sign and digits; anything else gives
// fallback.
std::int64_t toInt(std::string_view s, std::int64_t fallback = 0);

}  // namespace qtext
