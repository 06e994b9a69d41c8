// The closing report and the mid-day slip against golden files written from
// the report layout; the count fields and the float keypad.
#include <gtest/gtest.h>

#include <QFile>

#include "backoffice/CloseSale.h"
#include "backoffice/SaleReady.h"
#include "core/QtCp949.h"
#include "tests/support/GoldenLines.h"
#include "text/Cp949.h"

using namespace backoffice;

namespace {

using goldentest::expectLines;

// Fixes the golden folder to "backoffice", so the tests below pass a bare file name.
PrintLines loadGolden(const char* name) {
    return goldentest::loadGolden("backoffice", name);
}

CloseContext cashier() {
    CloseContext c;
    c.posNo = "01";
    c.saleDate = "20250314";
    c.loginId = "1001";
    c.loginName = "이계산";
    return c;
}

// The same figures that CloseSaleTests.cpp expects for cashier 1001. Their balance is 150000 +
// 255000 - 40000 = 365000; the gift certificate amounts are reported but do not enter it.
CloseTotals dayFigures() {
    CloseTotals t;
    t.readyCnt = 2;
    t.readyAmt = 150000;
    t.cashCnt = 5;
    t.cashAmt = 255000;
    t.iGiftCnt = 2;
    t.iGiftAmt = 30000;
    t.oGiftCnt = 3;
    t.oGiftAmt = 70000;
    t.midCnt = 1;
    // A withdrawal is held as a negative amount, so a balance adds it instead of subtracting it.
    t.midAmt = -40000;
    return t;
}

// The cashier typed into six fields; 오천원권, 오백원권 and 오십권 were never
// touched and print their "0" all the same.
CashCount drawer() {
    CashCount c;
    // Indexes run from the largest denomination down: 0 is 100000, 1 is 50000, 4 is 1000, 6 is 100
    // and 8 is 10. "abc" counts as 0, so the drawer holds 100000 + 2 x 50000 + 3 x 1000 + 4 x 100
    // + 7 x 10 = 203470.
    const std::pair<int, const char*> typed[] = {{0, "1"}, {1, "2"}, {2, "abc"},
                                                 {4, "3"}, {6, "4"}, {8, "7"}};
    for (const auto& [i, text] : typed) c.setText(i, text);
    return c;
}

ReportSettings settings(int recPrnType, bool withCount) {
    ReportSettings s;
    s.recPrnType = recPrnType;
    s.recColCnt = 42;
    // A fixed print time keeps the printed lines equal to the golden files on every run.
    s.printedAt = QDateTime(QDate(2025, 3, 14), QTime(21, 5, 9));
    s.withCount = withCount;
    return s;
}

// The length is given because these are raw printer bytes: ESC, 'i' and a line feed. The hex
// escape ends at 'i', which is no hex digit.
const QByteArray kCut("\x1bi\n", 3);

}  // namespace

TEST(CloseReport, PrintedBytesMatchTheLayout) {
    struct Case {
        const char* golden;
        int recPrnType;
        bool withCount;
    };
    for (const Case& c :
         {Case{"close_report_42.txt", 0, false}, Case{"close_report_count_prn3_42.txt", 3, true}}) {
        SCOPED_TRACE(c.golden);
        const PrintLines lines = CloseReportLines(cashier(), dayFigures(), drawer(),
                                                  settings(c.recPrnType, c.withCount));
        // The print end is added before comparing, so the golden file covers the cut as well as
        // the report body.
        expectLines(WithPrintEnd(lines, 4, kCut), loadGolden(c.golden));
    }
}

// The form shows the report as the paper shows it: the printer head of
// either printer type is not text, the rest is every line as printed.
TEST(CloseReport, ScreenShowsThePrintedTextWithoutThePrinterHead) {
    for (const int recPrnType : {0, 3}) {
        SCOPED_TRACE(recPrnType);
        const PrintLines lines =
            CloseReportLines(cashier(), dayFigures(), drawer(), settings(recPrnType, true));
        // Printer type 3 puts three head lines before the text, type 0 puts one.
        const int head = recPrnType == 3 ? 3 : 1;
        const QStringList shown = ReportScreenLines(lines);
        // Must stop the test on a mismatch, because the loop below indexes lines by head + i.
        ASSERT_EQ(shown.size(), lines.size() - head);
        EXPECT_EQ(shown.first(), "             <<  마 감 정  산  >>");
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_EQ(cp949::bytes(shown[i]), lines[head + i]) << i;
    }
}

