// The cash float's list, entries and cancels on both engines.
#include <gtest/gtest.h>

#include "CloseFixture.h"
#include "backoffice/SaleReady.h"
#include "core/session/Globals.h"

using namespace backoffice;
using closetest::DayTest;

namespace {

// Builds the context by which the calls below pick store, terminal and day. A test for another
// terminal has to change both posWhere and posNo, as the filter and the number are separate
// fields.
ReadyContext terminal01(const QString& loginId) {
    ReadyContext c;
    c.siteWhere = " WHERE COMPNO = '1000' AND GMZNO = '1001' ";
    c.posWhere = closetest::kPos01;
    c.compCode = "1000";
    c.gmzno = "1001";
    c.posNo = "01";
    c.saleDate = "20250314";
    c.loginId = loginId;
    return c;
}

// A fixed clock on the same day as saleDate, so stamps can be compared exactly: an entry's InputDT
// becomes 20250314100001, a cancel's CanDT 20250314.
const QDateTime kNow(QDate(2025, 3, 14), QTime(10, 0, 1));

}  // namespace

class SaleReadyDay : public DayTest {
protected:
    // Uses EXPECT_TRUE because gtest's ASSERT macros work only in functions returning void. After
    // a failed read the test goes on with whatever rows were filled.
    QList<ReadyRow> list() {
        QList<ReadyRow> rows;
        QString error;
        EXPECT_TRUE(ListReadyRows(*db, terminal01("1001"), &rows, &error)) << error.toStdString();
        return rows;
    }
};

TEST_P(SaleReadyDay, ListsTodaysActiveRowsOfThisTerminal) {
    const QList<ReadyRow> rows = list();
    // Terminal 01, 2025-03-14, this store, not cancelled, in GUBUN order:
    // every cashier's rows, mid-day settlements too.
    QStringList got;
    // The first arg call fills %1 to %3 in one pass, so a percent sign in a name is not taken for
    // a later place. Amount and iSeq then fill %4 and %5.
    for (const ReadyRow& r : rows)
        got << QStringLiteral("%1 %2:%3 %4 %5")
                   .arg(r.inputDt, r.userId, r.staffName)
                   .arg(r.amount)
                   .arg(r.iSeq);
    // iSeq 2 and 5 are not listed, the negative amount is, and cashier 1004 is listed with an
    // empty name.
    EXPECT_EQ(got, QStringList(
                       {"20250314090100 1001:이계산 100000 1", "20250314090300 1002:김직원 70000 3",
                        "20250314090400 1001:이계산 -40000 4", "20250314090600 1004: 100000 6"}));
}

TEST_P(SaleReadyDay, EntriesCountTheListedRowsAsGubun) {
    // A terminal whose list is empty: the first entry gets GUBUN 0, the next 1.
    ReadyContext other = terminal01("1001");
    other.posWhere = " WHERE COMPNO = '1000' AND GMZNO = '1001' AND POSNO ='03'";
    other.posNo = "03";
    QList<ReadyRow> rows;
    QString error;
    ASSERT_TRUE(ListReadyRows(*db, other, &rows, &error));
    ASSERT_TRUE(rows.isEmpty());
    int seq = 0;
    // The caller passes the list's size before the entry as GUBUN, while iSeq comes back through
    // seq. An empty list thus gives GUBUN 0 but iSeq 1.
    ASSERT_TRUE(RegisterReady(*db, other, 10000, int(rows.size()), kNow, &seq, &error))
        << error.toStdString();
    EXPECT_EQ(seq, 1);
    ASSERT_TRUE(ListReadyRows(*db, other, &rows, &error));
    ASSERT_TRUE(RegisterReady(*db, other, 5000, int(rows.size()), kNow, &seq, &error));
    EXPECT_EQ(seq, 2);
    QSqlQuery q = db->exec(
        "SELECT GUBUN, Amount, InputDT, USERID, SALEDT, CanGB FROM W_ReadyAmt "
        "WHERE POSNO = '03' ORDER BY iSeq");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(std::llround(q.value(1).toDouble()), 10000);
    EXPECT_EQ(q.value(2).toString(), "20250314100001");
    EXPECT_EQ(q.value(3).toString(), "1001");
    EXPECT_EQ(q.value(4).toString(), "20250314");
    // A new entry carries NULL, not '0', as its cancel mark.
    EXPECT_TRUE(q.value(5).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);

    // On terminal 01 the mid-day row is listed, so it counts too.
    ASSERT_TRUE(
        RegisterReady(*db, terminal01("1001"), 30000, int(list().size()), kNow, &seq, &error));
    // The two numbers part here: four rows are listed, so GUBUN is 4, but iSeq follows the highest
    // number in use, 6, and becomes 7.
    EXPECT_EQ(seq, 7);
    EXPECT_EQ(value("SELECT GUBUN FROM W_ReadyAmt WHERE POSNO = '01' AND iSeq = 7").toInt(), 4);
}

TEST_P(SaleReadyDay, CancelMarksTheRowWithTheAuthoriser) {
    QString error;
    // Cashier 1001 is logged in, row 3 belongs to 1002 and 9001 authorises. Three different ids
    // show which of them lands in which column.
    ASSERT_TRUE(CancelReady(*db, terminal01("1001"), 3, "9001", kNow, &error))
        << error.toStdString();
    QSqlQuery q = db->exec(
        "SELECT CanGB, CanDT, CMan, USERID FROM W_ReadyAmt WHERE POSNO = '01' AND iSeq = 3");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "1");
    EXPECT_EQ(q.value(1).toString(), "20250314");
    EXPECT_EQ(q.value(2).toString(), "9001");
    EXPECT_EQ(q.value(3).toString(), "1002");  // another cashier's row may be cancelled too
    EXPECT_EQ(list().size(), 3);
    // The same iSeq of another terminal is untouched.
    EXPECT_TRUE(value("SELECT CanGB FROM W_ReadyAmt WHERE POSNO = '02' AND iSeq = 1").isNull());
    // No such row: no cancel reported as done.
    EXPECT_FALSE(CancelReady(*db, terminal01("1001"), 42, "9001", kNow, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(KeptLogin, PutsTheCashierBack) {
    LoginID = "1001";
    LoginName = "이계산";
    LoginPwd = "1111";
    LoginLevel = "1";
    ScreenRights = QStringList{"40045"};
    // The copy is taken at construction, so this must stand before the globals are overwritten.
    // Each of the five then gets a different value, so one left out of restore would show.
    const KeptLogin kept;
    LoginID = "9001";
    LoginName = "박점장";
    LoginPwd = "9999";
    LoginLevel = "5";
    ScreenRights = QStringList{"40040"};
    kept.restore();
    EXPECT_EQ(LoginID, "1001");
    EXPECT_EQ(LoginName, "이계산");
    EXPECT_EQ(LoginPwd, "1111");
    EXPECT_EQ(LoginLevel, "1");
    EXPECT_EQ(ScreenRights, QStringList{"40045"});
    // The globals outlive this test, so they are reset for the tests that follow in the same
    // process.
    resetGlobals();
}

INSTANTIATE_TEST_SUITE_P(Engines, SaleReadyDay,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);
