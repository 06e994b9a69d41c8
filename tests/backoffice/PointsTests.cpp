// Deferred member points on both engines: the credit's rows, a second
// credit of the same sale, a failure that leaves nothing, and the slip.
#include <gtest/gtest.h>

#include "HistoryFixture.h"
#include "backoffice/DeferredPoints.h"
#include "tests/support/GoldenLines.h"

using namespace backoffice;
using historytest::context;

namespace {

// Passed to each credit in place of the machine's clock. It lies one day after the sale of
// 20250314, so the points are credited on a later day than the sale.
const QDateTime kPcNow(QDate(2025, 3, 15), QTime(9, 30, 41));

}  // namespace

// Each test starts from one member (1000 points, 4 visits, 200000 of sales) and one sale of 39000
// with 300 points that no member holds yet. credit() acts on a row read by sale(), and member()
// and saleTie() then read the stored result back as short strings, so one comparison covers three
// columns.
class DeferredPoints : public historytest::HistoryTest {
protected:
    void SetUp() override {
        HistoryTest::SetUp();
        // A skip or a fatal failure inside the base set-up returns only from that function.
        // Without this check the rows below would be written through a store that may not be open.
        if (IsSkipped() || HasFatalFailure()) return;
        put("W_GG", {{"GGNO", "M0001"},
                     {"GGNAME", "홍길동"},
                     {"GAYONGPT", 1000},
                     {"VISITCNT", 4},
                     {"SALEPRICE", 200000}});
        header("Z012503140002", "01", "20250314", 2, "113000", 9000, 30000, {{"ADDPOINT", 300}});
        line("Z012503140002", "20250314", 1, "A1", "불고기", 2, 15000);
        line("Z012503140002", "20250314", 2, "B2", "냉면", 1, 9000);
    }
    SaleRow sale() {
        SaleRow r;
        QString error;
        // EXPECT, not ASSERT: the fatal macros need a function that returns void. After a failed
        // load the row goes back as it stands and the test fails anyway.
        EXPECT_TRUE(LoadSale(*db, context(), "Z012503140002", &r, &error)) << error.toStdString();
        return r;
    }
    PointsResult credit(const SaleRow& r, PointCredit* c, QString* error) {
        return CreditDeferredPoints(*db, context(), r, "M0001", kPcNow, c, error);
    }
    QString member() {
        bool ok = false;
        QSqlQuery q = db->exec(
            "SELECT GAYONGPT, VISITCNT, SALEPRICE FROM W_GG WHERE GGNO = 'M0001'", {}, &ok);
        EXPECT_TRUE(ok && q.next());
        // Points, visits and sales total, as in "1000/4/200000". A double passed to arg() keeps
        // six significant digits, so a total of 1000000 would read "1e+06"; keep the test amounts
        // below that.
        return QString("%1/%2/%3")
            .arg(q.value(0).toDouble())
            .arg(q.value(1).toInt())
            .arg(q.value(2).toDouble());
    }
    QString saleTie() {
        bool ok = false;
        QSqlQuery q = db->exec(
            "SELECT POINTCARD, PREGNO, PREGSEQ FROM W_WHSALETOTAL WHERE BILLNO = 'Z012503140002'",
            {}, &ok);
        EXPECT_TRUE(ok && q.next());
        // A sale without a member reads "//0": null and empty text both turn into nothing, and the
        // sequence is 0.
        return q.value(0).toString() + "/" + q.value(1).toString() + "/" + q.value(2).toString();
    }
    // A real database error on the next insert into table (where cond).
    void inject(const QString& table, const QString& cond) {
        // Both engines must fail with a text that contains "inject": SQLite through the trigger's
        // message, PostgreSQL through the constraint's name. The condition has to begin with its
        // column, because the trigger puts "NEW." directly in front of it. PostgreSQL also checks
        // the rows already present, so none of them may match.
        if (GetParam() == DbEngine::Sqlite)
            ASSERT_GE(db->execute("CREATE TRIGGER inject BEFORE INSERT ON " + table + " WHEN NEW." +
                                  cond + " BEGIN SELECT RAISE(ABORT, 'injected fault'); END"),
                      0)
                << db->lastError().toStdString();
        else
            ASSERT_GE(db->execute("ALTER TABLE " + table + " ADD CONSTRAINT inject CHECK (NOT (" +
                                  cond + "))"),
                      0)
                << db->lastError().toStdString();
    }
};

