/*
 * Converts between digit texts, numbers and dates in buffers owned by the caller, and splits or
 * joins such texts. Number readers hold large values at INT_MAX instead of overflowing, while the
 * checking routines return 0 for success and a nonzero code otherwise. FormatThousands and the
 * time range check both rely on M_IsDigit to turn away null and empty texts before looking
 * further. The date routines share writeDate and the calendar helpers. The only state is the clock
 * pointer, which must be set before TodayText is called to have an effect.
 */
#include "rule_engine/Routines.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "rule_engine/Errors.h"

namespace vantri {
namespace {

ClockFn g_clock = nullptr;

// Only the upper limit is tested because the callers build their values from digits and never go
// below zero.
int clampInt(long long v) {
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// YYYYMMDD and a terminator into out (9 bytes).
void writeDate(char* out, int y, int m, int d) {
    char tmp[40];
    std::snprintf(tmp, sizeof tmp, "%04d%02d%02d", y, m, d);
    std::memcpy(out, tmp, 8);
    out[8] = '\0';
}

bool isLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int monthLength(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

}  // namespace

int VT_atoi(const char* text, int n) {
    if (text == nullptr) return 0;
    long long v = 0;
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c < '0' || c > '9') return 0;
        // Once v reaches INT_MAX further digits are ignored, so it stays far inside long long. The
        // loop still runs on, so a letter after many digits still makes the result 0.
        if (v < INT_MAX) v = v * 10 + (c - '0');
    }
    return clampInt(v);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int HexTextValue(const char* text, int n) {
    if (text == nullptr) return 0;
    long long v = 0;
    for (int i = 0; i < n && text[i] != '\0'; ++i) {
        const int d = HexDigitValue(text[i]);
        if (d < 0) break;
        if (v < INT_MAX) v = v * 16 + d;
    }
    return clampInt(v);
}

// Unlike VT_atoi, a character after the digits does not spoil the result: "12A" gives 12 here and
// 0 there.
int leadingNumber(const char* text) {
    if (text == nullptr) return 0;
    while (*text == ' ') ++text;
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (v < INT_MAX) v = v * 10 + (*text - '0');
    }
    return clampInt(v);
}

int M_IsDigit(const char* text) {
    if (text == nullptr || text[0] == '\0') return siteCode(kFidMIsDigit, 1);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return siteCode(kFidMIsDigit, 2);
    }
    return 0;
}

// Reports under the same function id as M_IsDigit, so the codes of the two cannot be told apart.
int IsAllChar(char c, const char* text) {
    if (text == nullptr || text[0] == '\0') return siteCode(kFidMIsDigit, 1);
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != c) return siteCode(kFidMIsDigit, 2);
    }
    return 0;
}

char* VT_RightTrim(char* text) {
    if (text == nullptr) return text;
    std::size_t len = strnlen(text, 20);
    // For a text of 20 characters or more this writes at index 20, so the buffer must be writable
    // and reach that far.
    text[len] = '\0';
    while (len > 1 && text[len - 1] == ' ') text[--len] = '\0';
    return text;
}

int FormatThousands(const char* digits, char* out, int outRoom) {
    if (digits == nullptr || digits[0] == '\0' || M_IsDigit(digits) != 0) return -1111;
    while (digits[0] == '0' && digits[1] != '\0') ++digits;
    const int len = static_cast<int>(std::strlen(digits));
    // Room for digits, commas and the terminator: "0012345" is first reduced to 12345, which needs
    // 5 + 1 + 1 = 7 bytes. The check comes before any write, so out is unchanged on failure.
    const int need = len + (len - 1) / 3 + 1;
    if (out == nullptr || outRoom < need) return -1111;
    int o = 0;
    for (int i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0) out[o++] = ',';
        out[o++] = digits[i];
    }
    out[o] = '\0';
    return 0;
}

char* FormatAmountRight(int value, char* buf, int width) {
    if (buf == nullptr || width < 0) return buf;
    std::memset(buf, ' ', static_cast<std::size_t>(width));
    buf[width] = '\0';
    // Widening before the negation keeps INT_MIN representable.
    long long v = value < 0 ? -static_cast<long long>(value) : value;
    int pos = width;
    int digits = 0;
    // Digits are placed from the right end leftwards: -1234 in width 8 becomes "  -1,234". The do
    // loop runs at least once so that 0 prints a digit, and filling stops when the width is used
    // up.
    do {
        if (digits > 0 && digits % 3 == 0) {
            if (pos == 0) return buf;
            buf[--pos] = ',';
        }
        if (pos == 0) return buf;
        buf[--pos] = static_cast<char>('0' + v % 10);
        v /= 10;
        ++digits;
    } while (v > 0);
    if (value < 0 && pos > 0) buf[--pos] = '-';
    return buf;
}

