#pragma once
// Every text the engine hands out, logs or compares is CP949, as the rule
// files and the receipts are. The sources keep Korean literals in UTF-8 and
// convert each once, on first use.
#include <string>

namespace vantri {

// CP949 form of a UTF-8 literal, converted once: only string literals may be
// passed (they are cached by address).
const std::string& kt(const char* utf8Literal);

// The same as a C string; the pointer stays valid for the life of the process.
const char* kr(const char* utf8Literal);

}  // namespace vantri