TEST_P(DeferredPoints, CreditWritesMemberPointRecordAndTies) {
    PointCredit c;
    QString error;
    ASSERT_EQ(credit(sale(), &c, &error), PointsResult::Credited) << error.toStdString();
    EXPECT_EQ(c.memberName, "홍길동");
    EXPECT_EQ(c.available(), 1300);
    // 1000 + 300 points, one visit more than 4, and 200000 + 9000 + 30000 of sales.
    EXPECT_EQ(member(), "1300/5/239000");
    EXPECT_EQ(saleTie(), "M0001/홍길동/1");
    // Both lines of the sale carry the member too, not just its header.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM W_WHSALE WHERE BILLNO = 'Z012503140002' AND GGNO = 'M0001'"),
        2);
    bool ok = false;
    QSqlQuery q = db->exec(
        "SELECT BILLNO, ISEQ, SEQ, CARDNO, SENDCOMP, APPRGB, WCC, TRACKII, CASH, CREDIT, POINT, "
        "BPOINT, GPOINT, OGPOINT, ONPOINT, GGNAME, RTNCD, POSNO FROM W_POINT",
        {}, &ok);
    ASSERT_TRUE(ok && q.next());
    QStringList got;
    // Reading numbers through a double gives the same text on both engines, whatever type or
    // decimals a driver returns. Twelve digits keep amounts out of exponent form.
    for (int i = 0; i < 18; ++i) got << QString::number(q.value(i).toDouble(), 'g', 12);
    // These positions hold text and are read again as such, since a number would turn "01" into 1.
    // They follow the order of the SELECT, so a column added there moves them.
    for (int i : {0, 3, 4, 5, 6, 7, 15, 16, 17}) got[i] = q.value(i).toString();
    EXPECT_EQ(got,
              QStringList({"Z012503140002", "1", "1", "M0001", "IVAN", "01", "S", "M0001", "9000",
                           "30000", "39000", "300", "1300", "1300", "1300", "홍길동", "00", "01"}));
    // One credit writes exactly one point record.
    EXPECT_FALSE(q.next());
}

TEST_P(DeferredPoints, NoPointsStillTiesTheSaleAndCountsTheVisit) {
    // Changed before sale() reads the row, so the credit sees 0 points. The visit and the 39000
    // still count.
    exec("UPDATE W_WHSALETOTAL SET ADDPOINT = 0");
    PointCredit c;
    QString error;
    ASSERT_EQ(credit(sale(), &c, &error), PointsResult::Credited) << error.toStdString();
    EXPECT_EQ(member(), "1000/5/239000");
    EXPECT_EQ(saleTie(), "M0001/홍길동/1");
    EXPECT_EQ(c.points, 0);
}

TEST_P(DeferredPoints, ASecondCreditOfTheSameSaleChangesNothing) {
    const SaleRow before = sale();  // both read the sale before either credits
    PointCredit c;
    QString error;
    ASSERT_EQ(credit(before, &c, &error), PointsResult::Credited) << error.toStdString();
    // The row passed in still says that no member is tied to it, so the refusal has to come from
    // what the database holds now.
    EXPECT_EQ(credit(before, &c, &error), PointsResult::AlreadyCredited);
    EXPECT_EQ(member(), "1300/5/239000");
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_POINT"), 1);
}

TEST_P(DeferredPoints, AFailureLeavesNothingAndARepeatCreditsOnce) {
    // The new point record has SEQ 1, so its insert fails. The checks below prove that the member,
    // the sale and its lines are all as they were, whichever of them was written before it.
    inject("W_POINT", "SEQ = 1");
    PointCredit c;
    QString error;
    EXPECT_EQ(credit(sale(), &c, &error), PointsResult::Failed);
    EXPECT_TRUE(error.contains("inject")) << error.toStdString();
    EXPECT_EQ(member(), "1000/4/200000");
    EXPECT_EQ(saleTie(), "//0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM W_WHSALE WHERE GGNO = 'M0001'"), 0);
    // With the fault gone the same credit goes through and counts once: 1300, not 1600.
    if (GetParam() == DbEngine::Sqlite)
        exec("DROP TRIGGER inject");
    else
        exec("ALTER TABLE W_POINT DROP CONSTRAINT inject");
    ASSERT_EQ(credit(sale(), &c, &error), PointsResult::Credited) << error.toStdString();
    EXPECT_EQ(member(), "1300/5/239000");
}

TEST_P(DeferredPoints, UnknownMemberFails) {
    PointCredit c;
    QString error;
    // Called directly because credit() always names M0001.
    EXPECT_EQ(CreditDeferredPoints(*db, context(), sale(), "M9999", kPcNow, &c, &error),
              PointsResult::Failed);
    EXPECT_EQ(saleTie(), "//0");
}

INSTANTIATE_TEST_SUITE_P(Engines, DeferredPoints,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(DeferredPointsRules, Refusals) {
    struct Case {
        const char* panmeGb;
        const char* canGb;
        int pregSeq;
        // An empty text means the credit is allowed.
        QString want;
    };
    const Case cases[] = {
        {"판매", "0", 0, QString()},   {"판매", "1", 0, kMarkedSale},
        {"반품", "0", 0, kMarkedSale}, {"판매", "0", 1, kAlreadyCredited},
        {"판매", "1", 1, kMarkedSale},  // the mark is checked first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.panmeGb) + c.canGb + std::to_string(c.pregSeq));
        SaleRow r;
        r.panmeGb = c.panmeGb;
        r.canGb = c.canGb;
        r.pregSeq = c.pregSeq;
        EXPECT_EQ(DeferredPointsRefusal(r), c.want);
    }
}

TEST(DeferredPointsRules, SlipPrintsThePointsBeforePlusTheCredit) {
    ReprintSettings s;
    s.recBotCnt = 2;
    s.gmzName = "한솥식당";
    s.regno = "123-45-67890";
    s.boss = "김대표";
    s.tel = "02-123-4567";
    s.addr1 = "서울시 중구 1";
    SaleRow r;
    r.billNo = "Z012503140002";
    r.inputDt = "20250314113000";
    r.sman = "1001";
    PointCredit c;
    // Filled by hand, without a store: the slip needs only the balance before and the credit, here
    // 1000 and 300.
    c.before = 1000;
    c.points = 300;
    goldentest::expectLines(PointSlipLines(r, c, s),
                            goldentest::loadGolden("backoffice", "history_point_slip_42.txt"));
}
