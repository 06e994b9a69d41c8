// The check for approvals of earlier days whose bill was never saved, on a
// terminal that has never been checked: it looks back to the last day the
// terminal closed, not through its whole history.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "sale/RestoreApprovals.h"
#include "tests/support/AgreeingSaleHost.h"

namespace {

using datatest::EngineTest;

// Seeds a store database with approvals that have no saved bill, runs the stray approvals check
// and compares its returned count and its one notice with the approvals expected. The test runs on
// SQLite and on PostgreSQL. The approvals and the other terminal's closing are inserted once and
// shared by the cases, while this terminal's closings are replaced before each call. The helpers
// insert through put, whose fatal assertion leaves put alone, so the test body goes on after a
// failed insert.
class FirstLook : public EngineTest {
protected:
    void put(const QString& table, const DbRow& row) {
        ASSERT_EQ(db->insert(table, row), 1) << db->lastError().toStdString();
    }
    void approval(const char* day, const char* passNo) {
        put("W_VAN", {{"COMPNO", "1000"},
                      {"GMZNO", "1001"},
                      {"BILLNO", QString("Z01") + QString(day).mid(2) + "0001"},
                      {"POSNO", "01"},
                      {"MJDT", day},
                      {"TRS", "CB"},
                      {"PASSNO", passNo},
                      {"SALEDATE", QString(day) + "101500"},
                      {"TOTAMOUNT", 12000},
                      {"CANGB", "0"}});
    }
    void closing(const char* pos, const char* day) {
        put("W_CloseSale",
            {{"COMPNO", "1000"}, {"GMZNO", "1001"}, {"POSNO", pos}, {"MJDT", day}, {"iSeq", 1}});
    }
};

// Unsaved approvals of 03-05, 03-15, 03-17 and today, and a cash receipt of
// 03-18; the terminal closed the days listed, another terminal closed 03-19.
TEST_P(FirstLook, ReadsFromTheLastClosedDayOn) {
    approval("20250305", "70000305");
    approval("20250315", "70000315");
    approval("20250317", "70000317");
    // Stays in the list of numbers searched for below but in no case's expected list, so a check
    // that also reported the current sale day would fail.
    approval("20250320", "70000320");  // today's: the open bill's restore
    put("W_CASHR", {{"COMPNO", "1000"},
                    {"GMZNO", "1001"},
                    {"POSNO", "01"},
                    {"BILLNO", "Z012503180001"},
                    {"MJDT", "20250318"},
                    {"APPRNO", "80000318"},
                    {"APPRGB", "01"},
                    {"CANGB", "0"},
                    {"SENDDT", "20250318"},
                    {"SENDTM", "093000"},
                    {"POINT", 5000}});
    // Shows that closings count per terminal: if this one were taken as the last closed day, the
    // look back would begin on 03-19 and miss the approvals of 03-15 and 03-17.
    closing("02", "20250319");
    struct Case {
        const char* what;
        QStringList closed;  // this terminal's closed days
        QStringList told;
    } cases[] = {
        {"never closed: from the first day", {}, {"70000305", "70000315", "70000317", "80000318"}},
        {"closed on 03-15: that day and the open days after it",
         {"20250310", "20250315"},
         {"70000315", "70000317", "80000318"}},
        {"closed on 03-17: the day's own approval is still told",
         {"20250317"},
         {"70000317", "80000318"}},
    };
    const QStringList all = {"70000305", "70000315", "70000317", "70000320", "80000318"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zero deleted rows is fine, as in the first case; a negative result fails the test. The
        // closing of terminal 02 stays.
        ASSERT_GE(db->execute("DELETE FROM W_CloseSale WHERE POSNO = '01'"), 0);
        ASSERT_GE(db->execute("DELETE FROM W_APPRCHECK"), 0);
        for (const QString& day : c.closed) closing("01", day.toLatin1().constData());
        saletest::AgreeingSaleHost host;
        EXPECT_EQ(sale::ReportStrayApprovals(host, *db, {"1000", "1001", "01"}, "20250320"),
                  c.told.size());
        ASSERT_EQ(host.seen.size(), 1);
        for (const QString& passNo : all) {
            SCOPED_TRACE(passNo.toStdString());
            // Comparing both sides as booleans catches an approval wrongly told as well as one
            // left out. With 03-15 closed, 70000305 must be absent and 70000315 present.
            EXPECT_EQ(host.seen[0].contains(passNo), c.told.contains(passNo));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FirstLook,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

}  // namespace
