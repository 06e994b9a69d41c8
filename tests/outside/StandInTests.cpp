// What the stand-ins write into their capture files: card numbers starred
// wherever a digit run may hold one, signature data as its length only.
#include <gtest/gtest.h>

#include <string>

#include "outside/common/StandIn.h"

namespace {

// The expected values follow from card numbers being 13 to 19 digits long. Before an '=', the
// earliest start is 19 digits back: the NICE run has 38 digits, so a card may start after 19, and
// 19 + 8 = 27 digits stay and 11 are starred. Without an '=', a card may start at the first digit,
// so 8 of the 30 digits stay and 22 are starred.
TEST(StandInCapture, CardNumbersAreStarredInsideAnyDigitRun) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    const Case cases[] = {
        {"a card number alone", "C9410123456789012|", "C94101234********|"},
        {"its track after '='", "9410123456789012=2812101123", "94101234********=**********"},
        {"terminal, time and track in one run (NICE)",
         "1234567890"
         "261217153045"
         "9410123456789012=2812",
         "1234567890"
         "261217153045"
         "94101" +
             std::string(11, '*') + "=****"},
        {"a long run without a track",
         "0000000000000000"
         "87654321"
         "261217",
         "00000000" + std::string(22, '*')},
        {"a 13-digit run", "1234567890123", "12345678*****"},
        {"shorter runs stay", "123456789012 261217", "123456789012 261217"},
        {"no digits", "ABC=DEF", "ABC=DEF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(standin::starCards(c.in), c.out);
    }
    // Wherever a card number of any length stands in a run, nothing from its
    // ninth digit on is left.
    for (const std::string card : {"9410123456789", "9410123456789012", "9410123456789012345"}) {
        // Sevens put the card at offsets 0 to 24, so its start falls both inside and beyond the
        // reach of a 19-digit card counted back from the end.
        for (std::size_t lead = 0; lead < 25; ++lead) {
            for (const std::string after : {"000", "=2812", ""}) {
                const std::string run = std::string(lead, '7') + card + after;
                const std::string shown = standin::starCards(run);
                // k counts from zero, so 8 is the card's ninth digit.
                for (std::size_t k = 8; k < card.size(); ++k)
                    EXPECT_EQ(shown[lead + k], '*') << run << " " << k;
            }
        }
    }
}

TEST(StandInCapture, SignatureDataIsCountedNotWritten) {
    // The two numbers are a half-open range: 4 to 12 covers the eight characters of SIGNDATA.
    EXPECT_EQ(standin::countSignature("HEAD"
                                      "SIGNDATA"
                                      "TAIL",
                                      4, 12),
              "HEAD<sign 8>TAIL");
    EXPECT_EQ(standin::countSignature("HEAD", 4, 10), "HEAD");  // nothing there
    // An end past the text is cut to its length, so 7 - 4 = 3 characters are counted.
    EXPECT_EQ(standin::countSignature("HEADSIG", 4, 99), "HEAD<sign 3>");
    // The literal is split after \x1c because B and C are hex digits and would be read as part of
    // the escape.
    const std::string fs =
        "A\x1c"
        "B\x1c"
        "SIGN\x1c"
        "C";
    // Fields count from zero, so field 2 is SIGN, from 4 up to but not including 8.
    const auto [from, to] = standin::fsFieldBounds(fs, 2);
    EXPECT_EQ(standin::countSignature(fs, from, to),
              "A\x1c"
              "B\x1c<sign 4>\x1c"
              "C");
    // The text has four fields, so index 5 gives npos instead of a range.
    EXPECT_EQ(standin::fsFieldBounds(fs, 5).first, std::string::npos);
}

}  // namespace
