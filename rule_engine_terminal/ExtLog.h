#pragma once
// The daily log of Vantri_EXT: "<folder>rzlog_YYYYMMDD.log", lines
// "YYYYMMDDhhmmss:" + text. Card data never reaches it in clear: commands
// keep their 5 header bytes, responses their status word, every other byte
// becomes "**".
#include <cstddef>
#include <string>

namespace vtterm {

inline constexpr std::size_t kLogLineMax = 12000;

// The folder: $VANTRI_EXT_LOG_DIR, else "RZLog/" beside the library.
std::string logFolder();

// Appends one line; dropped when the file cannot be opened.
void logLine(const std::string& text);

// Upper-case hex; bytes outside [clearFrom, clearTo) become "**".
std::string maskedHex(const unsigned char* bytes, std::size_t length, std::size_t clearFrom,
                      std::size_t clearTo);
std::string maskedCommand(const unsigned char* bytes, std::size_t length);
std::string maskedResponse(const unsigned char* bytes, std::size_t length);

}  // namespace vtterm
