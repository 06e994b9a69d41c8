// The sales view on a demo store: the member view's dates, a search with
// its totals, the export of the last search after the dates were changed,
// and the range picker's buttons and fall-backs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "sale/forms/Calendar.h"
#include "sale/forms/Sale.h"
#include "tests/support/FormFixture.h"

namespace {

// Gives each test a demo store with three rows for member 0000000007: 30,000 and a return of
// -5,000 on 15 March 2024, and 9,000 on 10 March. One day therefore nets 25,000 and the whole set
// 34,000, the sums the tests below rely on.
class SalesViewForm : public formtest::DemoStoreTest {
protected:
    void SetUp() override {
        formtest::DemoStoreTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked
        // about here before the store is used.
        if (HasFatalFailure()) return;
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        SaleDate = "20240315";
        // Takes no arguments, so the site globals are set before the call.
        MakeSiteFilters();
        for (const auto& [bill, day, amount, kind] :
             {std::tuple{"Z012403150001", "20240315", 30000, "판매"},
              std::tuple{"Z012403150002", "20240315", -5000, "반품"},
              std::tuple{"Z012403100001", "20240310", 9000, "판매"}})
            ASSERT_EQ(StoreDb().insert("W_WHSALE", {{"COMPNO", "1000"},
                                                    {"GMZNO", "1001"},
                                                    {"BILLNO", bill},
                                                    {"MJDT", day},
                                                    {"POSNO", "01"},
                                                    {"ISEQ", 1},
                                                    {"CLOSEDT", QString(day) + "120000"},
                                                    {"STOCKCODE", "A001"},
                                                    {"AMOUNT", amount},
                                                    {"PANMEGB", kind},
                                                    {"GGNO", "0000000007"}}),
                      1)
                << StoreDb().lastError().toStdString();
    }
};

// Counts the rows of the first sheet, header included. An xlsx file is a zip archive, and unzip -p
// writes the sheet's XML to standard output. The blank in "<row " keeps longer tag names such as
// rowBreaks from being counted.
int sheetRows(const QString& path) {
    QProcess p;
    p.start("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
    EXPECT_TRUE(p.waitForFinished(10000));
    return int(p.readAllStandardOutput().count("<row "));
}

}  // namespace

TEST_F(SalesViewForm, SearchTotalsAndTheExportOfTheLastSearch) {
    TfmSale f;
    f.show();
    EXPECT_EQ(f.Edit1->text(), "20240315");
    EXPECT_EQ(f.Edit2->text(), "20240315");
    // Showing the form already runs a search, with both dates taken from SaleDate, so the 10 March
    // row is left out.
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(f.Label4->text(), "30,000");
    EXPECT_EQ(f.Label6->text(), "-5,000");
    EXPECT_EQ(f.Label8->text(), "25,000");

    // New dates typed but not searched: the sheet holds the last search.
    f.Edit1->setText("20240301");
    ASSERT_TRUE(f.ExportTo(folder->path("s.xlsx")));
    // One header row and two sales, although the date field now starts on 1 March.
    EXPECT_EQ(sheetRows(folder->path("s.xlsx")), 1 + 2);
    f.SpeedButton5->click();
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 3);
    // Written to the same path again: four rows show that the old sheet was replaced and not added
    // to.
    ASSERT_TRUE(f.ExportTo(folder->path("s.xlsx")));
    EXPECT_EQ(sheetRows(folder->path("s.xlsx")), 1 + 3);
    EXPECT_TRUE(folder->notices.isEmpty());
}

