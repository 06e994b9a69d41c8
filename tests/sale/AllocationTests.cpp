/*
 * Checks how AllocatePayments splits a bill's payments over its item rows. A test builds a Bill
 * from small helper rows, sets the payment totals, normally calls RecalcTotals and then
 * AllocatePayments, and reads the shares back from the rows' columns. Rows before the last get
 * their share cut to a whole amount, and the last takes what is left, so the cash, card and point
 * shares add up to what was paid.
 */
#include <gtest/gtest.h>

#include "core/Money.h"
#include "sale/Allocation.h"
#include "sale/LineCommands.h"

using namespace sale;

// The test framework finds this by the argument's namespace, so it must stay outside the unnamed
// one. It makes failed comparisons print readable text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

BillLine item(std::int64_t amount) {
    BillLine r;
    r.name = QStringLiteral("x");
    r.goodsKind = kTaxable;
    setLineFigures(r, amount, 1);
    return r;
}

// Carries no amount; it is there to show that payment rows take no share.
BillLine paymentRow() {
    BillLine r;
    r.name = QStringLiteral("신용카드");
    r.payment = true;
    return r;
}

// Inputs come first, up to cardRate, and the expected results after them. Each vector has one
// entry per item row, and the cases are filled by position.
struct AllocCase {
    const char* what;
    std::vector<std::int64_t> items;
    std::int64_t cash, card, points, ownGift, otherGift;
    double loyalty;
    QString qzSaleGb;
    double cashRate, cardRate;
    std::vector<std::int64_t> cashShares, cardShares, pointShares;
    std::vector<std::int64_t> amountsAfter, jrPoints;
    double addPoint;
};

// Skips payment rows, so the result lines up with the items and not with the row numbers.
std::vector<std::int64_t> column(const Bill& b, int sub) {
    std::vector<std::int64_t> v;
    for (const BillLine& r : b.rows)
        if (!r.isPayment()) v.push_back(moneyRound(r.at(sub)));
    return v;
}

}  // namespace

// In "rates" the first row is 6000 of 10000, so it gets 2500 x 0.6 = 1500 in cash and 4500 on
// card. Its points are 5% of 1500 plus 2% of 4500, 75 + 90 = 165. In "points" the cash share
// 2499.75 is cut to 2499, and the points fill the row up to 3333 with 834.
TEST(Allocation, WorkedExamples) {
    const AllocCase cases[] = {
        {"rates",
         {6000, 4000},
         2500,
         7500,
         0,
         0,
         0,
         0,
         "0",
         5,
         2,
         {1500, 1000},
         {4500, 3000},
         {0, 0},
         {6000, 4000},
         {165, 110},
         275},
        // 6000 x 0.3 in extended precision is just below 1800.
        {"extended precision cut",
         {6000, 4000},
         3000,
         7000,
         0,
         0,
         0,
         0,
         "0",
         0,
         0,
         {1799, 1201},
         {4199, 2801},
         {0, 0},
         {6000, 4000},
         {0, 0},
         0},
        {"thirds",
         {1000, 1000, 1000},
         1000,
         2000,
         0,
         0,
         0,
         0,
         "0",
         0,
         0,
         {333, 333, 334},
         {666, 666, 668},
         {0, 0, 0},
         {1000, 1000, 1000},
         {0, 0, 0},
         0},
        {"points",
         {3333, 3333, 3334},
         7500,
         0,
         2500,
         0,
         0,
         0,
         "0",
         0,
         0,
         {2499, 2499, 2502},
         {0, 0, 0},
         {834, 834, 832},
         {3333, 3333, 3334},
         {0, 0, 0},
         0},
        {"loyalty spread",
         {7000, 3000},
         9000,
         0,
         0,
         0,
         0,
         1000,
         "0",
         0,
         0,
         {6300, 2700},
         {0, 0},
         {0, 0},
         {6300, 2700},
         {0, 0},
         0},
        {"loyalty kept",
         {7000, 3000},
         10000,
         0,
         0,
         0,
         0,
         1000,
         "1",
         0,
         0,
         {7000, 3000},
         {0, 0},
         {0, 0},
         {7000, 3000},
         {0, 0},
         0},
    };
    // The two loyalty cases differ in qzSaleGb: with "0" the discount of 1000 is taken off the
    // rows as 700 and 300, with "1" the row amounts stay whole.
    for (const AllocCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bill bill;
        bill.clear("01");
        for (std::int64_t a : c.items) bill.appendRow(item(a));
        bill.lCash = c.cash;
        bill.lCredit = c.card;
        bill.lPoint = c.points;
        bill.liGift = c.ownGift;
        bill.loGift = c.otherGift;
        bill.lGift = c.ownGift + c.otherGift;
        bill.LoyaltyDiscount = c.loyalty;
        BillSettings s;
        s.qzSaleGb = c.qzSaleGb;
        s.cashRate = c.cashRate;
        s.cardRate = c.cardRate;
        // Comes before the allocation, so the bill's totals match the rows just added.
        bill.RecalcTotals(s);
        ASSERT_TRUE(AllocatePayments(bill, s));
        EXPECT_EQ(column(bill, SubCash), c.cashShares);
        EXPECT_EQ(column(bill, SubCredit), c.cardShares);
        EXPECT_EQ(column(bill, SubUsePoint), c.pointShares);
        EXPECT_EQ(column(bill, SubAmount), c.amountsAfter);
        EXPECT_EQ(column(bill, SubJrPoint), c.jrPoints);
        EXPECT_DOUBLE_EQ(bill.lAddPoint, c.addPoint);
        auto sum = [](const std::vector<std::int64_t>& v) {
            std::int64_t t = 0;
            for (auto x : v) t += x;
            return t;
        };
        // Whatever the rounding did to single rows, no part of a payment may be lost or added.
        EXPECT_EQ(sum(column(bill, SubCash)), c.cash);
        EXPECT_EQ(sum(column(bill, SubCredit)), c.card);
        EXPECT_EQ(sum(column(bill, SubUsePoint)), c.points);
    }
}

