#pragma once
// Small helpers the request families of this folder share on top of the
// common record rules (RequestHeader.h).
#include <initializer_list>
#include <string>
#include <string_view>

#include "approval_link/RequestHeader.h"

namespace draskel::fam {

// The trade type as written at 4-5 is one of codes.
bool tradeIs(const Record& r, std::initializer_list<const char*> codes);

// The message object's clock as "%Y%m%d%H%M%S" (the body copies of the time).
std::string stamp(const VanMessage& msg);

// A caller's text argument; null counts as empty.
inline std::string_view txt(const char* p) {
    return argText(p);
}

// A caller's text read to its NUL but never past max bytes.
std::string_view bounded(const char* p, std::size_t max);

}  // namespace draskel::fam