TEST(CloseReport, MidDaySlipHasNoHeadAndTheWithdrawal) {
    const CashCount count = drawer();
    ASSERT_EQ(count.total(), 203470);
    // Printer type 3 is passed on purpose: it gives the closing report a head, but the slip must
    // come out without one. The counted total serves as the withdrawn amount.
    const PrintLines slip = MidDaySlipLines(cashier(), count.total(), count, settings(3, true));
    expectLines(WithPrintEnd(slip, 4, kCut), loadGolden("midday_slip_count_42.txt"));
}

TEST(CloseReport, RulesNeverShorterThan22) {
    ReportSettings s = settings(0, false);
    // Ten columns is below the minimum, so the rule must come out 22 dashes wide and not 10.
    s.recColCnt = 10;
    const PrintLines lines = CloseReportLines(cashier(), CloseTotals{}, CashCount{}, s);
    // value() gives an empty line when the report is too short, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(lines.value(6), QByteArray(22, '-'));
    // Nothing counted, no float, no sale: every figure 0.
    EXPECT_TRUE(lines.last().endsWith(QByteArray(14, ' ') + '0'));
}

TEST(CashCount, FieldTextsAsCounts) {
    struct Case {
        const char* text;
        std::int64_t count;
    };
    // A text counts only if all of it is plain ASCII digits, nine at most. A sign, a blank, a
    // letter after digits or a full-width digit makes the whole field 0, and ten digits give 0
    // rather than a clamped value.
    const Case cases[] = {{"2", 2},          {"007", 7}, {"", 0},   {"abc", 0},
                          {"12a", 0},        {"-3", 0},  {" 4", 0}, {"999999999", 999999999},
                          {"1000000000", 0}, {"１", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CountOfText(QString::fromUtf8(c.text)), c.count);
    }
    CashCount all;
    for (int i = 0; i < 9; ++i) all.setText(i, QStringLiteral("1"));
    EXPECT_EQ(all.total(), 100000 + 50000 + 10000 + 5000 + 1000 + 500 + 100 + 50 + 10);
    // Bad text replaces the earlier "1" with 0 instead of keeping it: 166660 - 100000 = 66660.
    all.setText(0, QStringLiteral("x"));
    EXPECT_EQ(all.total(), 66660);
}

TEST(ReadyKeypad, TypesGroupedAmountsUpTo15Characters) {
    struct Case {
        const char* name;
        QString before;
        QStringList keys;
        QString shown;
    };
    // Results are right-aligned to 15 characters. A key that would make the text longer is refused
    // whole: "00" on 99,999,999,999 would need 17 characters, so not even one zero is taken.
    const Case cases[] = {
        {"1 00 00", {}, {"1", "00", "00"}, QStringLiteral("         10,000")},
        {"leading zeros", {}, {"0", "00", "5"}, QStringLiteral("              5")},
        {"clear", QStringLiteral("             12"), {"CLEAR"}, QString()},
        // Separators count: 14 characters take one more digit, 15 none.
        {"fourteen plus one",
         QStringLiteral(" 99,999,999,999"),
         {"9"},
         QStringLiteral("999,999,999,999")},
        {"fifteen", QStringLiteral("999,999,999,999"), {"9"}, QStringLiteral("999,999,999,999")},
        {"fourteen plus two",
         QStringLiteral(" 99,999,999,999"),
         {"00"},
         QStringLiteral(" 99,999,999,999")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = c.before;
        // The shown text is the only state between keys, so each call has to read back its own
        // padding and separators.
        for (const QString& k : c.keys) text = ReadyKeypad(text, k);
        EXPECT_EQ(text, c.shown);
    }
}