int AddDaysToDate(const char* startDate, const char* dayCount, char* out) {
    const int year = VT_atoi(startDate, 4);
    // Month and day are read only if the text reaches that far; otherwise they count as 0 and
    // nothing past the terminator is touched.
    const int month =
        startDate != nullptr && strnlen(startDate, 4) == 4 ? VT_atoi(startDate + 4, 2) : 0;
    const int day =
        startDate != nullptr && strnlen(startDate, 6) == 6 ? VT_atoi(startDate + 6, 2) : 0;
    long long d = static_cast<long long>(day) + VT_atoi(dayCount, INT_MAX);
    if (month < 1 || month > 12 || year <= 0 || d <= 0) {
        std::memcpy(out, "00000000", 9);
        return 0;
    }
    int y = year;
    int m = month;
    while (d > monthLength(y, m)) {
        d -= monthLength(y, m);
        if (++m > 12) {
            m = 1;
            ++y;
        }
        // Stopping after 9999 keeps the year at the four digits writeDate needs and also bounds
        // the loop for huge day counts.
        if (y > 9999) {
            std::memcpy(out, "00000000", 9);
            return 0;
        }
    }
    writeDate(out, y, m, static_cast<int>(d));
    return 0;
}

void setClockForTests(ClockFn clock) {
    g_clock = clock;
}

// The return value is 0 even when nothing was written, so a caller that must notice a failed clock
// has to preset out.
int TodayText(char* out) {
    const std::time_t now = g_clock != nullptr ? g_clock() : std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) return 0;
    std::tm tm{};
    if (localtime_r(&now, &tm) == nullptr) return 0;
    writeDate(out, (tm.tm_year + 1900) % 10000, tm.tm_mon + 1, tm.tm_mday);
    return 0;
}

int VT_Util_Receipt_STRT_END_HM(const char* start, const char* end) {
    const int startCheck = M_IsDigit(start);
    if (startCheck != 0) return MapSiteCode(startCheck);
    const int endCheck = M_IsDigit(end);
    if (endCheck != 0) return MapSiteCode(endCheck);
    // Looking at nine characters is enough to tell a length of 8 from anything longer. Both texts
    // must have 6 or 8 digits, though not the same number.
    const std::size_t ls = strnlen(start, 9);
    const std::size_t le = strnlen(end, 9);
    if ((ls != 6 && ls != 8) || (le != 6 && le != 8)) return siteCode(kFidUtilReceiptStrtEndHm, 1);
    return 0;
}

int VT_SprintfStrCat(char* dest, int destRoom, const char* format, ...) {
    if (dest == nullptr || destRoom <= 0) return 0;
    char piece[2048];
    va_list ap;
    va_start(ap, format);
    // Formatting into piece first lets an argument point into dest, which is not changed until the
    // text is complete.
    std::vsnprintf(piece, sizeof piece, format, ap);
    va_end(ap);
    const std::size_t used = strnlen(dest, static_cast<std::size_t>(destRoom) - 1);
    // The "%s" keeps percent signs in the finished piece from being read as a format again.
    std::snprintf(dest + used, static_cast<std::size_t>(destRoom) - used, "%s", piece);
    return 0;
}

int VT_StrTok(const char* text, int* count, char (*slots)[kTokSlotRoom], int maxSlots) {
    int n = 0;
    const char* p = text != nullptr ? text : "";
    while (*p != '\0' && n < maxSlots) {
        const char* slash = std::strchr(p, '/');
        const std::size_t len =
            slash != nullptr ? static_cast<std::size_t>(slash - p) : std::strlen(p);
        // Empty pieces take no slot: "A//B/" fills two slots with "A" and "B". Slots beyond the
        // reported count are left as they were.
        if (len > 0) {
            const std::size_t keep = len < kTokSlotRoom - 1 ? len : kTokSlotRoom - 1;
            std::memcpy(slots[n], p, keep);
            slots[n][keep] = '\0';
            ++n;
        }
        if (slash == nullptr) break;
        p = slash + 1;
    }
    if (count != nullptr) *count = n;
    return 0;
}

}  // namespace vantri
