#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/Money.h"
#include "core/QtCp949.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

}  // namespace

// Typed and shown money text: separators, signs, blanks and junk.
TEST(Money, ParsesTypedText) {
    const struct {
        const char* in;
        const char* removed;   // RemoveComma
        double value;          // MoneyToFloat
        std::int64_t won;      // wonOf: whole won only
        std::int64_t rounded;  // moneyRound
    } cases[] = {
        {"", "0", 0, 0, 0},
        {"   ", "0", 0, 0, 0},
        {"1,234,567", "1234567", 1234567, 1234567, 1234567},
        {"abc", "abc", 0, 0, 0},
        {" 1,000 ", " 1000 ", 1000, 1000, 1000},
        {" 12,000 ", " 12000 ", 12000, 12000, 12000},
        {"-2,500", "-2500", -2500, -2500, -2500},
        {"+300", "+300", 300, 300, 300},
        {"12.5", "12.5", 12.5, 0, 12},
        {"13.5", "13.5", 13.5, 0, 14},
        {"1,2x", "12x", 0, 0, 0},
        {"inf", "inf", 0, 0, 0},
        {"9,223,372,036,854,775,807", "9223372036854775807", 9223372036854775807.0, kMax, kMax},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RemoveComma(c.in), c.removed);
        EXPECT_DOUBLE_EQ(MoneyToFloat(c.in), c.value);
        EXPECT_EQ(wonOf(c.in), c.won);
        EXPECT_EQ(moneyRound(c.in), c.rounded);
    }
}

// Halves go to the even neighbour; cuts go towards zero; what is no number
// or beyond 64 bits never becomes an arbitrary amount.
TEST(Money, RoundsHalfEvenAndCuts) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const struct {
        long double in;
        std::int64_t even, cut;
    } cases[] = {
        {0.5L, 0, 0},        {1.5L, 2, 1},         {2.5L, 2, 2},  {0.75L, 1, 0},
        {-2.5L, -2, -2},     {-1.9L, -2, -1},      {-0.5L, 0, 0}, {1799.9999L, 1800, 1799},
        {1e30L, kMax, kMax}, {-1e30L, kMin, kMin}, {inf, 0, 0},   {std::nanl(""), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.in));
        EXPECT_EQ(RoundHalfEven(c.in), c.even);
        EXPECT_EQ(cutFraction(c.in), c.cut);
    }
}

// Money columns as each engine hands them over: whole numbers, floating
// numbers, decimal text. Text is rounded from its digits, so amounts past
// what a double holds exactly stay exact; other text reads as before.
TEST(Money, RoundsDatabaseValuesHalfEven) {
    const struct {
        QVariant in;
        std::int64_t won;
    } cases[] = {
        {qlonglong(1200), 1200},
        {-5, -5},
        {qulonglong(kMax) + 1, kMax},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {1799.9999, 1800},
        {"1200.00", 1200},
        {"2.50", 2},
        {"3.50", 4},
        {"-2.50", -2},
        {"-3.5", -4},
        {"0.49", 0},
        {"0.51", 1},
        {"2.5000001", 3},
        {" 12 ", 12},
        {"+7.5", 8},
        {".5", 0},
        {"9007199254740993.00", 9007199254740993LL},
        {"9223372036854775807.5", kMax},
        {"-9223372036854775808.9", kMin},
        {"99999999999999999999", kMax},
        {"1e3", 1000},
        {"1,200", 0},
        {"abc", 0},
        {"", 0},
        {".", 0},
        {"-", 0},
        {QVariant(), 0},
        {QVariant(QMetaType::fromType<QString>()), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(RoundedWon(c.in), c.won);
    }
}

TEST(Money, FormatsLikeTheScreen) {
    const struct {
        std::int64_t won;
        const char* text;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {-1234567, "-1,234,567"},
        {kMin, "-9,223,372,036,854,775,808"},
        {kMax, "9,223,372,036,854,775,807"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatMoney(c.won), c.text);
    }
    // A floating amount rounds to the nearest won, halves away from zero.
    EXPECT_EQ(formatMoney(2500.5), "2,501");
    EXPECT_EQ(formatMoney(-0.4), "0");
    EXPECT_EQ(formatMoney(std::nan("")), "0");
}

TEST(Money, FormatMask) {
    EXPECT_EQ(FormatMask("20261217", "@@@@-@@-@@"), "2026-12-17");
    EXPECT_EQ(FormatMask("0930", "@@:@@"), "09:30");
    EXPECT_EQ(FormatMask("202612171030", "@@@@-@@-@@ @@:@@"), "2026-12-17 10:30");
    EXPECT_EQ(FormatMask("", "@@@@-@@-@@"), "");
    EXPECT_EQ(FormatMask("2026", "@@@@-@@-@@"), "2026--");
}

// Widths and cuts count CP949 bytes and never split a Korean character.
TEST(QtCp949, MeasuresCutsAndConverts) {
    const struct {
        const char* text;
        int width;
        int cutAt;
        const char* cut;
    } cases[] = {
        {"", 0, 3, ""},      {"abc", 3, 2, "ab"},   {"김치찌개", 8, 5, "김치"},
        {"a김b", 4, 2, "a"}, {"a김b", 4, 3, "a김"}, {"국밥", 4, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(cp949::width(t), c.width);
        EXPECT_EQ(cp949::cut(t, c.cutAt), QString::fromUtf8(c.cut));
        EXPECT_EQ(cp949::decode(cp949::bytes(t)), t);
        EXPECT_EQ(cp949::bytes(t).size(), c.width);
    }
    EXPECT_EQ(cp949::bytes(QStringLiteral("가")), QByteArray("\xb0\xa1"));
    EXPECT_EQ(cp949::encode(QStringLiteral("가")), std::string("\xb0\xa1"));
}
