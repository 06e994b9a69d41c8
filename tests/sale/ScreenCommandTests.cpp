// The drawer, the repeat sale's guard and preparation and the sale
// history's guard, without the screen.
#include <gtest/gtest.h>

#include "sale/ScreenCommands.h"

using namespace sale;

namespace {

// Stands in for the screen: each notice is kept in order, so a test can compare the whole list.
// Both switches start true, so a case that sets neither meets no refusal from the host, and a test
// clears one to provoke that refusal alone.
class FakeHost : public SaleHost {
public:
    QStringList notices;
    bool right = true, server = true;
    void notice(const QString& t) override { notices << t; }
    // Questions are answered yes, so a confirmation never holds a case back.
    bool askOk(const QString&) override { return true; }
    bool hasRight(const QString&) override { return right; }
    bool checkServer(bool) override { return server; }
    QString saleDate() override { return "20250314"; }
    std::int64_t nextPSeq(const QString&) override { return 1; }
    void writeFixedLog(const QString&) override {}
};

// With a quantity of 1, price and amount agree, so a bill's total is the sum of the amounts passed
// in.
BillLine item(std::int64_t amount) {
    BillLine l;
    l.name = "비빔밥";
    l.code = "A001";
    l.price = amount;
    l.qty = 1;
    l.amount = amount;
    l.goodsKind = kTaxable;
    return l;
}

// Carries no approval, cash receipt or gift kind. A case that needs one sets it on the returned
// row, so that mark is the difference being tested.
BillLine payment() {
    BillLine l;
    l.payment = true;
    l.name = "결제";
    return l;
}

}  // namespace

TEST(Drawer, RightAndPasswordDecideTheKick) {
    struct Case {
        const char* name;
        bool right, usePwd;
        // An empty optional means the keypad was cancelled, which ends without a notice. An empty
        // string means it was confirmed with nothing typed, which does give one.
        std::optional<QString> typed;
        int kicks;
        QStringList notices;
    };
    const Case cases[] = {
        {"no right", false, false, {}, 0, {kNoRight}},
        {"no password asked", true, false, {}, 1, {}},
        {"login password", true, true, QString("1111"), 1, {}},
        {"wrong password", true, true, QString("1112"), 0, {kWrongPassword}},
        {"empty password", true, true, QString(""), 0, {kEnterPassword}},
        {"keypad cancelled", true, true, std::nullopt, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.right = c.right;
        int kicks = 0, asked = 0;
        // The login password is "1111" in each case, so "1111" kicks the drawer once and "1112"
        // gives the wrong password notice.
        OpenDrawer(
            host, c.usePwd, "1111",
            [&](bool masked) {
                ++asked;
                EXPECT_TRUE(masked);
                return c.typed;
            },
            [&] { ++kicks; });
        EXPECT_EQ(kicks, c.kicks);
        // The keypad may open just once, and just when the right is held and a password is
        // required. Without the right it must not open at all.
        EXPECT_EQ(asked, c.right && c.usePwd ? 1 : 0);
        EXPECT_EQ(host.notices, c.notices);
    }
}

TEST(RepeatSale, RefusedWhileTheBillHoldsApprovalsAndAskedOtherwise) {
    struct Case {
        const char* name;
        std::function<void(Bill&, FakeHost&)> setup;
        std::optional<QString> typed;
        // No value stands for both refusal and cancelling; the notices tell the two apart.
        std::optional<int> times;
        QStringList notices;
    };
    const Case cases[] = {
        {"three", [](Bill&, FakeHost&) {}, QString("3"), 3, {}},
        {"server down", [](Bill&, FakeHost& h) { h.server = false; }, QString("3"), {}, {}},
        {"nothing due", [](Bill& b, FakeHost&) { b.lAccept = 0; }, QString("3"), {}, {}},
        {"no right", [](Bill&, FakeHost& h) { h.right = false; }, QString("3"), {}, {kNoRight}},
        {"card row",
         [](Bill& b, FakeHost&) {
             BillLine p = payment();
             // A default approval is enough: its presence refuses the repeat, whatever it
             // contains.
             p.cardApproval = CardApproval{};
             b.rows << p;
         },
         QString("3"),
         {},
         {kRepeatRefused}},
        {"cash receipt row",
         [](Bill& b, FakeHost&) {
             BillLine p = payment();
             p.cashReceipt = CashReceipt{};
             b.rows << p;
         },
         QString("3"),
         {},
         {kRepeatRefused}},
        {"gift row",
         [](Bill& b, FakeHost&) {
             BillLine p = payment();
             p.giftKind = kGiftOther;
             b.rows << p;
         },
         QString("3"),
         {},
         {kRepeatRefused}},
        {"approval counted, row gone",
         [](Bill& b, FakeHost&) { b.CardSeq = 1; },
         QString("3"),
         {},
         {kRepeatRefused}},
        {"keypad cancelled", [](Bill&, FakeHost&) {}, std::nullopt, {}, {}},
        {"not a number",
         [](Bill&, FakeHost&) {},
         QString("3a"),
         {},
         {"'3a' is not a valid integer value"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bill bill;
        // The starting bill has one item and 10000 due, which would be accepted. Each setup then
        // changes one thing, so a refusal has one cause.
        bill.rows << item(10000);
        bill.lAccept = 10000;
        FakeHost host;
        c.setup(bill, host);
        // Copied after the setup, so rows added by the case don't count as changes made by
        // AskRepeatCount.
        const Bill before = bill;
        EXPECT_EQ(AskRepeatCount(bill, host, [&](bool) { return c.typed; }), c.times);
        EXPECT_EQ(host.notices, c.notices);
        EXPECT_EQ(bill.rows.size(), before.rows.size()) << "nothing changes before the saves";
    }
}

TEST(RepeatSale, PaymentRowsGoAndCashTakesTheAmountDue) {
    Bill bill;
    bill.appendRow(item(10000));
    bill.appendRow(payment());  // a point or discount payment row
    bill.appendRow(item(5000));
    bill.lCash = 20000;
    bill.lCalc = "700";
    // The payment row between the items goes, leaving 10000 + 5000 = 15000 due. Cash drops from
    // 20000 to those 15000, nothing is left to pay out, and the second item is captioned 2.
    EXPECT_TRUE(PrepareRepeatSale(bill, {}));
    ASSERT_EQ(bill.rows.size(), 2);
    EXPECT_EQ(bill.rows[1].caption, "2");
    EXPECT_EQ(bill.lAccept, 15000);
    EXPECT_EQ(bill.lCash, 15000);
    EXPECT_EQ(bill.lSendAmt, 0);
    EXPECT_EQ(bill.lCalc, "0");

    // Points already taken still count: the bill would pay out, so no save.
    bill.lPoint = 1000;
    EXPECT_FALSE(PrepareRepeatSale(bill, {}));
    // The amount to pay out equals the 1000 points just added, since the 15000 due was already
    // covered by cash.
    EXPECT_EQ(bill.lSendAmt, 1000);
}

TEST(SaleHistory, RefusedWhileABillIsOpenOrAPaymentWasTaken) {
    Bill bill;
    EXPECT_FALSE(SaleHistoryBlocked(bill));
    bill.CardSeq = 1;
    EXPECT_TRUE(SaleHistoryBlocked(bill));
    // The count is cleared first, so the open row is the sole reason for the second refusal.
    bill.CardSeq = 0;
    bill.rows << item(1000);
    EXPECT_TRUE(SaleHistoryBlocked(bill));
}
