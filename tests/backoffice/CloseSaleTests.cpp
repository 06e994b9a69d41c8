// The closing figures of a fixture day, the mid-day row and the closing
// record, on both engines; faults leave nothing half-written.
#include <gtest/gtest.h>

#include "CloseFixture.h"
#include "backoffice/CloseSale.h"

using namespace backoffice;
using closetest::DayTest;

namespace backoffice {
// GoogleTest finds this printer through the namespace of CloseTotals, so it has to stay in
// backoffice. A failed comparison then shows named figures instead of raw bytes.
void PrintTo(const CloseTotals& t, std::ostream* os) {
    *os << "ready " << t.readyCnt << "/" << t.readyAmt << " cash " << t.cashCnt << "/" << t.cashAmt
        << " igift " << t.iGiftCnt << "/" << t.iGiftAmt << " ogift " << t.oGiftCnt << "/"
        << t.oGiftAmt << " mid " << t.midCnt << "/" << t.midAmt;
}
}  // namespace backoffice

namespace {

// Store, terminal and business day are fixed; only the cashier varies between calls.
CloseContext contextOf(const QString& loginId) {
    CloseContext c;
    c.siteAnd = closetest::kSite;
    c.posWhere = closetest::kPos01;
    c.compCode = "1000";
    c.gmzno = "1001";
    c.posNo = "01";
    c.saleDate = "20250314";
    c.loginId = loginId;
    return c;
}

CloseTotals figures(std::int64_t readyCnt, std::int64_t readyAmt, std::int64_t cashCnt,
                    std::int64_t cashAmt, std::int64_t iGiftCnt, std::int64_t iGiftAmt,
                    std::int64_t oGiftCnt, std::int64_t oGiftAmt, std::int64_t midCnt,
                    std::int64_t midAmt) {
    // The values are matched to the members of CloseTotals by position. All ten share one type, so
    // reordering the members there would still compile and silently mix up the expectations.
    return {readyCnt, readyAmt, cashCnt,  cashAmt, iGiftCnt,
            iGiftAmt, oGiftCnt, oGiftAmt, midCnt,  midAmt};
}

// As a stamp this is 20250314221005, the value the tests below look for in the rows.
const QDateTime kNow(QDate(2025, 3, 14), QTime(22, 10, 5));

}  // namespace

class ClosingDay : public DayTest {
protected:
    CloseTotals totalsOf(const QString& loginId) {
        CloseTotals t;
        QString error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. After a failure the caller gets whatever is in t.
        EXPECT_TRUE(ComputeCloseTotals(*db, contextOf(loginId), &t, &error)) << error.toStdString();
        return t;
    }
};

