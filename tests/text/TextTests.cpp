#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>

#include "text/Cp949.h"
#include "text/Fields.h"
#include "text/Mask.h"

using namespace qtext;

TEST(Cp949, RoundTripsKoreanAndTheTitleBlock) {
    // "한글" and U+2592, whose CP949 bytes the title bar relies on.
    EXPECT_EQ(toCp949("\xED\x95\x9C\xEA\xB8\x80"), "\xC7\xD1\xB1\xDB");
    EXPECT_EQ(toCp949("\xE2\x96\x92"), "\xA2\xC6");
    EXPECT_EQ(fromCp949("\xC7\xD1\xB1\xDB"), "\xED\x95\x9C\xEA\xB8\x80");
}

TEST(Cp949, BadInputIsReplacedOrRefused) {
    EXPECT_EQ(fromCp949("A\xFF"
                        "B"),
              "A\xEF\xBF\xBD"
              "B");
    EXPECT_FALSE(fromCp949Strict("A\xC7").has_value());  // lead byte at the end
    EXPECT_EQ(toCp949("a\xF0\x9F\x98\x80z"), "a?z");     // emoji has no CP949 form
    EXPECT_FALSE(toCp949Strict("\xF0\x9F\x98\x80").has_value());
    // Each thread keeps its converters: a refusal leaves nothing behind for
    // the next text, on this thread or another.
    EXPECT_EQ(fromCp949("\xC7\xD1\xB1\xDB"), "\xED\x95\x9C\xEA\xB8\x80");
    EXPECT_EQ(toCp949("\xED\x95\x9C"), "\xC7\xD1");
    std::string other;
    std::thread([&] { other = toCp949("\xEA\xB8\x80"); }).join();
    EXPECT_EQ(other, "\xB1\xDB");
}

struct FieldCase {
    std::string in;
    std::size_t width;
    std::string left;
    std::string right;
};

class FieldWidth : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldWidth, LeftAndRightNeverSplitAKoreanCharacter) {
    const auto& c = GetParam();
    EXPECT_EQ(leftField(c.in, c.width), c.left);
    EXPECT_EQ(rightField(c.in, c.width), c.right);
    EXPECT_EQ(leftField(c.in, c.width).size(), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldWidth,
    ::testing::Values(FieldCase{"AB", 4, "AB  ", "  AB"}, FieldCase{"ABCDE", 3, "ABC", "ABC"},
                      FieldCase{"", 2, "  ", "  "},
                      // "한글" is four bytes: a cut at three keeps one character.
                      FieldCase{"\xC7\xD1\xB1\xDB", 3, "\xC7\xD1 ", " \xC7\xD1"},
                      FieldCase{"A\xC7\xD1", 2, "A ", " A"}));

TEST(Fields, ZeroFilledNumbers) {
    EXPECT_EQ(zeroField(int64_t{42}, 6), "000042");
    EXPECT_EQ(zeroField(int64_t{0}, 3), "000");
    EXPECT_EQ(zeroField(int64_t{-5}, 4), "-005");
    EXPECT_EQ(zeroField(int64_t{1234567}, 4), "4567");
    EXPECT_EQ(zeroField(std::numeric_limits<int64_t>::min(), 20), "-9223372036854775808");
    EXPECT_EQ(zeroField(std::string_view("123"), 5), "00123");
}

TEST(Fields, SplitAndJoinFs) {
    const std::string s = std::string("a") + FS + FS + "b";
    auto parts = splitFs(s);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[1], "");
    EXPECT_EQ(joinFs(parts), s);
}

TEST(Fields, BoundedTextStopsAtNulOrLimit) {
    const char buf[] = {'1', '2', '3', '\0', '4'};
    EXPECT_EQ(boundedText(buf, 5), "123");
    EXPECT_EQ(boundedText(buf, 2), "12");
    EXPECT_EQ(boundedText(nullptr, 2), "");
}

