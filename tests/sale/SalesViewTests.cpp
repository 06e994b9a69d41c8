// The sales view: the search on both engines (store and member view, the
// date range, the totals), the sheet read back from the .xlsx, and the date
// rules of the pickers.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DbTestSupport.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"
#include "sale/SalesView.h"
#include "tests/support/XlsxReadBack.h"

using namespace sale;

namespace {

// Each test starts from the same five bill lines and three menu buttons, so the expected bills and
// totals can be added up from SetUp.
class SalesViewDb : public datatest::DbEngineTest {
protected:
    void SetUp() override {
        datatest::DbEngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from the base. Without this check
        // the inserts below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        // The site globals must be set before the filters are built from them; the tests then hand
        // SiteWhere and PosWhere to the search.
        MakeSiteFilters();
        menu("01", "A001");
        menu("01", "B001");
        menu("02", "C001");  // another terminal's button
        line("Z012403140001", "20240314", "20240314120000", "A001", "비빔밥", 9000, "판매", "");
        line("Z012403150001", "20240315", "20240315093000", "A001", "비빔밥", 30000, "판매",
             "0000000007");
        line("Z012403150002", "20240315", "20240315100000", "B001", "김밥", -5000, "반품",
             "0000000007");
        line("Z022403150001", "20240315", "20240315110000", "C001", "라면", 4000, "판매",
             "0000000007");
        line("Z012403160001", "20240316", "20240316080000", "A001", "비빔밥", 9000, "판매", "");
    }
    // m_menuNo gives each button its own MENUNO while ISEQ stays 1. A failed ASSERT here ends only
    // this helper, not the test.
    void menu(const QString& pos, const QString& code) {
        ASSERT_EQ(db->insert("W_hMenu", {{"COMPNO", "1000"},
                                         {"GMZNO", "1001"},
                                         {"POSNO", pos},
                                         {"ISEQ", 1},
                                         {"MENUNO", ++m_menuNo},
                                         {"STOCKCODE", code}}),
                  1)
            << db->lastError().toStdString();
    }
    // The terminal is cut out of the bill number: in Z012403150001, characters 1 and 2 give POSNO
    // 01. The sign of amount decides the quantity, so -5000 is stored as QTY -1, DANGA 5000 and
    // AMOUNT -5000. The whole amount also goes in as CASH.
    void line(const QString& bill, const QString& day, const QString& time, const QString& code,
              const QString& name, int amount, const QString& kind, const QString& member) {
        ASSERT_EQ(db->insert("W_WHSALE", {{"COMPNO", "1000"},
                                          {"GMZNO", "1001"},
                                          {"BILLNO", bill},
                                          {"MJDT", day},
                                          {"POSNO", bill.mid(1, 2)},
                                          {"ISEQ", 1},
                                          {"CLOSEDT", time},
                                          {"PNTM", time},
                                          {"STOCKCODE", code},
                                          {"STOCKNAME", name},
                                          {"QTY", amount < 0 ? -1 : 1},
                                          {"DANGA", std::abs(amount)},
                                          {"AMOUNT", amount},
                                          {"PANMEGB", kind},
                                          {"SMAN", "1001"},
                                          {"CASH", amount},
                                          {"GGNO", member}}),
                  1)
            << db->lastError().toStdString();
    }
    // Takes column 0 of the rows in the order they came, so comparing the list checks the sorting
    // as well as the selection.
    QStringList bills(const SalesViewResult& r) {
        QStringList b;
        for (const QStringList& row : r.rows) b << row[0];
        return b;
    }
    int m_menuNo = 0;
};

using xlsxtest::readSheet;

}  // namespace

