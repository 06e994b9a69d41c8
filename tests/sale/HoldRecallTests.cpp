// Hold and recall on both engines: round trips, what the picker shows,
// refusals, a slot recalled twice or held twice at once, and a failed hold
// that leaves nothing.
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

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

// Runs each test on the engine given as parameter. The base class opens the database; this one
// adds the site, a member and a bill of two lines that the tests hold and recall.
class HoldRecall : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or a fatal failure in the base class leaves only the base SetUp. Without this
        // check the lines below would use a database that may not be open.
        if (IsSkipped() || HasFatalFailure()) return;
        // The last part is a ready WHERE clause that is joined into SQL text, so it keeps its
        // blanks at both ends.
        ctx = {"1000", "1001", "01", " WHERE COMPNO = '1000' AND GMZNO = '1001' "};
        ASSERT_EQ(db->insert("W_GG", {{"COMPNO", "1000"},
                                      {"GMZNO", "1001"},
                                      {"GGNO", "1001"},
                                      {"GGNAME", QStringLiteral("박회원")},
                                      {"GAYONGPT", 2500}}),
                  1);
    }
    // Line one is 3,000 x 2 = 6,000, less 10 percent: 600 off leaves 5,400, and its VAT is 5,400 /
    // 11 = 490 with the fraction dropped. Line two adds 1,000 free of tax. The bill is thus 7,000
    // before and 6,400 after the discount.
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
        // The discount works on the selected row and takes its rate from the number line, so both
        // are set before the call. The totals are worked out again at the end, after the member is
        // in place.
        b.selected = 0;
        b.lCalc = "10";
        PercentDiscount(b, {}, true);  // 5,400 / 600 / 490, mark 1
        b.memberNo = b.lCardNO = "1001";
        b.lGGNAME = QStringLiteral("박회원");
        b.RecalcTotals({});
        return b;
    }
    // The name is joined into the SQL text as it is, so pass table names written in the test and
    // nothing else.
    int count(const QString& table) { return db->scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    // The failure is reported without ending the test, because the function returns a value; the
    // caller then gets whatever was read and should check the size.
    QList<HeldSlot> heldSlots() {
        QList<HeldSlot> held;
        QString error;
        EXPECT_TRUE(LoadHeldSlots(*db, ctx, &held, &error)) << error.toStdString();
        return held;
    }

    HoldContext ctx;
};

}  // namespace