TEST_P(ClosingDay, FiguresPerCashier) {
    struct Case {
        const char* cashier;
        CloseTotals want;
        std::int64_t balance;
    };
    // The balance is float plus cash plus the negative mid-day amount: for 1001, 150000 + 255000 -
    // 40000 = 365000, and for 1002, 70000 + 35000 = 105000. Certificates are counted but not
    // added. Cashier 1003 has no rows, which is a success with zeros, not an error.
    const Case cases[] = {
        // Floats on both terminals, the cancelled one left out; sales rung and
        // returns entered by 1001 (the cancelled sale and its copy net to 0,
        // the card-only bill and the other day stay out); other companies'
        // certificates without the cancelled and the own one.
        {"1001", figures(2, 150000, 5, 255000, 2, 30000, 3, 70000, 1, -40000), 365000},
        {"1002", figures(1, 70000, 2, 35000, 0, 0, 3, 30000, 0, 0), 105000},
        // 280,000 in cash, 30,000 of it cancelled: 250,000, and 350,000 with the float.
        {"1004", figures(1, 100000, 4, 250000, 0, 0, 0, 0, 0, 0), 350000},
        {"1003", figures(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cashier);
        const CloseTotals t = totalsOf(c.cashier);
        EXPECT_EQ(t, c.want);
        EXPECT_EQ(t.balance(), c.balance);
    }
}

TEST_P(ClosingDay, MidDayRowLowersTheBalance) {
    QString error;
    // The caller passes a positive amount and the row stores it negated, which is why the query
    // below looks for -100000.
    ASSERT_TRUE(RecordMidDay(*db, contextOf("1001"), 100000, kNow, &error)) << error.toStdString();
    QSqlQuery q = db->exec(
        "SELECT iSeq, GUBUN, Amount, InputDT, USERID, POSNO FROM W_ReadyAmt WHERE Amount = -100000",
        {});
    ASSERT_TRUE(q.next());
    // iSeq: this terminal's highest (6) + 1; GUBUN: the highest of 1001's
    // active rows of the day in the store (3; the cancelled 1 and the other
    // store's 7 do not count) + 1.
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(q.value(3).toString(), "20250314221005");
    EXPECT_EQ(q.value(4).toString(), "1001");
    EXPECT_EQ(q.value(5).toString(), "01");
    // The new row joins the one already there: -40000 - 100000 = -140000, and the balance drops
    // from 365000 to 265000.
    const CloseTotals t = totalsOf("1001");
    EXPECT_EQ(t.midCnt, 2);
    EXPECT_EQ(t.midAmt, -140000);
    EXPECT_EQ(t.balance(), 265000);

    // A cashier's first mid-day row of the day gets GUBUN 1.
    ASSERT_TRUE(RecordMidDay(*db, contextOf("1003"), 5000, kNow, &error)) << error.toStdString();
    EXPECT_EQ(value("SELECT GUBUN FROM W_ReadyAmt WHERE USERID = '1003'").toInt(), 1);
    // iSeq is shared by the cashiers of the terminal while GUBUN starts again for each one. The 7
    // was used by the row of 1001 above, so this check depends on that call having run first.
    EXPECT_EQ(value("SELECT iSeq FROM W_ReadyAmt WHERE USERID = '1003'").toInt(), 8);
}

TEST_P(ClosingDay, ClosingTwiceNumbersTheDayAndStampsTheTerminal) {
    CashCount count;
    count.setText(1, "2");   // 50000
    count.setText(2, "30");  // 10000
    // Computed once and passed to both closings, so the two records differ only in number and
    // stamp.
    const CloseTotals t = totalsOf("1001");
    ClosingWrite first, second;
    QString error;
    // With the flag before kNow set to false, the stamp comes from the time passed in, which makes
    // it exact enough to compare.
    ASSERT_TRUE(RecordClosing(*db, contextOf("1001"), t, count, false, kNow, &first, &error))
        << error.toStdString();
    ASSERT_TRUE(
        RecordClosing(*db, contextOf("1001"), t, count, false, kNow.addSecs(60), &second, &error))
        << error.toStdString();
    EXPECT_EQ(first.iSeq, 1);
    EXPECT_EQ(second.iSeq, 2);
    EXPECT_EQ(first.stamp, "20250314221005");

    QSqlQuery q = db->exec(
        "SELECT MJDT, SALEMAN, GUBUN, POSNO, iTIme, ReadyAmt, ReadyCnt, Cash, CashCnt, IGIFTAMT, "
        "IGIFTCNT, "
        "OGIFTAMT, OGIFTCNT, SubTotal, CalcAmt1, CalcAmt2, SMan, WON100000, WON50000, WON10000, "
        "WON10 "
        "FROM W_CloseSale WHERE iSeq = 1");
    ASSERT_TRUE(q.next());
    // The order must follow the SELECT list above. CalcAmt1 is the counted cash, 2 x 50000 + 30 x
    // 10000 = 400000. CalcAmt2 is the balance less the count, 365000 - 400000 = -35000, so it is
    // negative when the drawer holds more than the figures say.
    const QVariantList want{
        "20250314", "1001", "0",    "01",   "20250314221005", 150000, 2, 255000, 5,  30000, 2,
        70000,      3,      365000, 400000, -35000,           "1001", 0, 2,      30, 0};
    for (int i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        // The type of the expected value picks the comparison. Numbers go through double and are
        // rounded, so an integer and a decimal column compare alike.
        if (want[i].typeId() == QMetaType::QString)
            EXPECT_EQ(q.value(i).toString(), want[i].toString());
        else
            EXPECT_EQ(std::llround(q.value(i).toDouble()), want[i].toLongLong());
    }
    EXPECT_EQ(value("SELECT iTIme FROM W_CloseSale WHERE iSeq = 2").toString(), "20250314221105");
    // The last closing's stamp; the rest of the business day row stays.
    QSqlQuery day = db->exec("SELECT CloseDAY, GUBUN, OpenDay, SALEORIGIN FROM W_TimeOrigin");
    // The terminal has one row that each closing overwrites, so it carries the second stamp, 60
    // seconds after the first.
    ASSERT_TRUE(day.next());
    EXPECT_EQ(day.value(0).toString(), "20250314221105");
    EXPECT_EQ(day.value(1).toString(), "1");
    EXPECT_EQ(day.value(2).toString(), "20250314080000");
    EXPECT_EQ(day.value(3).toString(), "20250314");
    // The bill on hold is left as it was.
    EXPECT_EQ(value("SELECT COUNT(*) FROM W_TABLE").toInt(), 1);
}

TEST_P(ClosingDay, ServerClockStampsTheClosing) {
    ClosingWrite w;
    QString error;
    ASSERT_TRUE(
        RecordClosing(*db, contextOf("1001"), CloseTotals{}, CashCount{}, true, kNow, &w, &error))
        << error.toStdString();
    const QDateTime server = db->serverNow();
    const QDateTime stamp = QDateTime::fromString(w.stamp, "yyyyMMddHHmmss");
    ASSERT_TRUE(stamp.isValid()) << w.stamp.toStdString();
    // The server is asked after the closing was written, so some seconds may lie between; the
    // absolute value allows a difference either way.
    EXPECT_LE(std::abs(stamp.secsTo(server)), 60);
}

TEST_P(ClosingDay, FaultsLeaveNothingHalfWritten) {
    struct Case {
        const char* name;
        const char* table;
        const char* when;
        const char* cond;
    };
    // The first fault stops the closing row itself. The second lets that row in and refuses the
    // terminal stamp that follows, so the count of 0 below holds only if the inserted row is
    // rolled back.
    const Case cases[] = {
        {"closing row refused", "W_CloseSale", "INSERT", "iSeq = 1"},
        {"terminal stamp refused", "W_TimeOrigin", "UPDATE", "CloseDAY <> ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inject(c.table, c.when, c.cond);
        QString error;
        // Passing no ClosingWrite is allowed for a caller that does not need the number and stamp.
        EXPECT_FALSE(RecordClosing(*db, contextOf("1001"), totalsOf("1001"), CashCount{}, false,
                                   kNow, nullptr, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(value("SELECT COUNT(*) FROM W_CloseSale").toInt(), 0);
        EXPECT_EQ(value("SELECT CloseDAY FROM W_TimeOrigin").toString(), "");
        // The fault is a trigger on SQLite and a table constraint on PostgreSQL. It has to go
        // before the next case, or the next closing would fail for the old reason.
        if (GetParam() == DbEngine::Sqlite)
            ASSERT_GE(db->execute("DROP TRIGGER inject"), 0);
        else
            ASSERT_GE(db->execute(QString("ALTER TABLE ") + c.table + " DROP CONSTRAINT inject"),
                      0);
    }
    inject("W_ReadyAmt", "INSERT", "Amount = -100000");
    QString error;
    EXPECT_FALSE(RecordMidDay(*db, contextOf("1001"), 100000, kNow, &error));
    EXPECT_FALSE(error.isEmpty());
    // The one negative row left is the fixture's withdrawal of 40000; the refused one must not be
    // there.
    EXPECT_EQ(value("SELECT COUNT(*) FROM W_ReadyAmt WHERE Amount < 0").toInt(), 1);
}

TEST_P(ClosingDay, DatabaseGoneRefusesEverything) {
    db->close();
    // Every figure is set to 1 so that a failed computation which zeroed or partly filled the
    // result would show.
    CloseTotals t = figures(1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    QString error;
    EXPECT_FALSE(ComputeCloseTotals(*db, contextOf("1001"), &t, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(t, figures(1, 1, 1, 1, 1, 1, 1, 1, 1, 1));  // the caller's figures stay
    // Cleared before each call, so that a message left by the previous failure cannot pass for a
    // new one.
    error.clear();
    EXPECT_FALSE(RecordMidDay(*db, contextOf("1001"), 100000, kNow, &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(
        RecordClosing(*db, contextOf("1001"), t, CashCount{}, false, kNow, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    // The connection is needed again to look at the tables. The eight float and mid-day rows are
    // the fixture's own, so nothing was added while it was closed.
    ASSERT_TRUE(db->open());
    EXPECT_EQ(value("SELECT COUNT(*) FROM W_CloseSale").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM W_ReadyAmt").toInt(), 8);
}

// Runs each TEST_P above once per engine, with the engine in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ClosingDay,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);
