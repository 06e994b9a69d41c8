#pragma once
// Every text the engine hands out, logs or compares is CP949, as the rule
// files and the receipts are. The sources keep Korean literals in UTF-8 and
// convert each once, on first use.

namespace vantri {

// CP949 form of a UTF-8 literal. The pointer stays valid for the life of the
// process; only string literals may be passed (they are cached by address).
const char* kr(const char* utf8Literal);

}  // namespace vantri