// Offscreen no desktop program opens the sheet: the cashier learns why and
// where the file was written.
TEST_F(SalesViewForm, ExportWithoutASpreadsheetProgramSaysWhereTheFileIs) {
    TfmSale f;
    f.show();
    f.SpeedButton2->click();
    ASSERT_EQ(folder->notices.size(), 1);
    const QString notice = folder->notices[0];
    EXPECT_TRUE(notice.startsWith("엑셀 프로그램이 설치되어 있지 않거나 찾을 수 없습니다."))
        << notice.toStdString();
    // The rest of the name is not known to the test, so the file is found by pattern, and exactly
    // one must be there.
    const QStringList written = QDir(AppPath + "export").entryList({"sales_*.xlsx"}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QString path = AppPath + "export/" + written[0];
    EXPECT_TRUE(notice.endsWith(path)) << notice.toStdString();
    EXPECT_EQ(sheetRows(path), 1 + 2);
}

// The sheet holds customers' data: under umask 022 it is written 0600, and
// the export folder an older program left open is closed to other users.
TEST_F(SalesViewForm, TheExportIsTheOwnersOnly) {
    // The mask 0777 drops the file-type bits that st_mode also carries, so that the plain
    // permissions can be compared.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    // The umask belongs to the whole process, so the old one is kept and put back at the end. With
    // 022 a newly created file would normally get 0666 less 022, which is 0644; the export has to
    // be tighter than that by its own doing.
    const mode_t oldMask = ::umask(022);
    // An older program's folder, open to all, with an export of its own.
    ASSERT_TRUE(QDir().mkpath(AppPath + "export"));
    // mkpath leaves the mode to the umask, so the open folder is set explicitly.
    ASSERT_EQ(::chmod(QFile::encodeName(AppPath + "export").constData(), 0755), 0);
    const QString older = AppPath + "export/members_20241201120000.xlsx";
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Confirms the starting point; otherwise the 0600 expected below would prove nothing.
    ASSERT_EQ(modeOf(older), 0644u);
    TfmSale f;
    f.show();
    f.SpeedButton2->click();
    const QStringList written = QDir(AppPath + "export").entryList({"sales_*"}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(modeOf(AppPath + "export/" + written[0]), 0600u);
    // The export also tightens files that were already in the folder, not just the one it writes.
    EXPECT_EQ(modeOf(older), 0600u);
    EXPECT_EQ(modeOf(AppPath + "export"), 0700u);
    ::umask(oldMask);
}

// The program's locale is Korean whatever the session's is.
TEST_F(SalesViewForm, PickersNameMonthsAndDaysInKorean) {
    // A default-built QLocale is the current default, kept here because setDefault acts on the
    // whole process and later tests would inherit English.
    const QLocale session;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TfmCalendar2 range;
    range.StartDateText = "20240315";
    range.EndDateText = "20240315";
    range.show();
    TfmCalendar single;
    single.Cal->setSelectedDate(QDate(2024, 3, 15));
    single.show();
    QApplication::processEvents();
    for (QCalendarWidget* cal : {range.Cal, range.cal2, single.Cal}) {
        // Qt gives these inner widgets of QCalendarWidget fixed object names; they are the way to
        // reach the texts on screen.
        const auto* month = cal->findChild<QToolButton*>("qt_calendar_monthbutton");
        ASSERT_TRUE(month);
        EXPECT_EQ(month->text(), QStringLiteral("%1월").arg(cal->monthShown()));
        const auto* days = cal->findChild<QTableView*>("qt_calendar_calendarview");
        ASSERT_TRUE(days);
        // Row 0 of the calendar's model holds the day names, so columns 0 and 6 are the first and
        // last day of the week.
        EXPECT_EQ(days->model()->index(0, 0).data().toString(), "일");  // weeks start on Sunday
        EXPECT_EQ(days->model()->index(0, 6).data().toString(), "토");
    }
    QLocale::setDefault(session);
}

TEST_F(SalesViewForm, MemberViewRunsOverTheLastYear) {
    TfmSale f;
    // Tag and MemberNo have to be set before show(), which runs the first search. The range then
    // goes from one year before the sale date up to it, and takes in all three rows.
    f.Tag = 1;
    f.MemberNo = "0000000007";
    f.show();
    EXPECT_EQ(f.Edit1->text(), "20230315");
    EXPECT_EQ(f.Edit2->text(), "20240315");
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 3);
    EXPECT_EQ(f.Label8->text(), "34,000");
    // A member with no sales: the search empties the grid and brings the total back to 0 instead
    // of leaving the old figures.
    f.MemberNo = "0000000008";
    f.SpeedButton5->click();
    EXPECT_EQ(f.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(f.Label8->text(), "0");
}

TEST_F(SalesViewForm, RangePickerButtonsAndFallBacks) {
    const int thisYear = QDate::currentDate().year();
    TfmCalendar2 p;
    // 1999 is not among the years offered, so the year box stays without a choice and the calendar
    // takes the current year, keeping month and day. The end date is in the list and is taken as
    // it is.
    p.StartDateText = "19991231";
    p.EndDateText = "20240305";
    p.show();
    EXPECT_EQ(p.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(p.Cal->selectedDate(), QDate(thisYear, 12, 31));
    EXPECT_EQ(p.cal2->selectedDate(), QDate(2024, 3, 5));
    EXPECT_EQ(p.ComboBox3->currentText(), "2024");
    EXPECT_EQ(p.ComboBox4->currentText(), "3");

    p.SpeedButton2->click();  // 7 days
    // Counted back from the end date, not from the old start: 5 March less 7 days is 27 February,
    // as 2024 has a 29 February. The year and month boxes follow the calendar.
    EXPECT_EQ(p.Cal->selectedDate(), QDate(2024, 2, 27));
    EXPECT_EQ(p.ComboBox1->currentText(), "2024");
    EXPECT_EQ(p.ComboBox2->currentText(), "2");
    p.SpeedButton6->click();  // start := end
    EXPECT_EQ(p.Cal->selectedDate(), QDate(2024, 3, 5));
    // Picking a year moves the calendar too, so the boxes and the calendar drive each other in
    // both directions.
    p.ComboBox3->setCurrentText("2023");
    EXPECT_EQ(p.cal2->selectedDate(), QDate(2023, 3, 5));
    // The start is still 5 March 2024, which undoes the change of year just made.
    p.SpeedButton5->click();  // end := start
    EXPECT_EQ(p.cal2->selectedDate(), QDate(2024, 3, 5));

    TfmCalendar one;
    one.Cal->setSelectedDate(QDate(2024, 2, 29));
    one.show();
    EXPECT_EQ(one.ComboBox1->currentText(), "2024");
    // 2023 has no 29 February, so the day falls back to the last one of the month.
    one.ComboBox1->setCurrentText("2023");
    EXPECT_EQ(one.Cal->selectedDate(), QDate(2023, 2, 28));
}
