// Hold and recall on both engines: round trips, what the picker shows,
// refusals, a slot recalled twice, and a failed hold that leaves nothing.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "sale/HoldRecall.h"
#include "sale/LineCommands.h"
#include "sale/PercentDiscount.h"

using namespace sale;
using datatest::EngineTest;

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

class HoldRecall : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ctx = {"1000", "1001", "01", " WHERE COMPNO = '1000' AND GMZNO = '1001' "};
        ASSERT_EQ(db->insert("W_GG", {{"COMPNO", "1000"},
                                      {"GMZNO", "1001"},
                                      {"GGNO", "1001"},
                                      {"GGNAME", QStringLiteral("박회원")},
                                      {"GAYONGPT", 2500}}),
                  1);
    }
    Bill twoLines() {
        Bill b;
        b.clear("01");
        BillLine a;
        a.name = QStringLiteral("불고기");
        a.code = "A001";
        a.goodsKind = kTaxable;
        setLineFigures(a, 3000, 2);
        b.appendRow(a);
        BillLine c;
        c.name = QStringLiteral("공기밥");
        c.code = "B002";
        c.goodsKind = QStringLiteral("면세");
        setLineFigures(c, 1000, 1);
        b.appendRow(c);
        b.selected = 0;
        b.lCalc = "10";
        PercentDiscount(b, {}, true);  // 5,400 / 600 / 490, mark 1
        b.memberNo = b.lCardNO = "1001";
        b.lGGNAME = QStringLiteral("박회원");
        b.RecalcTotals({});
        return b;
    }
    int count(const QString& table) { return db->scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    QList<HeldSlot> heldSlots() {
        QList<HeldSlot> held;
        QString error;
        EXPECT_TRUE(LoadHeldSlots(*db, ctx, &held, &error)) << error.toStdString();
        return held;
    }

    HoldContext ctx;
};

}  // namespace

TEST_P(HoldRecall, RoundTripKeepsDiscountMarkAndVat) {
    const Bill before = twoLines();
    QString message;
    ASSERT_EQ(HoldBill(*db, before, 3, ctx, &message), HoldOutcome::Done) << message.toStdString();
    EXPECT_EQ(count("W_TABLE_SUB"), 1);
    EXPECT_EQ(count("W_TABLE"), 2);
    EXPECT_EQ(db->scalar("SELECT POINTCARD FROM W_TABLE_SUB").toString(), "1001");
    EXPECT_EQ(db->scalar("SELECT MAX(ISEQ) FROM W_TABLE").toInt(), 1);

    const QList<HeldSlot> held = heldSlots();
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].slot, 3);
    EXPECT_EQ(held[0].amount, 7000);
    EXPECT_EQ(SlotCaption(held[0]), "3\r박회원\r7000");

    RecalledBill back;
    ASSERT_EQ(RecallBill(*db, held[0], ctx, &back, &message), HoldOutcome::Done)
        << message.toStdString();
    EXPECT_EQ(count("W_TABLE_SUB"), 0);
    EXPECT_EQ(count("W_TABLE"), 0);
    Bill bill;
    bill.clear("01");
    LoadRecalled(*db, bill, back, ctx.siteWhere, {});
    ASSERT_EQ(bill.rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QStringList want = lineTexts(before.rows[i]), got = lineTexts(bill.rows[i]);
        EXPECT_EQ(bill.rows[i].caption, QString::number(i + 1));
        for (int sub : {SubName, SubPrice, SubQty, SubAmount, SubDiscount, SubVat, SubTaxKind,
                        SubCode, SubDcKind})
            EXPECT_EQ(got[sub], want[sub]) << "sub-item " << sub;
    }
    EXPECT_EQ(bill.rows[0].at(SubDcKind), "1");
    EXPECT_EQ(bill.lSaleTotal, 7000);
    EXPECT_EQ(bill.lAccept, 6400);
    EXPECT_EQ(bill.memberNo, "1001");
    EXPECT_EQ(bill.lGGNAME, "박회원");
    EXPECT_EQ(bill.lGAYONG, "2,500");
    // The recalled discount can still be taken off.
    bill.selected = 0;
    EXPECT_EQ(PercentDiscount(bill, {}, true).kind, CommandResult::Changed);
    EXPECT_EQ(bill.rows[0].amount, 6000);
}

