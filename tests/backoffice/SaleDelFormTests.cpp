// The sale-history form offscreen on a SQLite store: the date search and
// its reselection, slip collection from the receipt-number field, a
// whole-sale cancellation that lists and prints the new bill, and the
// detail, reprints and cancel following a selection moved by the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include "DataTestSupport.h"
#include "backoffice/forms/SaleDel.h"
#include "core/QtCp949.h"
#include "core/StoreConnection.h"
#include "core/db/DbSchema.h"
#include "core/devices/ReceiptPrinter.h"
#include "core/session/Globals.h"
#include "payments/forms/CardRead.h"

namespace {

// Widgets need a QApplication, and a process can have only one, so every test shares the first one
// made. It is never deleted and lasts until the process ends.
QApplication* app() {
    if (!QCoreApplication::instance()) {
        // Static because QApplication keeps a reference to argc and to the argument list for as
        // long as it lives.
        static int argc = 1;
        static char name[] = "sale-del-tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Each test gets its own folder with a fresh store of three cash bills of one day. The form reads
// its site, date and user from globals, so these are set before a form is made. The tests call the
// form's click handlers directly and then look at its lists, the store and the bytes printed.
class SaleDelForm : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        m_folder = std::make_unique<datatest::ProgramFolder>();
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        MakeSiteFilters();
        SaleDate = "20250315";
        LoginID = "1002";
        ScreenRights = QStringList{"40012"};
        DbConfig c;
        c.database = m_folder->path("store.db");
        ASSERT_TRUE(StoreDb().open(c));
        ASSERT_TRUE(UpgradeSchema(StoreDb()));
        // The third bill has REGNO 1, which slip collection takes as already collected; the date
        // search still lists it.
        for (auto [bill, time, regno] : {std::tuple{"Z012503150001", "101500", "0"},
                                         std::tuple{"Z012503150002", "113000", "0"},
                                         std::tuple{"Z012503150003", "120500", "1"}}) {
            ASSERT_EQ(StoreDb().insert("W_WHSALETOTAL", {{"COMPNO", "1000"},
                                                         {"GMZNO", "1001"},
                                                         {"BILLNO", bill},
                                                         {"MJDT", "20250315"},
                                                         {"POSNO", "01"},
                                                         {"PSEQ", QString(bill).right(1).toInt()},
                                                         {"CLOSEDT", QString("20250315") + time},
                                                         {"CHECKOUT", time},
                                                         {"TOTALAMT", 12000},
                                                         {"CASH", 12000},
                                                         {"PANMEGB", "판매"},
                                                         {"REGNO", regno},
                                                         {"SMAN", "1001"},
                                                         {"INPUTDT", QString("20250315") + time}}),
                      1)
                << StoreDb().lastError().toStdString();
            ASSERT_EQ(StoreDb().insert("W_WHSALE", {{"COMPNO", "1000"},
                                                    {"GMZNO", "1001"},
                                                    {"BILLNO", bill},
                                                    {"MJDT", "20250315"},
                                                    {"POSNO", "01"},
                                                    {"ISEQ", 1},
                                                    {"STOCKCODE", "C3"},
                                                    {"STOCKNAME", "비빔밥"},
                                                    {"QTY", 1},
                                                    {"DANGA", 12000},
                                                    {"AMOUNT", 12000}}),
                      1);
        }
    }
    void TearDown() override {
        // Closed first because the database file lies in the folder that is removed next.
        StoreDb().close();
        m_folder.reset();
    }
    // A card approval of a bill, and the bill's card total and sequence.
    void card(const char* bill, int seq, const char* passNo, const char* track, qint64 amount) {
        ASSERT_EQ(StoreDb().insert("W_VAN", {{"COMPNO", "1000"},
                                             {"GMZNO", "1001"},
                                             {"BILLNO", bill},
                                             {"POSNO", "01"},
                                             {"ISEQ", 1},
                                             {"SEQ", seq},
                                             {"MJDT", "20250315"},
                                             {"TRS", "CB"},
                                             {"SALEDATE", "20250315101010"},
                                             {"PASSNO", passNo},
                                             {"RCVNAM", "국민카드"},
                                             {"TRKDATA", track},
                                             {"MONTHDIV", "00"},
                                             {"TOTAMOUNT", amount}}),
                  1)
            << StoreDb().lastError().toStdString();
        // Turns the cash bill into a card bill. At least one row must change: a mistyped bill
        // number would otherwise go unnoticed here and mislead the test later.
        ASSERT_GE(StoreDb().execute("UPDATE W_WHSALETOTAL SET CASH = 0, CREDIT = :A, REGSEQ = 1 "
                                    "WHERE BILLNO = :B",
                                    {{"A", amount}, {"B", bill}}),
                  1);
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        // A file that does not exist reads as empty, so a test can also ask whether nothing was
        // printed at all.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList bills(const TfmSaleDel& f) {
        QStringList out;
        for (const auto& r : f.sales()) out << r.billNo;
        return out;
    }

    // Created in the set-up and released in the tear-down, so its lifetime follows the store's. It
    // also collects the notices that the form shows.
    std::unique_ptr<datatest::ProgramFolder> m_folder;
};

}  // namespace

