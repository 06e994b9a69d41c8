// The field builder and reply reader every VAN route shares.
#include <gtest/gtest.h>

#include "payments/routes/VanFields.h"
#include "text/Cp949.h"

namespace {

using namespace payments::routes;

TEST(VanFields, PackedLengthsAndDigits) {
    struct Case {
        std::int64_t value;
        std::string bytes;
    };
    const Case cases[] = {
        {123, std::string("\x01\x23", 2)},
        {41, std::string("\x00\x41", 2)},
        {0, std::string("\x00\x00", 2)},
        {9999, std::string("\x99\x99", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PackedLength(c.value), c.bytes);
    }
    // YYMMDDhhmmss packed in 6 bytes.
    EXPECT_EQ(PackedToDigits(std::string("\x26\x12\x17\x15\x30\x45", 6)), "261217153045");
}

TEST(VanFields, WriterCountsCp949Bytes) {
    FieldWriter w;
    w.byte('\x02').raw("NA").left(QStringLiteral("가나"), 6).zero(15000, 9).blanks(2).fsField("X");
    EXPECT_EQ(w.bytes(), "\x02NA" + qtext::toCp949("가나") + "  000015000  X\x1C");
    // A cut never splits a Korean character: the freed byte is a blank.
    FieldWriter cut;
    cut.left(QStringLiteral("가나다"), 5);
    EXPECT_EQ(cut.bytes(), qtext::toCp949("가나") + " ");
}

TEST(VanFields, ReaderPositionsAndFsFields) {
    const ReplyReader r(
        std::string("ABCDE\x1C"
                    "F\x1C\x1Cghi",
                    12));
    EXPECT_EQ(r.at(2, 3), "BCD");
    EXPECT_EQ(r.at(11, 10), "hi");  // a short reply gives what is there
    EXPECT_EQ(r.at(40, 2), "");
    EXPECT_EQ(r.field(1), "ABCDE");
    EXPECT_EQ(r.field(2), "F");
    EXPECT_EQ(r.field(3), "");
    EXPECT_EQ(r.field(4), "");  // not ended by an FS
}

TEST(VanFields, LogTextMasksCardsAndDropsSignature) {
    const std::string req = "\x02NA9410123456789012=2812101 SIGNATUREDATA";
    const QString log = RequestLogText(req, req.find("SIGNATURE"));
    EXPECT_FALSE(log.contains("3456789012"));
    EXPECT_TRUE(log.contains("94101234****"));
    EXPECT_FALSE(log.contains("SIGNATURE"));
}

}  // namespace
