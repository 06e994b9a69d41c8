/*
 * Pins the small helpers for numbers, characters, amounts, dates and tokens that rule processing
 * relies on, mostly with tables of input and expected result run through one loop. Return codes
 * are compared as exact numbers, so changing a code means changing its expectation here too.
 * Helpers that write text get a local buffer, and some tests look beyond the text for stray
 * writes. The date test swaps the clock shared by the process and resets it with null before its
 * last checks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rule_engine/Routines.h"

using namespace vantri;

namespace {

TEST(RoutinesTest, NumbersFromText) {
    struct Case {
        const char* text;
        int n;
        int atoi;
        int hex;
    };
    // The count n limits how many characters are read: "12345" with n 2 gives 12, or 0x12 as hex.
    // The two readers treat a foreign character differently: for "1G" VT_atoi drops the whole
    // number and gives 0, while HexTextValue keeps the 1 read so far. A minus sign counts as
    // foreign, and values too large for an int stop at 2147483647.
    const Case cases[] = {
        {" 12", 3, 12, 0},  // blanks skipped by VT_atoi; hex stops at the blank
        {"1A", 2, 0, 26},
        {"12345", 2, 12, 0x12},
        {"1F", 2, 0, 31},
        {"1G", 2, 0, 1},
        {"", 5, 0, 0},
        {"7", 5, 7, 7},  // the text ends before n
        {"99999999999", 11, 2147483647, 2147483647},
        {"-5", 2, 0, 0},
        {"ff", 2, 0, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VT_atoi(c.text, c.n), c.atoi) << c.text;
        EXPECT_EQ(HexTextValue(c.text, c.n), c.hex) << c.text;
    }
    EXPECT_EQ(VT_atoi(nullptr, 3), 0);
}

// Null and empty text share one code, -8003001, and a character that does not fit gives -8003002,
// so callers can tell missing input from wrong input.
TEST(RoutinesTest, DigitAndCharacterChecks) {
    EXPECT_EQ(M_IsDigit("0123"), 0);
    EXPECT_EQ(M_IsDigit(""), -8003001);
    EXPECT_EQ(M_IsDigit("12a"), -8003002);
    EXPECT_EQ(M_IsDigit(nullptr), -8003001);
    EXPECT_EQ(IsAllChar('F', "FFFF"), 0);
    EXPECT_EQ(IsAllChar('F', "FFE"), -8003002);
    EXPECT_EQ(IsAllChar(' ', ""), -8003001);
}

TEST(RoutinesTest, RightTrim) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"abcdefghijklmnopq        ",
         "abcdefghijklmnopq"},  // 25 characters, cut to 20, blanks gone
        {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst"},
        {"a   ", "a"},
        {"    ", " "},  // the first character always stays
        {"", ""},
    };
    for (const Case& c : cases) {
        char buf[32];
        std::strcpy(buf, c.in);
        EXPECT_STREQ(VT_RightTrim(buf), c.out) << c.in;
    }
}

TEST(RoutinesTest, ThousandsAndRightAlignedAmounts) {
    char out[32];
    EXPECT_EQ(FormatThousands("1234567", out, sizeof out), 0);
    EXPECT_STREQ(out, "1,234,567");
    EXPECT_EQ(FormatThousands("0001000", out, sizeof out), 0);
    EXPECT_STREQ(out, "1,000");
    EXPECT_EQ(FormatThousands("000", out, sizeof out), 0);
    EXPECT_STREQ(out, "0");
    EXPECT_EQ(FormatThousands("123456789012", out, sizeof out), 0);  // beyond the int range
    EXPECT_STREQ(out, "123,456,789,012");
    EXPECT_EQ(FormatThousands("12a", out, sizeof out), -1111);
    EXPECT_EQ(FormatThousands("", out, sizeof out), -1111);
    EXPECT_EQ(FormatThousands("1234", out, 5), -1111);  // "1,234" needs 6 bytes

    struct Case {
        int value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {-1234, 8, "  -1,234"},
        {0, 5, "    0"},
        {1234567, 10, " 1,234,567"},
        {999, 3, "999"},
        {1000, 4,
         ","
         "000"},
        {-2147483647 - 1, 15, "-2,147,483,648"},
    };
    for (const Case& c : cases) {
        char buf[32];
        // The x filling makes a stray write visible: the terminator belongs at buf[width], so
        // buf[width + 1] must still hold x.
        std::memset(buf, 'x', sizeof buf);
        FormatAmountRight(c.value, buf, c.width);
        EXPECT_EQ(std::strlen(buf), static_cast<std::size_t>(c.width)) << c.value;
        EXPECT_EQ(buf[c.width + 1], 'x') << c.value;  // nothing past the terminator
        if (c.width >= static_cast<int>(std::strlen(c.text))) {
            // The expected text is compared with the end of the field. The 14 characters of
            // "-2,147,483,648" in width 15 start at offset 1; texts as long as the width start at
            // 0.
            EXPECT_EQ(
                std::string(buf).substr(static_cast<std::size_t>(c.width) - std::strlen(c.text)),
                c.text);
        }
    }
    char narrow[8];
    FormatAmountRight(1000, narrow, 4);  // no room for every digit: the low ones stay
    EXPECT_STREQ(narrow, ",000");
}

TEST(RoutinesTest, AddDaysToDate) {
    struct Case {
        const char* start;
        const char* count;
        const char* result;
    };
    // An impossible date is reported only through the text "00000000", since the return value is 0
    // for these rows too. Day 00 is refused even when nothing is added, and a count that is not a
    // number adds 0 days. The rows from 1900 and 2000 cover the century leap year rule.
    const Case cases[] = {
        {"20100131", "30", "20100302"},  {"20101215", "20", "20110104"},
        {"20120220", "10", "20120301"},  {"20100131", "0", "20100131"},
        {"20101301", "1", "00000000"},   {"00000101", "1", "00000000"},
        {"20100100", "0", "00000000"},   {"20000228", "1", "20000229"},
        {"19000228", "1", "19000301"},   {"20101231", "1", "20110101"},
        {"20100101", "365", "20110101"}, {"2010", "1", "00000000"},
        {"20100101", "abc", "20100101"},
    };
    for (const Case& c : cases) {
        char out[9] = "xxxxxxxx";
        EXPECT_EQ(AddDaysToDate(c.start, c.count, out), 0);
        EXPECT_STREQ(out, c.result) << c.start << "+" << c.count;
    }
}

std::time_t fixedClock() {
    return 1285650309;
}  // 2010-09-28 05:05:09 UTC

TEST(RoutinesTest, TodayFromTheComputersClockSeam) {
    // The date text depends on the time zone: at 05:05 UTC a zone eight hours behind is still on
    // 27 September.
    setenv("TZ", "UTC", 1);
    tzset();
    setClockForTests(fixedClock);
    char out[9] = {};
    EXPECT_EQ(TodayText(out), 0);
    EXPECT_STREQ(out, "20100928");
    setClockForTests(nullptr);
    EXPECT_EQ(TodayText(out), 0);
    EXPECT_EQ(std::strlen(out), 8u);
}

TEST(RoutinesTest, ReceiptTimeRangeCheck) {
    EXPECT_EQ(VT_Util_Receipt_STRT_END_HM("", "0900"), -7110);
    EXPECT_EQ(VT_Util_Receipt_STRT_END_HM("09a0", "0900"), -7199);
    EXPECT_EQ(VT_Util_Receipt_STRT_END_HM("100901", ""), -7110);
    EXPECT_EQ(VT_Util_Receipt_STRT_END_HM("0900", "1800"), -8137001);
    EXPECT_EQ(VT_Util_Receipt_STRT_END_HM("100901", "20101231"), 0);
}

TEST(RoutinesTest, StrCatAndTokens) {
    char dest[16] = "ab";
    VT_SprintfStrCat(dest, sizeof dest, "%s-%d", "cd", 42);
    EXPECT_STREQ(dest, "abcd-42");
    // Seven characters are already there, so only eight of the sixteen fit before the terminator.
    VT_SprintfStrCat(dest, sizeof dest, "%s", "0123456789abcdef");
    EXPECT_EQ(std::strlen(dest), 15u);  // cut to the room

    char slots[3][kTokSlotRoom];
    int count = -1;
    // Empty pieces between slashes take no slot, so "a//bb/" gives two tokens.
    VT_StrTok("a//bb/", &count, slots, 3);
    EXPECT_EQ(count, 2);
    EXPECT_STREQ(slots[0], "a");
    EXPECT_STREQ(slots[1], "bb");
    VT_StrTok("x/y/z/w", &count, slots, 3);
    EXPECT_EQ(count, 3);
    // A token is cut at 26 characters, one more than the 25 of a name such as
    // A123456789_2010092801.vtf.
    VT_StrTok("A123456789_2010092801.vtf_and_more", &count, slots, 3);
    EXPECT_EQ(std::string(slots[0]).size(), 26u);
}

}  // namespace