TEST_F(SaleDelForm, DateSearchReselectsTheLastRow) {
    TfmSaleDel f;
    f.show();
    EXPECT_EQ(f.Edit1->text(), "20250315");
    f.SpeedButton5Click(f.SpeedButton5);
    // The newest bill comes first.
    EXPECT_EQ(bills(f), QStringList({"Z012503150003", "Z012503150002", "Z012503150001"}));
    EXPECT_EQ(f.selectedSale()->billNo, "Z012503150003");  // LastIndex 0: the newest
    EXPECT_EQ(f.lMsg->text(), "검색 완료");
    EXPECT_EQ(f.LV3->topLevelItemCount(), 1);
    // Making the row current and calling the handler together stand for a mouse click.
    f.LV->setCurrentItem(f.LV->topLevelItem(2));
    f.LVClick();
    EXPECT_EQ(f.LastIndex, 2);
    f.SpeedButton5Click(f.SpeedButton5);
    // The row is found again by its position, 2, and not by its bill number; with unchanged data
    // both lead to the same sale.
    EXPECT_EQ(f.selectedSale()->billNo, "Z012503150001");
}

TEST_F(SaleDelForm, SlipCollectionRemovesTheTypedBill) {
    TfmSaleDel f;
    f.show();
    f.SpeedButton10->setChecked(true);
    // Setting the button does not run its handler, so it is called separately.
    f.SpeedButton10Click();
    // Z012503150003 is missing because it was collected before.
    EXPECT_EQ(bills(f), QStringList({"Z012503150002", "Z012503150001"}));
    // An unknown number only clears the field and leaves the list alone; a listed one also leaves
    // the list. Either way the field is ready for the next slip.
    for (const char* typed : {"Z099", "Z012503150002"}) {
        f.Edit3->setText(typed);
        f.Edit3KeyDown();
        EXPECT_TRUE(f.Edit3->text().isEmpty());
    }
    EXPECT_EQ(bills(f), QStringList{"Z012503150001"});
    // The collection is stored, so the bill stays off the list the next time it is loaded.
    EXPECT_EQ(StoreDb()
                  .scalar("SELECT REGNO FROM W_WHSALETOTAL WHERE BILLNO = 'Z012503150002'")
                  .toString(),
              "1");
}

TEST_F(SaleDelForm, CancellationListsAndPrintsTheNewBill) {
    QTemporaryDir dir;
    // The printer's device path points to a plain file, so the bytes sent can be read back.
    SetLptDevicePath(dir.filePath("lp0"));
    PrintToLpt = true;
    AutoOpenDrawer = true;
    TfmSaleDel f;
    f.show();
    f.SpeedButton5Click(f.SpeedButton5);
    f.LV->setCurrentItem(f.LV->topLevelItem(1));  // Z012503150002
    f.LVClick();
    f.BitBtn3Click();
    // Fatal, because the checks below reach into row 3. The new bill gets the next number and is
    // added at the end, although the search itself lists the newest first.
    ASSERT_EQ(bills(f),
              QStringList({"Z012503150003", "Z012503150002", "Z012503150001", "Z012503150004"}));
    EXPECT_EQ(f.sales()[1].mark(), backoffice::RowMark::Cancelled);
    EXPECT_EQ(f.sales()[3].mark(), backoffice::RowMark::Return);
    // The new bill is selected, so the second cancel further down acts on the return bill.
    EXPECT_EQ(f.selectedSale()->billNo, "Z012503150004");
    EXPECT_EQ(f.LV->topLevelItem(3)->text(1), "반품");
    QFile printed(dir.filePath("lp0"));
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.contains("Z012503150004"));
    EXPECT_TRUE(bytes.contains(cp949::bytes("비빔밥")));
    // The cancellation prints its own receipt, which must not be marked as a reprint.
    EXPECT_FALSE(bytes.contains(cp949::bytes("재출력")));
    // Neither bill can be cancelled again.
    m_folder->notices.clear();
    f.BitBtn3Click();
    EXPECT_EQ(m_folder->notices, QStringList{"취소건이거나 반품된 건입니다."});
    // The path is global and its folder goes away with this test, so later tests must not inherit
    // it.
    SetLptDevicePath(QString());
}

