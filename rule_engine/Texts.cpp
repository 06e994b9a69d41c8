/*
 * Converts UTF-8 literals to CP949 through a map keyed by address, whose elements stay in place,
 * so returned references survive later insertions.
 */
#include "rule_engine/Texts.h"

#include <string>
#include <unordered_map>

#include "text/Cp949.h"

namespace vantri {

const std::string& kt(const char* utf8Literal) {
    static std::unordered_map<const char*, std::string> cache;
    auto it = cache.find(utf8Literal);
    if (it == cache.end()) it = cache.emplace(utf8Literal, qtext::toCp949(utf8Literal)).first;
    return it->second;
}

const char* kr(const char* utf8Literal) {
    return kt(utf8Literal).c_str();
}

}  // namespace vantri
