// The certificate picker's rules: refunds, quantities, pages, validity.
#include <gtest/gtest.h>

#include "payments/GiftPicker.h"

using namespace payments;
using sale::GiftChoice;
using sale::TGiftCode;

// Runs the gift-certificate picker's functions on small catalogues built in memory and compares
// plain values. gift() builds one catalogue entry, ChooseGift turns it and a typed quantity into a
// choice, and RecalcGiftTotals sums choices against the amount due, so the refund table checks
// both steps on the same data. Paging, caption wrapping and validity dates are checked by
// themselves. PrintTo lets a failed comparison show a QString as readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

TGiftCode gift(int code, std::int32_t amount, double rate, const char* name = "상품권") {
    TGiftCode g;
    g.code = code;
    g.name = QString::fromUtf8(name);
    g.amount = amount;
    g.recvRate = rate;
    return g;
}

}  // namespace

// The refund depends on the rule, while the excess is what the certificates bring above the due
// whether or not it is refunded. Under rule 1 a due of 6,000 on 10,000 is exactly 60 %, not above
// the rate: refund 0, excess 4,000. A due of 1,230 on 2,000 is 61.5 %, rounded to 62 and so above
// 61: refund 770.
TEST(GiftPicker, RefundAndExcessByRule) {
    struct Case {
        const char* what;
        int rule;
        std::int32_t face;
        double rate;
        const char* qty;
        std::int64_t due;
        std::int64_t total, refund, excess;
    } cases[] = {
        {"rule 1, due above the rate", 1, 10000, 60, "", 7000, 10000, 3000, 3000},
        {"rule 1, due at the rate", 1, 10000, 60, "", 6000, 10000, 0, 4000},
        {"rule 1, 60.5 % rounds to 60 (even)", 1, 2000, 60, "", 1210, 2000, 0, 790},
        {"rule 1, 61.5 % rounds to 62", 1, 2000, 61, "", 1230, 2000, 770, 770},
        {"rule 2 always", 2, 10000, 60, "", 3000, 10000, 7000, 7000},
        {"rule 0 never", 0, 10000, 60, "", 3000, 10000, 0, 7000},
        {"unknown rule", 7, 10000, 60, "", 3000, 10000, 0, 7000},
        {"not above the due", 2, 5000, 0, "2", 10000, 10000, 0, 0},
        {"quantity 3", 2, 50000, 0, "3", 100000, 150000, 50000, 50000},
        {"quantity 2 of 5,000", 1, 5000, 60, "2", 7000, 10000, 3000, 3000},
        {"empty quantity is one", 2, 5000, 0, "", 1000, 5000, 4000, 4000},
        {"text quantity is one", 2, 5000, 0, "x", 1000, 5000, 4000, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GiftChoice ch = ChooseGift(gift(3, c.face, c.rate), c.qty, c.due, c.rule);
        EXPECT_EQ(ch.total, c.total);
        EXPECT_EQ(ch.refund, c.refund);
        const GiftTotals t = RecalcGiftTotals({ch}, c.due);
        EXPECT_EQ(t.amount, c.total);
        EXPECT_EQ(t.refund, c.refund);
        EXPECT_EQ(t.excess, c.excess);
    }
}

TEST(GiftPicker, TotalsOfNothingAndTooLargeChoices) {
    EXPECT_EQ(RecalcGiftTotals({}, 5000).amount, 0);
    EXPECT_EQ(RecalcGiftTotals({}, 5000).excess, 0);
    // A quantity whose total the screen cannot hold adds nothing.
    EXPECT_TRUE(ChooseGift(gift(1, 50000, 0), "999999", 0, 1).name.isEmpty());
    // 42,949 x 50,000 = 2,147,450,000 still fits a signed 32-bit total; one certificate more would
    // pass 2,147,483,647.
    EXPECT_FALSE(ChooseGift(gift(1, 50000, 0), "42949", 0, 1).name.isEmpty());
}

TEST(GiftPicker, PagesOfTwentyEntries) {
    QVector<TGiftCode> list;
    for (int i = 1; i <= 20; ++i) list << gift(i, 10000, 60);
    const auto p1 = GiftPageEntries(list, 1);
    for (int k = 0; k < kGiftButtons; ++k) EXPECT_EQ(p1[k], k);
    const auto p2 = GiftPageEntries(list, 2);
    // Page 1 takes entries 0 to 13, so page 2 starts at 14 and its sixth button holds the last
    // entry, 19. A button without an entry holds -1.
    for (int k = 0; k < kGiftButtons; ++k) EXPECT_EQ(p2[k], k < 6 ? 14 + k : -1) << k;
    for (int p = 3; p <= kGiftPages; ++p)
        for (int e : GiftPageEntries(list, p)) EXPECT_EQ(e, -1);
    // A nameless entry ends the catalogue.
    list[3].name.clear();
    const auto cut = GiftPageEntries(list, 1);
    EXPECT_EQ(cut[2], 2);
    EXPECT_EQ(cut[3], -1);
    EXPECT_EQ(cut[4], -1);
}

TEST(GiftPicker, CaptionBreaksLongNamesAtBlanks) {
    // The blank itself becomes the carriage return, so no blank is left at the start of the second
    // line.
    EXPECT_EQ(WrapGiftCaption("문화 상품권5천원"), "문화\r상품권5천원");  // 15 bytes
    EXPECT_EQ(WrapGiftCaption("상품권 1만"), "상품권 1만");               // 10 bytes
}

TEST(GiftPicker, Validity) {
    struct Case {
        const char* from;
        const char* to;
        bool valid;
    } cases[] = {{"", "", true},
                 {"20261201", "20261231", true},
                 {"20261217", "20261217", true},
                 {"20261218", "", false},
                 {"", "20261216", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        TGiftCode g = gift(1, 10000, 60);
        g.validFrom = c.from;
        g.validTo = c.to;
        // Both end days count as valid and an empty end is open: 20261217 to 20261217 accepts the
        // 17th, a start on the 18th does not.
        EXPECT_EQ(GiftValidOn(g, "20261217"), c.valid);
    }
}
