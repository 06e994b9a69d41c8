/*
 * Reads the trade type back from a record, formats the message clock as 14 digits, and measures
 * caller text up to a limit.
 */
#include "approval_link/families/FamilyFields.h"

#include <cstdio>
#include <ctime>

namespace draskel::fam {

bool tradeIs(const Record& r, std::initializer_list<const char*> codes) {
    std::string_view t = r.at(4, 2);
    // Guards the two index reads below; a type of another length matches no code.
    if (t.size() != 2) return false;
    for (const char* c : codes)
        if (t[0] == c[0] && t[1] == c[1]) return true;
    return false;
}

std::string stamp(const VanMessage& msg) {
    std::time_t t = msg.now();
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", (tm.tm_year + 1900) % 10000,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Tests n before reading p[n], so max readable bytes are enough without a NUL: "ABCDE" with max 3
// gives "ABC". The view points into the caller's buffer.
std::string_view bounded(const char* p, std::size_t max) {
    if (!p) return {};
    std::size_t n = 0;
    while (n < max && p[n] != '\0') ++n;
    return std::string_view(p, n);
}

}  // namespace draskel::fam