TEST_P(SalesViewDb, StoreViewListsThisTerminalsMenuGoodsWithTheirTotals) {
    // False picks the store view, so the member number stays empty. C001 sold on the same day but
    // is a button of terminal 02 only, and must not appear.
    SalesViewSearch s{false, {}, "20240315", "20240315"};
    const SalesViewResult r = RunSalesView(*db, s, SiteWhere, PosWhere);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(bills(r), QStringList({"Z012403150001", "Z012403150002"}));
    EXPECT_EQ(r.sales, 30000);
    // Returns keep their minus sign, so the net is a plain sum: 30000 + (-5000) = 25000.
    EXPECT_EQ(r.returns, -5000);
    EXPECT_EQ(r.net(), 25000);
    const QStringList& first = r.rows[0];
    ASSERT_EQ(first.size(), 16);
    EXPECT_EQ(first[1], "01");
    EXPECT_EQ(first[2], "20240315093000");
    EXPECT_EQ(first[4], "비빔밥");
    EXPECT_EQ(first[5], "1");
    EXPECT_EQ(first[7], "30000");
    EXPECT_EQ(first[9], "판매");
    EXPECT_EQ(first[15], "30000");
}

TEST_P(SalesViewDb, RangesAndTheMemberView) {
    struct Case {
        const char* name;
        SalesViewSearch s;
        QStringList bills;
        std::int64_t net;
    };
    // The store view nets 9000 + 30000 - 5000 + 9000 = 43000. The member view takes in terminal 02
    // as well: 30000 - 5000 + 4000 = 29000.
    const Case cases[] = {
        {"three days, closing order",
         {false, {}, "20240314", "20240316"},
         {"Z012403140001", "Z012403150001", "Z012403150002", "Z012403160001"},
         43000},
        {"reversed range", {false, {}, "20240316", "20240314"}, {}, 0},
        {"empty range", {false, {}, "", ""}, {}, 0},
        {"member over all terminals' goods",
         {true, "0000000007", "20230315", "20240315"},
         {"Z012403150001", "Z012403150002", "Z022403150001"},
         29000},
        {"29 February of a year without it still compares as text",
         {true, "0000000007", "20230229", "20240315"},
         {"Z012403150001", "Z012403150002", "Z022403150001"},
         29000},
        {"member number is bound, not pasted",
         {true, "0' OR '1'='1", "20240101", "20241231"},
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SalesViewResult r = RunSalesView(*db, c.s, SiteWhere, PosWhere);
        // A search that finds nothing is still a success, so ok is required for the reversed and
        // empty ranges too.
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(bills(r), c.bills);
        EXPECT_EQ(r.net(), c.net);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesViewDb,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(SalesView, OpeningDates) {
    QString start, end;
    // The member view opens one year back and the store view on the day itself. Only the year
    // digits change, so 20240229 becomes 20230229, a day that does not exist; the range search
    // accepts it because it compares text.
    SalesViewDates(true, "20240315", &start, &end);
    EXPECT_EQ(start, "20230315");
    EXPECT_EQ(end, "20240315");
    SalesViewDates(true, "20240229", &start, &end);
    EXPECT_EQ(start, "20230229");
    SalesViewDates(false, "20240229", &start, &end);
    EXPECT_EQ(start, "20240229");
    EXPECT_EQ(end, "20240229");
}

TEST(SalesView, SheetKeepsBillNumbersAndTimesAsTextFromRowThree) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sales.xlsx");
    // The second row has an empty member number, which is column O on the sheet; the check on O4
    // below depends on it.
    const QList<QStringList> rows = {
        {"Z012403150001", "01", "20240315093000", "A001", "비빔밥", "1", "30000", "30000", "0",
         "판매", "1001", "30000", "0", "0", "0000000007", "30000"},
        {"Z012403150002", "01", "20240315100000", "B001", "김밥", "-1", "5000", "-5000", "0",
         "반품", "1001", "-5000", "0", "0", "", "-5000"},
    };
    QString error;
    ASSERT_TRUE(WriteSalesSheet(path, rows, &error)) << error.toStdString();
    // After a successful write no .part file may be left beside the sheet.
    EXPECT_FALSE(QFile::exists(path + ".part"));
    const auto cells = readSheet(path);
    EXPECT_FALSE(cells.contains("A1"));
    const QStringList& titles = SalesViewColumns();
    ASSERT_EQ(titles.size(), 16);
    for (int c = 0; c < titles.size(); ++c) {
        // One letter is enough for the 16 columns, A to P; beyond 26 columns this reference would
        // be wrong.
        const QString ref = QChar('A' + c) + QStringLiteral("2");
        SCOPED_TRACE(ref.toStdString());
        EXPECT_EQ(cells.value(ref).value, titles[c]);
    }
    struct Expect {
        const char* ref;
        const char* type;
        const char* value;
    };
    // Bill numbers, times and member numbers must be text cells: as a number, 0000000007 would
    // lose its zeros. Amounts must be numeric, minus sign included.
    for (const Expect& e :
         {Expect{"A3", "inlineStr", "Z012403150001"}, Expect{"C3", "inlineStr", "20240315093000"},
          Expect{"E3", "inlineStr", "비빔밥"}, Expect{"H3", "n", "30000"},
          Expect{"J4", "inlineStr", "반품"}, Expect{"O3", "inlineStr", "0000000007"},
          Expect{"P4", "n", "-5000"}}) {
        SCOPED_TRACE(e.ref);
        EXPECT_EQ(cells.value(e.ref).type, e.type);
        EXPECT_EQ(cells.value(e.ref).value, e.value);
    }
    // An empty text writes no cell at all, and the missing A5 shows that two rows gave two lines.
    EXPECT_FALSE(cells.contains("O4"));
    EXPECT_FALSE(cells.contains("A5"));

    // An empty search gives the header row alone.
    ASSERT_TRUE(WriteSalesSheet(path, {}, &error)) << error.toStdString();
    const auto empty = readSheet(path);
    // The same path is written again, so 16 cells also prove that nothing of the earlier rows
    // survived.
    EXPECT_EQ(empty.size(), 16);
    // A folder that cannot be written: an error, no file.
    EXPECT_FALSE(WriteSalesSheet(dir.filePath("no/such/folder/s.xlsx"), rows, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DatePickers, TextFallBacksAndYearLists) {
    const QDate today(2026, 12, 17);
    // The years run from 2002 to the current one, which puts 2024 at index 22. A clock set before
    // 2002 gives an empty list.
    EXPECT_EQ(PickerYears(today).first(), "2002");
    EXPECT_EQ(PickerYears(today).last(), "2026");
    EXPECT_TRUE(PickerYears(QDate(2001, 5, 1)).isEmpty());
    struct Case {
        const char* text;
        QDate date;
    };
    // A part that cannot be read is taken from today: 2024xx05 gets month 12 and abcd0305 gets
    // year 2026. When the parts can be read but form no real date, as in 20230229, the whole of
    // today is used.
    for (const Case& c : {Case{"20240305", {2024, 3, 5}}, Case{"2024xx05", {2024, 12, 5}},
                          Case{"abcd0305", {2026, 3, 5}}, Case{"20230229", today},
                          Case{"20241341", today}, Case{"19991231", {1999, 12, 31}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PickerDate(c.text, today), c.date);
    }
    // 1999 is not listed: the list has no selection and the calendar takes
    // this year, keeping month and day.
    EXPECT_EQ(PickerYearIndex(1999, today), -1);
    EXPECT_EQ(PickerYearIndex(2024, today), 22);
    EXPECT_EQ(PickerYearMonth({1999, 12, 31}, "", "12", today), QDate(2026, 12, 31));
    // The day is cut to the length of the new month: 31 January moved to February 2024 becomes the
    // 29th. An empty month text takes today's month, December.
    EXPECT_EQ(PickerYearMonth({2024, 1, 31}, "2024", "2", today), QDate(2024, 2, 29));
    EXPECT_EQ(PickerYearMonth({2024, 1, 31}, "2024", "", today), QDate(2024, 12, 31));
}