TEST_F(SaleDelForm, CardSlipsNeedTheReceiptPrinter) {
    ReceiptPrinterOn = false;
    TfmSaleDel f;
    f.show();
    // The printer is off already, yet no message appears: the missing selection is noticed first.
    // After the search a sale is selected, and the same click reports the printer.
    f.SpeedButton7Click(f.SpeedButton7);  // nothing selected: nothing happens
    EXPECT_TRUE(f.lMsg->text().isEmpty());
    f.SpeedButton5Click(f.SpeedButton5);
    f.SpeedButton7Click(f.SpeedButton7);
    EXPECT_EQ(f.lMsg->text(), "영수증 프린터 연결체크를 확인하십시요");
}

TEST_F(SaleDelForm, AKeyboardMoveTakesDetailReprintsAndCancelToTheSelectedSale) {
    // The two sales differ in approval number, card and amount, and the update below gives them
    // different dishes. Whatever is shown, printed or cancelled can so be traced to one of them.
    card("Z012503150003", 1, "11110001", "9410123456789012=2812", 30000);
    card("Z012503150002", 1, "22220002", "5500112233445566=2701", 12000);
    ASSERT_GE(StoreDb().execute("UPDATE W_WHSALE SET STOCKNAME = '냉면' "
                                "WHERE BILLNO = 'Z012503150002'"),
              1);
    QTemporaryDir dir;
    SetLptDevicePath(dir.filePath("lp0"));
    PrintToLpt = true;
    ReceiptPrinterOn = true;
    TfmSaleDel f;
    f.show();
    f.SpeedButton5Click(f.SpeedButton5);
    ASSERT_EQ(f.selectedSale()->billNo, "Z012503150003");
    EXPECT_EQ(f.LV2->topLevelItem(0)->text(1), "11110001");

    // The search leaves the focus on the list: the arrow key moves to the next sale.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // sendEvent() delivers the key before it returns, so the detail can be checked at once without
    // running an event loop.
    QApplication::sendEvent(f.LV, &down);
    ASSERT_EQ(f.selectedSale()->billNo, "Z012503150002");
    EXPECT_EQ(f.LastIndex, 1);
    ASSERT_EQ(f.LV2->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV2->topLevelItem(0)->text(1), "22220002");
    EXPECT_EQ(f.LV3->topLevelItem(0)->text(0), "냉면");
    for (const auto& p : f.payments()) EXPECT_EQ(p.billNo, "Z012503150002");

    f.SpeedButton15Click(f.SpeedButton15);
    f.SpeedButton7Click(f.SpeedButton7);
    // Both reprints go to the same file, so one read covers them. The texts of the first sale must
    // be missing as well, which shows that no part of its detail was left over.
    const QByteArray printed = readAll(dir.filePath("lp0"));
    EXPECT_TRUE(printed.contains("Z012503150002"));
    EXPECT_TRUE(printed.contains("22220002"));
    EXPECT_TRUE(printed.contains(cp949::bytes("냉면")));
    EXPECT_FALSE(printed.contains("Z012503150003"));
    EXPECT_FALSE(printed.contains("11110001"));
    EXPECT_FALSE(printed.contains(cp949::bytes("비빔밥")));

    // The cancel dialog is offered the selected sale's approval; a simple
    // cancel records it against that approval alone.
    QStringList offered, prompts, hints;
    bool hintFits = false;
    QTimer answer;
    // The cancel does not return while its dialog is open. This timer runs in the dialog's event
    // loop meanwhile, notes what it shows and answers it.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // A tick before the dialog is shown or after it is closed records nothing.
        if (!fmCardRead || !fmCardRead->isVisible()) return;
        offered << fmCardRead->CancelApprNo;
        prompts << (fmCardRead->lMsg->isVisible() ? fmCardRead->lMsg->text() : QString());
        const QLabel* hint = fmCardRead->lHint;
        hints << hint->text();
        // Every summary line is drawn whole inside the label.
        hintFits = hint->heightForWidth(hint->width()) <= hint->height() ||
                   (!hint->wordWrap() && hint->sizeHint().height() <= hint->height());
        // The height alone would not reveal a line that is cut off at the right, so the width of
        // each line is measured too.
        for (const QString& line : hint->text().split('\n'))
            hintFits = hintFits && hint->fontMetrics().horizontalAdvance(line) <= hint->width();
        // Ends the dialog, so that the cancel can go on. Without it the test would hang.
        fmCardRead->SpeedButton3Click();
    });
    answer.start(10);
    f.BitBtn3Click();
    answer.stop();
    // Exactly one entry: the dialog came up once, for the approval of the selected sale.
    EXPECT_EQ(offered, QStringList{"22220002"});
    EXPECT_EQ(prompts, QStringList{"카드를 읽혀주십시요."});  // shown from the first cancel
    EXPECT_EQ(hints, QStringList{"승인번호 : 22220002\n카 드 사 : 국민카드\n결제금액 : 12,000"});
    EXPECT_TRUE(hintFits);
    EXPECT_EQ(StoreDb()
                  .scalar("SELECT BILLNO FROM W_WHSALETOTAL WHERE CANGB = '1' AND PANMEGB = '판매'")
                  .toString(),
              "Z012503150002");
    // The approval was inserted without a cancel mark, so a null has to count as "0".
    EXPECT_EQ(StoreDb()
                  .scalar("SELECT COALESCE(CANGB, '0') FROM W_VAN WHERE PASSNO = '11110001'")
                  .toString(),
              "0");
    // The cancel is a row of its own with TRS DS and points back to the bill it undoes.
    EXPECT_EQ(StoreDb()
                  .scalar("SELECT OBILLNO FROM W_VAN WHERE TRS = 'DS' AND PASSNO = '22220002'")
                  .toString(),
              "Z012503150002");
    SetLptDevicePath(QString());
}