// A held slot never looks like a free one: its face is its own and says who
// and how much; a free slot shows its number alone.
TEST(HoldSlots, FaceOfFreeAndHeldSlots) {
    // Slot 49 is held with an amount of 0. It still has to look occupied, since a slot is taken
    // when a hold exists for it and not when its amount is above zero.
    const QList<HeldSlot> held = {{3, "01", 7000, "1001", QStringLiteral("박회원")},
                                  {49, "02", 0, "", QStringLiteral("일반")}};
    const struct {
        int slot;
        const char* caption;
        bool occupied;
    } cases[] = {
        {3, "3\r박회원\r7000", true}, {49, "49\r일반\r0", true}, {4, "4", false}, {1, "1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const SlotFace face = FaceOfSlot(c.slot, held);
        EXPECT_EQ(face.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(face.occupied, c.occupied);
    }
}

TEST_P(HoldRecall, RoundTripKeepsDiscountMarkAndVat) {
    const Bill before = twoLines();
    QString message;
    // A hold is one row in W_TABLE_SUB for the slot and one row in W_TABLE for each line. Lines
    // are numbered from 0, so two lines give a highest ISEQ of 1.
    ASSERT_EQ(HoldBill(*db, before, 3, ctx, &message), HoldOutcome::Done) << message.toStdString();
    EXPECT_EQ(count("W_TABLE_SUB"), 1);
    EXPECT_EQ(count("W_TABLE"), 2);
    EXPECT_EQ(db->scalar("SELECT POINTCARD FROM W_TABLE_SUB").toString(), "1001");
    EXPECT_EQ(db->scalar("SELECT MAX(ISEQ) FROM W_TABLE").toInt(), 1);

    const QList<HeldSlot> held = heldSlots();
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held[0].slot, 3);
    // The slot shows the total before the discount, 7,000, and not the 6,400 to be paid.
    EXPECT_EQ(held[0].amount, 7000);
    EXPECT_EQ(SlotCaption(held[0]), "3\r박회원\r7000");

    RecalledBill back;
    ASSERT_EQ(RecallBill(*db, held[0], ctx, &back, &message), HoldOutcome::Done)
        << message.toStdString();
    // A recall takes the hold out of both tables. From here the bill exists only in the recalled
    // object.
    EXPECT_EQ(count("W_TABLE_SUB"), 0);
    EXPECT_EQ(count("W_TABLE"), 0);
    Bill bill;
    bill.clear("01");
    // RecallBill gives back raw rows; this step turns them into a bill. It runs on a cleared bill,
    // so the rows get their numbers from 1 again.
    LoadRecalled(*db, bill, back, ctx.siteWhere, {});
    ASSERT_EQ(bill.rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QStringList want = lineTexts(before.rows[i]), got = lineTexts(bill.rows[i]);
        EXPECT_EQ(bill.rows[i].caption, QString::number(i + 1));
        // What the sale save stores of a line (JRGB included) is what entry gave it.
        for (int sub : {SubName, SubPrice, SubQty, SubAmount, SubDiscount, SubVat, SubTaxKind,
                        SubCode, SubDcKind, SubJrKind})
            EXPECT_EQ(got[sub], want[sub]) << "sub-item " << sub;
    }
    EXPECT_EQ(bill.rows[0].at(SubDcKind), "1");
    EXPECT_EQ(bill.lSaleTotal, 7000);
    EXPECT_EQ(bill.lAccept, 6400);
    EXPECT_EQ(bill.memberNo, "1001");
    EXPECT_EQ(bill.lGGNAME, "박회원");
    // The held bill did not set this value. It can only come from the member's row, so loading
    // looks the member up again by the recalled number.
    EXPECT_EQ(bill.lGAYONG, "2,500");
    // The recalled discount can still be taken off.
    bill.selected = 0;
    // The number line is empty this time. The mark kept with the line makes the same command undo
    // the discount: 5,400 + 600 = 6,000.
    EXPECT_EQ(PercentDiscount(bill, {}, true).kind, CommandResult::Changed);
    EXPECT_EQ(bill.rows[0].amount, 6000);
}

TEST_P(HoldRecall, AnotherTerminalSeesTheSlotAndASecondRecallIsRefused) {
    QString message;
    ASSERT_EQ(HoldBill(*db, twoLines(), 7, ctx, &message), HoldOutcome::Done);
    // A copy of the context with another terminal number plays the second terminal on the same
    // connection.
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

// Two threads try to hold into the same slot at the same moment, twenty times over, with a new
// slot in each round. One must win and the other must be refused, not fail with a database error.
TEST_P(HoldRecall, TwoTerminalsHoldingIntoOneSlotAtOnceKeepOneBill) {
    constexpr int kRounds = 20;
    const Bill bill = twoLines();
    std::barrier start(2);
    HoldOutcome outcomes[2][kRounds];
    QString messages[2][kRounds];
    bool opened[2] = {false, false};
    auto terminal = [&](int t) {
        // Each thread opens a connection of its own under its own name, so the two contend in the
        // database as two terminals would.
        Db own(QStringLiteral("terminal-%1").arg(t + 1));
        opened[t] = own.open(m_config);
        HoldContext c = ctx;
        c.posNo = t == 0 ? "01" : "02";
        for (int r = 0; r < kRounds; ++r) {
            // Both threads must arrive here in every round, even one whose connection did not
            // open. If it left the loop early, the other would wait for it forever.
            start.arrive_and_wait();
            outcomes[t][r] =
                opened[t] ? HoldBill(own, bill, r + 1, c, &messages[t][r]) : HoldOutcome::Failed;
        }
    };
    std::thread first(terminal, 0), second(terminal, 1);
    // Both threads are joined before the first ASSERT: leaving the function with a joinable
    // std::thread would end the program.
    first.join();
    second.join();
    ASSERT_TRUE(opened[0] && opened[1]);
    for (int r = 0; r < kRounds; ++r) {
        SCOPED_TRACE(r + 1);
        // If neither thread was done, the second counts as the winner and the next check fails; if
        // both were, the check of the loser fails. So exactly one success passes.
        const int winner = outcomes[0][r] == HoldOutcome::Done ? 0 : 1;
        EXPECT_EQ(outcomes[winner][r], HoldOutcome::Done) << messages[winner][r].toStdString();
        EXPECT_EQ(outcomes[1 - winner][r], HoldOutcome::Refused);
        EXPECT_EQ(messages[1 - winner][r], kHoldTaken);
    }
    // Twenty rounds leave 20 holds and 40 lines. Lines of a refused hold would raise the second
    // count.
    EXPECT_EQ(count("W_TABLE_SUB"), kRounds);
    EXPECT_EQ(count("W_TABLE"), 2 * kRounds);
    EXPECT_EQ(db->scalar("SELECT COUNT(DISTINCT TABLENO) FROM W_TABLE_SUB").toInt(), kRounds);
}

TEST_P(HoldRecall, AStoreServerWithTwoBillsInOneSlotKeepsBothWhenUpgraded) {
    if (GetParam() == DbEngine::Sqlite)
        GTEST_SKIP() << "a SQLite store always took its holds one at a time";
    // The store as an older program left it: before the one-hold-per-slot key.
    int keyStep = 0;
    for (const QString& step : SchemaScripts(GetParam()))
        if (step.endsWith("_one_hold_per_slot.sql")) keyStep = step.left(3).toInt();
    ASSERT_GT(keyStep, 0);
    // A database of its own, because this test must stop the schema upgrade before the key is
    // there.
    const DbConfig config = datatest::freshDatabase(GetParam(), m_folder.path(QString()));
    {
        Db older(QStringLiteral("older-store"));
        ASSERT_TRUE(older.open(config)) << older.lastError().toStdString();
        QString error;
        // The last argument is the step to stop at: one before the key, so two holds in one slot
        // are still possible.
        ASSERT_TRUE(UpgradeSchema(older, &error, keyStep - 1)) << error.toStdString();
        HoldContext second = ctx;
        second.posNo = "02";
        QString message;
        // Slot 1 is taken; slot 3 holds a bill of each terminal.
        ASSERT_EQ(HoldBill(older, twoLines(), 1, ctx, &message), HoldOutcome::Done);
        // HoldBill refuses a taken slot, so the second bill cannot be put into slot 3 directly. It
        // is held in slot 1 and moved by SQL.
        ASSERT_EQ(HoldBill(older, twoLines(), 3, ctx, &message), HoldOutcome::Done);
        // The terminal is changed before the slot, for two reasons: the WHERE clauses still need
        // slot 1 to find the rows, and once both bills share slot 3 the terminal number alone
        // tells their lines apart.
        ASSERT_GE(older.execute("UPDATE W_TABLE_SUB SET POSNO = '02' WHERE TABLENO = 1"), 0);
        ASSERT_GE(older.execute("UPDATE W_TABLE SET POSNO = '02' WHERE TABLENO = 1"), 0);
        ASSERT_GE(older.execute("UPDATE W_TABLE_SUB SET TABLENO = 3 WHERE TABLENO = 1"), 0);
        ASSERT_GE(older.execute("UPDATE W_TABLE SET TABLENO = 3, STOCKNAME = '냉면' "
                                "WHERE TABLENO = 1"),
                  0);
        ASSERT_EQ(older.scalar("SELECT COUNT(*) FROM W_TABLE_SUB WHERE TABLENO = 3").toInt(), 2);

        // Runs the steps that were left out. The key allows one hold per slot, so the upgrade has
        // to move one of the two bills first: terminal 01 stays in slot 3 and terminal 02 goes to
        // slot 1, which is empty again.
        ASSERT_TRUE(UpgradeSchema(older, &error)) << error.toStdString();
        QList<HeldSlot> held;
        ASSERT_TRUE(LoadHeldSlots(older, ctx, &held, &error)) << error.toStdString();
        ASSERT_EQ(held.size(), 2);
        EXPECT_EQ(held[0].slot, 1);
        EXPECT_EQ(held[0].posNo, "02");
        EXPECT_EQ(held[1].slot, 3);
        EXPECT_EQ(held[1].posNo, "01");
        RecalledBill moved;
        ASSERT_EQ(RecallBill(older, held[0], second, &moved, &message), HoldOutcome::Done)
            << message.toStdString();
        ASSERT_EQ(moved.rows.size(), 2);
        // The new name was given to the lines of terminal 02 alone, so it proves that the lines
        // moved together with their own hold and were not mixed with those of slot 3.
        EXPECT_EQ(moved.rows[0].name, QStringLiteral("냉면"));
        // From now on the slot takes one bill only.
        EXPECT_EQ(HoldBill(older, twoLines(), 3, second, &message), HoldOutcome::Refused);
        // This insert goes round HoldBill. The -1 shows that the database itself refuses a second
        // hold in the slot.
        EXPECT_EQ(
            older.insert("W_TABLE_SUB",
                         {{"COMPNO", "1000"}, {"GMZNO", "1001"}, {"POSNO", "02"}, {"TABLENO", 3}}),
            -1);
    }
    // Done after the block has destroyed its connection, since PostgreSQL does not drop a database
    // that is still in use.
    datatest::dropPostgres(config.database);
}

TEST_P(HoldRecall, RefusalsWriteNothing) {
    Bill empty;
    empty.clear("01");
    struct Case {
        const char* what;
        int slot;
        bool emptyBill;
        // Slots run from 1 to 49, and the first two cases are the nearest numbers outside. They
        // get the same message as a taken slot.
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
    // The rows are written directly, because HoldBill would refuse slots 0 and 50.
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
    // The slot object is built by hand for a row that does exist, so the refusal comes from the
    // range. All three rows must still be there afterwards.
    EXPECT_EQ(RecallBill(*db, {50, "01", 100, {}, {}}, ctx, &back, &message), HoldOutcome::Refused);
    EXPECT_EQ(count("W_TABLE_SUB"), 3);
}

TEST_P(HoldRecall, AFailedLineLeavesNoHalfHold) {
    // Makes the second line fail, when the slot's row or the first line may already be written.
    // Empty tables afterwards therefore show that the whole hold is undone. SQLite cannot add a
    // CHECK to an existing table, so it uses a trigger there.
    if (GetParam() == DbEngine::Sqlite)
        ASSERT_GE(db->execute("CREATE TRIGGER inject BEFORE INSERT ON W_TABLE WHEN NEW.ISEQ = 1 "
                              "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"),
                  0);
    else
        ASSERT_GE(db->execute("ALTER TABLE W_TABLE ADD CONSTRAINT inject CHECK (ISEQ <> 1)"), 0);
    QString message;
    // A database error is Failed, not Refused, and its text must reach the caller.
    EXPECT_EQ(HoldBill(*db, twoLines(), 5, ctx, &message), HoldOutcome::Failed);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(count("W_TABLE_SUB"), 0);
    EXPECT_EQ(count("W_TABLE"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, HoldRecall,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);