TEST_P(HoldRecall, AnotherTerminalSeesTheSlotAndASecondRecallIsRefused) {
    QString message;
    ASSERT_EQ(HoldBill(*db, twoLines(), 7, ctx, &message), HoldOutcome::Done);
    HoldContext other = ctx;
    other.posNo = "02";
    // The slot is taken for every terminal of the store.
    EXPECT_EQ(HoldBill(*db, twoLines(), 7, other, &message), HoldOutcome::Refused);
    EXPECT_EQ(message, kHoldTaken);
    const QList<HeldSlot> seen = [&] {
        QList<HeldSlot> h;
        LoadHeldSlots(*db, other, &h, nullptr);
        return h;
    }();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].posNo, "01");
    RecalledBill first, second;
    EXPECT_EQ(RecallBill(*db, seen[0], other, &first, &message), HoldOutcome::Done);
    EXPECT_EQ(first.rows.size(), 2);
    // This terminal still shows the slot it read a moment ago.
    EXPECT_EQ(RecallBill(*db, seen[0], ctx, &second, &message), HoldOutcome::Refused);
    EXPECT_EQ(message, kRecallGone);
    EXPECT_TRUE(second.rows.isEmpty());
}

TEST_P(HoldRecall, RefusalsWriteNothing) {
    Bill empty;
    empty.clear("01");
    struct Case {
        const char* what;
        int slot;
        bool emptyBill;
        const char* message;
    } cases[] = {{"slot 0", 0, false, "이미 보류된 번호입니다. 다시 선택하십시요."},
                 {"slot 50", 50, false, "이미 보류된 번호입니다. 다시 선택하십시요."},
                 {"empty bill", 4, true, "보류할 품목이 없습니다."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString message;
        EXPECT_EQ(HoldBill(*db, c.emptyBill ? empty : twoLines(), c.slot, ctx, &message),
                  HoldOutcome::Refused);
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(count("W_TABLE_SUB"), 0);
    EXPECT_EQ(count("W_TABLE"), 0);
}

TEST_P(HoldRecall, SlotsOutsideTheRangeAreNeverShown) {
    for (int slot : {0, 50, 12})
        ASSERT_EQ(db->insert("W_TABLE_SUB", {{"COMPNO", "1000"},
                                             {"GMZNO", "1001"},
                                             {"POSNO", "01"},
                                             {"TABLENO", slot},
                                             {"AMOUNT", 100}}),
                  1);
    const QList<HeldSlot> held = heldSlots();
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].slot, 12);
    RecalledBill back;
    QString message;
    EXPECT_EQ(RecallBill(*db, {50, "01", 100, {}, {}}, ctx, &back, &message), HoldOutcome::Refused);
    EXPECT_EQ(count("W_TABLE_SUB"), 3);
}

TEST_P(HoldRecall, AFailedLineLeavesNoHalfHold) {
    if (GetParam() == DbEngine::Sqlite)
        ASSERT_GE(db->execute("CREATE TRIGGER inject BEFORE INSERT ON W_TABLE WHEN NEW.ISEQ = 1 "
                              "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"),
                  0);
    else
        ASSERT_GE(db->execute("ALTER TABLE W_TABLE ADD CONSTRAINT inject CHECK (ISEQ <> 1)"), 0);
    QString message;
    EXPECT_EQ(HoldBill(*db, twoLines(), 5, ctx, &message), HoldOutcome::Failed);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(count("W_TABLE_SUB"), 0);
    EXPECT_EQ(count("W_TABLE"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, HoldRecall,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);