TEST(Fields, IntegerParsing) {
    EXPECT_EQ(toInt("  0042"), 42);
    EXPECT_EQ(toInt("-7"), -7);
    EXPECT_EQ(toInt("x1", -1), -1);
    EXPECT_EQ(toInt("", 9), 9);
}

// Written from the rule, not from the code: at most the first eight and the
// last four digits, four hidden at least, the length kept from 13 digits on.
TEST(Mask, EveryLengthKeepsAtMostTheFirstEightAndTheLastFourDigits) {
    const std::string number = "1234567890123456789";
    const struct {
        std::size_t length;
        const char* masked;
    } cases[] = {
        {1, "1****"},
        {8, "12345678****"},
        {10, "12345678****"},
        {12, "12345678****"},
        {13, "12345678****3"},
        {14, "12345678****34"},
        {15, "12345678****345"},
        {16, "12345678****3456"},
        {17, "12345678*****4567"},
        {18, "12345678******5678"},
        {19, "12345678*******6789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(maskCardNumber(number.substr(0, c.length)), c.masked);
    }
}

TEST(Mask, KeptFormsOfEverySpellingAndOfEarlierMasks) {
    struct Case {
        const char* text;
        const char* card;      // keptCardNumber
        const char* customer;  // keptCustomerNumber: a cash receipt's number
    };
    const Case cases[] = {
        // Tracks, typed spellings and a track-1 swipe of one 16-digit card.
        {";9410123456789012=2812101?", "94101234****9012", "94101234****9012"},
        {"%B9410123456789012^HONG/GILDONG^2812101", "94101234****9012", "94101234****9012"},
        {"9410 1234 5678 9012", "94101234****9012", "94101234****9012"},
        {"9410-1234-5678-9012", "94101234****9012", "94101234****9012"},
        {"9410.1234.5678.9012", "94101234****9012", "94101234****9012"},
        {"6212345678901234567=2912", "62123456*******4567", "62123456*******4567"},
        {"62123456789012", "62123456****12", "62123456****12"},
        // Kept masked already, by this rule or an earlier one.
        {"94101234****9012      ", "94101234****9012", "94101234****9012"},
        {"62123456****1234567", "62123456*******4567", "62123456*******4567"},
        {"41112222****444455", "41112222******4455", "41112222******4455"},
        // Masked from a number typed with dots, counting characters: only the
        // leading digits can be trusted.
        {"9410.123****78.9012", "9410123**********", "9410123**********"},
        {"94101234****1234=25", "94101234****1234", "94101234****1234"},
        {"01098765****", "01098765****", "01098765****"},
        // Telephone, business and resident numbers: a card's rule would mask
        // them; a cash receipt keeps them whole, as typed.
        {"01098765432", "01098765****", "01098765432"},
        {"010-9876-5432", "01098765****", "010-9876-5432"},
        {"010.9876.5432", "01098765****", "010.9876.5432"},
        {"123-45-67890", "12345678****", "123-45-67890"},
        {"8001011234567", "80010112****7", "8001011234567"},
        {"", "", ""},
        {"no number", "", "no number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(keptCardNumber(c.text), c.card);
        EXPECT_EQ(keptCustomerNumber(c.text), c.customer);
        // Kept once is kept: a second pass (the next upgrade, the journal
        // after the store) changes nothing.
        EXPECT_EQ(keptCardNumber(keptCardNumber(c.text)), c.card);
        EXPECT_EQ(keptCustomerNumber(c.customer), c.customer);
    }
    EXPECT_TRUE(isCustomerCardNumber("94101234****90"));
    EXPECT_FALSE(isCustomerCardNumber("01098765****"));
    EXPECT_FALSE(isCustomerCardNumber("8001011234567"));
}

TEST(Mask, CardNumbersShowOnlyTheFirstEightDigits) {
    EXPECT_EQ(maskCard("9410123412345678=29121010000"), "94101234****");
    EXPECT_EQ(maskCard("9410123412345678"), "94101234****");
    EXPECT_EQ(maskCard("1234=5678"), "1234****");
    EXPECT_EQ(starField("1234"), "****");
}