TEST(Allocation, LoyaltyRowsGetDiscountKindAndVat) {
    Bill bill;
    bill.clear("01");
    bill.appendRow(item(7000));
    bill.appendRow(item(3000));
    bill.LoyaltyDiscount = 1000;
    bill.lCash = 9000;
    BillSettings s;
    bill.RecalcTotals(s);
    AllocatePayments(bill, s);
    // 7000 of 10000 is 0.7 of the discount of 1000.
    EXPECT_EQ(bill.rows[0].at(SubDiscount), "700");
    EXPECT_EQ(bill.rows[1].at(SubDiscount), "300");
    EXPECT_EQ(bill.rows[0].at(SubDcKind), "1");
    // The tax is taken from the discounted amount: 6300 / 11 = 572.7, cut to 572.
    EXPECT_EQ(bill.rows[0].at(SubVat), "572");
}

TEST(Allocation, GiftSharesAndBalance) {
    Bill bill;
    bill.clear("01");
    bill.appendRow(item(1000));
    bill.appendRow(item(1000));
    bill.appendRow(item(1000));
    bill.loGift = bill.lGift = 1000;
    bill.lCash = 2000;
    BillSettings s;
    bill.RecalcTotals(s);
    AllocatePayments(bill, s);
    EXPECT_EQ(column(bill, SubOGift), (std::vector<std::int64_t>{334, 334, 333}));
    EXPECT_EQ(column(bill, SubGift), (std::vector<std::int64_t>{334, 334, 333}));
    // A third of 2000 is cut to 666 twice, and the last row takes the remaining 668.
    EXPECT_EQ(column(bill, SubCash), (std::vector<std::int64_t>{666, 666, 668}));
}

TEST(Allocation, EdgeCasesAndRepeatedRun) {
    Bill empty;
    empty.clear("01");
    // With no item row there is nothing to share out, which counts as success with no points.
    empty.appendRow(paymentRow());
    EXPECT_TRUE(AllocatePayments(empty, BillSettings{}));
    EXPECT_EQ(empty.lAddPoint, 0);

    Bill zero;
    zero.clear("01");
    // The item total is zero here, so a share cannot be formed by dividing by it; the row must
    // still end up with a plain "0".
    zero.appendRow(item(0));
    zero.RecalcTotals(BillSettings{});
    zero.LoyaltyDiscount = 500;
    EXPECT_TRUE(AllocatePayments(zero, BillSettings{}));
    EXPECT_EQ(zero.rows[0].at(SubCash), "0");

    // A second run after a failed save gives exactly the same rows.
    Bill bill;
    bill.clear("01");
    bill.appendRow(item(7000));
    // Placed between the items so that the shares have to step over it.
    bill.appendRow(paymentRow());
    bill.appendRow(item(3000));
    bill.LoyaltyDiscount = 1000;
    bill.lCash = 4000;
    bill.lCredit = 5000;
    BillSettings s;
    s.cashRate = 5;
    s.cardRate = 2;
    bill.RecalcTotals(s);
    AllocatePayments(bill, s);
    // A copy, because the second run writes to the same rows.
    const auto first = bill.rows;
    const double firstPoints = bill.lAddPoint;
    // The first run has already taken 700 and 300 off the rows. This one must not take them off
    // again.
    AllocatePayments(bill, s);
    for (int i = 0; i < bill.rows.size(); ++i)
        EXPECT_EQ(lineTexts(bill.rows[i]), lineTexts(first[i])) << i;
    // Compared exactly, without the tolerance for doubles, since the points must not drift between
    // runs.
    EXPECT_EQ(bill.lAddPoint, firstPoints);
}