TEST_F(SaleDelForm, ReprintsAndCancelRefuseADetailOfAnotherSale) {
    // Gives the first sale a payment, whose bill number shows which sale the detail lists hold.
    card("Z012503150003", 1, "11110001", "9410123456789012=2812", 30000);
    QTemporaryDir dir;
    SetLptDevicePath(dir.filePath("lp0"));
    PrintToLpt = true;
    ReceiptPrinterOn = true;
    TfmSaleDel f;
    f.show();
    f.SpeedButton5Click(f.SpeedButton5);
    // The selection moves with the detail's signals held back: the lists
    // below still hold the first sale.
    f.LV->blockSignals(true);
    // With its signals blocked the list cannot tell the form about the new row, so the form does
    // not load that sale's detail.
    f.LV->setCurrentItem(f.LV->topLevelItem(1));
    f.LV->blockSignals(false);
    ASSERT_EQ(f.selectedSale()->billNo, "Z012503150002");
    // value(0) returns an empty payment if there is none, so a missing detail fails the check and
    // does not crash.
    ASSERT_EQ(f.payments().value(0).billNo, "Z012503150003");
    m_folder->notices.clear();
    f.SpeedButton15Click(f.SpeedButton15);
    f.SpeedButton7Click(f.SpeedButton7);
    f.SpeedButton11Click(f.SpeedButton11);
    f.BitBtn3Click();
    // Three reprints and one cancel, each refused with the same notice.
    EXPECT_EQ(m_folder->notices, QStringList(4, backoffice::kOtherSaleDetail));
    // The refusals must come before any effect: nothing was printed and no bill was marked as
    // cancelled.
    EXPECT_TRUE(readAll(dir.filePath("lp0")).isEmpty());
    EXPECT_EQ(StoreDb().scalar("SELECT COUNT(*) FROM W_WHSALETOTAL WHERE CANGB = '1'").toInt(), 0);
    SetLptDevicePath(QString());
}
