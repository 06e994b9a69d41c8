/*
 * Formats local time as 14 fixed digits, shared by the log stamps and the date call.
 */
#include "rule_engine_terminal/LocalTime.h"

#include <cstdio>
#include <cstring>

namespace vtterm {

void localTimeText(std::time_t now, char* out) {
    std::tm tm{};
    localtime_r(&now, &tm);
    char tmp[64];
    // The modulo holds the year to four digits, so the 14-byte copy below fits exactly.
    std::snprintf(tmp, sizeof tmp, "%04d%02d%02d%02d%02d%02d", (tm.tm_year + 1900) % 10000,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::memcpy(out, tmp, 14);
    out[14] = '\0';
}

int writeDateTime(char* out) {
    if (out == nullptr) return 0;
    char text[15];
    localTimeText(std::time(nullptr), text);
    std::memcpy(out, text, 14);
    return 0;
}

}  // namespace vtterm
