/*
 * Drives the sale screen through its own buttons and keys against a demo store, then checks
 * labels, database rows, notices and printed bytes. The fixture sets the session globals and sends
 * LPT output to a file, so a sale can be followed from menu button to payment key to stored rows
 * and printout. Each test builds its own form, and does so after the globals are set. Where a
 * payment or hold key opens a modal dialog, a timer must be armed before the click, because the
 * click does not return until the dialog closes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QTimer>

#include "DataTestSupport.h"
#include "core/ErrorLog.h"
#include "core/StoreConnection.h"
#include "core/devices/ReceiptPrinter.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "sale/forms/Main_O.h"
#include "sale/forms/RecvConfirm.h"
#include "sale/forms/SetMenu2.h"
#include "tests/support/FormFixture.h"

namespace {

// Adds a logged-in cashier, receipt policy 0 and a file standing in for LPT1 to the demo store.
// Tests that need another policy, right or path change the global before they create the form.
class SaleScreen : public formtest::DemoStoreTest {
protected:
    void SetUp() override {
        formtest::DemoStoreTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before folder is used.
        if (HasFatalFailure()) return;
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        LoginID = "1001";
        LoginName = "김계산";
        MakeSiteFilters();
        ScreenRights = QStringList{"40007", "40011", "40015"};
        useCashButton = true;
        PrintToLpt = true;
        AutoOpenDrawer = true;
        ReceiptPrn = 0;
        RecColCnt = 42;
        RecBotCnt = 4;
        GmzName = "큐오린 한식당";
        SetLptDevicePath(folder->path("lp0"));
    }
    void TearDown() override {
        // The device path is a global, so it is reset before the base class takes the store down;
        // otherwise it would still name a file of this test.
        SetLptDevicePath({});
        formtest::DemoStoreTest::TearDown();
    }
    int count(const QString& table) {
        return StoreDb().scalar("SELECT COUNT(*) FROM " + table).toInt();
    }
    // Finds a button among the menu group now on the screen and returns null if the code is not
    // there. Callers that click the result directly rely on the code being in the group shown.
    QAbstractButton* menuButton(TfmMain_O& f, const QString& code) {
        for (auto* b : f.findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("sbM") && b->property("hint").toString() == code)
                return b;
        return nullptr;
    }
};

}  // namespace

TEST_F(SaleScreen, MenuButtonThenCashStoresAndPrintsTheBill) {
    TfmMain_O f;
    f.show();
    ASSERT_EQ(f.size(), QSize(1024, 732));
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    // The number is Z, the POS number, the date as yyMMdd and a four-digit counter: on 5 January
    // 2026 the first bill is Z012601050001.
    EXPECT_EQ(f.lBillNO->text(), "Z01" + today.mid(2) + "0001");

    QAbstractButton* bibimbap = menuButton(f, "A001");
    ASSERT_NE(bibimbap, nullptr);
    EXPECT_EQ(bibimbap->geometry(), QRect(612, 72, 140, 40));
    bibimbap->click();
    // A second click on the same item adds a second line and does not raise a quantity: two lines
    // of 9,000 make 18,000.
    bibimbap->click();
    EXPECT_EQ(f.LV->topLevelItemCount(), 2);
    EXPECT_EQ(f.lAccept->text(), "18,000");

    // Typed code on the keyboard, then Enter.
    for (QChar c : QString("b001")) f.FormKeyPress(c);
    EXPECT_EQ(f.lCalc->text(), "b001");
    f.FormKeyDown(Qt::Key_Return);
    EXPECT_EQ(f.LV->topLevelItemCount(), 3);
    EXPECT_EQ(f.lAccept->text(), "26,000");

    f.SpeedButton18->click();  // exact cash: no change popup
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    EXPECT_EQ(count("W_WHSALE"), 3);
    EXPECT_TRUE(f.BitBtn1->isHidden());
    EXPECT_EQ(f.LV->topLevelItemCount(), 0);
    // The counter has moved on, which shows that the stored bill was closed and a new one begun.
    EXPECT_EQ(f.lBillNO->text(), "Z01" + today.mid(2) + "0002");

    QFile lpt(folder->path("lp0"));
    ASSERT_TRUE(lpt.open(QIODevice::ReadOnly));
    const QByteArray printed = lpt.readAll();
    // The jobs follow one another as on a printer: the drawer, then the
    // receipt, ESC @ first, the cut last.
    const qsizetype receipt = printed.indexOf("\x1b@");
    // Greater than 0 covers two errors: -1 means no receipt at all, and 0 means that nothing, so
    // no drawer job, came before it.
    ASSERT_GT(receipt, 0) << printed.left(20).toHex().toStdString();
    EXPECT_TRUE(printed.left(receipt).contains(DrawerKick()));
    EXPECT_TRUE(printed.contains("Z01" + today.mid(2).toLatin1() + "0001"));
    EXPECT_FALSE(f.ReprintLines.isEmpty());
}

TEST_F(SaleScreen, CashWithChangeShowsTheChangeAndKeepsTheCashDue) {
    TfmMain_O f;
    f.show();
    menuButton(f, "A001")->click();
    menuButton(f, "A002")->click();
    EXPECT_EQ(f.lAccept->text(), "19,000");
    // The 10000 key multiplies what is typed: 5 and then 10000 gives 50,000, not 510,000.
    for (const char* key : {"5", "10000"})
        for (auto* k : f.keypad)
            if (k->property("hint") == key) k->click();
    EXPECT_EQ(f.lCalc->text(), "50,000");

    // The change popup is modal: read it and close it with its button.
    QString shownChange;
    // The payment click blocks inside the popup's own event loop. The timer keeps firing there,
    // and returns without doing anything until the popup exists and is visible.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!fmRecvConfirm || !fmRecvConfirm->isVisible()) return;
        shownChange = fmRecvConfirm->lAmt->text();
        fmRecvConfirm->SpeedButton1->click();
    });
    poll.start();
    f.SpeedButton18->click();
    poll.stop();
    EXPECT_EQ(shownChange, "31,000");
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    EXPECT_EQ(StoreDb().scalar("SELECT CASH FROM W_WHSALETOTAL").toDouble(), 19000);
    // RECVAMT keeps the money handed over and SENDAMT the change, while CASH holds just the amount
    // due: 50,000 - 31,000 = 19,000.
    EXPECT_EQ(StoreDb().scalar("SELECT RECVAMT FROM W_WHSALETOTAL").toDouble(), 50000);
    EXPECT_EQ(StoreDb().scalar("SELECT SENDAMT FROM W_WHSALETOTAL").toDouble(), 31000);
    EXPECT_EQ(StoreDb().scalar("SELECT SUM(CASH) FROM W_WHSALE").toDouble(), 19000);
    EXPECT_EQ(f.LV->topLevelItemCount(), 0);
    EXPECT_EQ(f.lCash->text(), "0");
}

// Policy 0 prints without asking and writes the trace to the error log; policy 1 asks first and
// leaves no trace.
TEST_F(SaleScreen, ReceiptPolicyDecidesTheQuestionAndTheTrace) {
    struct Case {
        int receiptPrn;
        bool asked, traced;
    };
    const Case cases[] = {{0, false, true}, {1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiptPrn);
        ReceiptPrn = c.receiptPrn;
        // Notices, printout and log would otherwise carry over from the first case and make the
        // second one pass or fail on old text.
        folder->notices.clear();
        QFile::remove(folder->path("lp0"));
        QFile::remove(ErrLogPath(QDate::currentDate()));
        TfmMain_O f;
        f.show();
        menuButton(f, "A001")->click();
        f.SpeedButton18->click();
        EXPECT_EQ(folder->notices.contains("영수증을 출력하시겠습니까?"), c.asked);
        // Printed either way; the receipt is the last job on LPT1.
        EXPECT_TRUE(folder->read("lp0").contains("\x1dk\x04Z01"));
        QFile log(ErrLogPath(QDate::currentDate()));
        // The log file is expected under both policies, even where the print trace is absent from
        // it.
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        EXPECT_EQ(text.contains("Printr-Start"), c.traced);
        EXPECT_EQ(text.contains("Printr-CashDrawer"), c.traced);
    }
}

TEST_F(SaleScreen, AFailedSaveLocksTheBillUntilTheRetryStoresIt) {
    TfmMain_O f;
    f.show();
    menuButton(f, "A001")->click();
    f.bill.memberNo = "10000001";  // the demo store's member
    // Makes every insert of a sale line fail inside the database, so that the save breaks partway
    // and not at its start.
    ASSERT_GE(StoreDb().execute("CREATE TRIGGER inject BEFORE INSERT ON W_WHSALE BEGIN "
                                "SELECT RAISE(ABORT, 'disk gone'); END"),
              0);
    f.SpeedButton18->click();
    EXPECT_FALSE(f.BitBtn1->isHidden());
    // No total row remains although the failure was in the lines table: the bill is stored whole
    // or not at all.
    EXPECT_EQ(count("W_WHSALETOTAL"), 0);
    EXPECT_EQ(count("MSG_DATA"), 1);
    // Editing is refused while the bill waits to be stored, and the cashier
    // is told how to store it.
    folder->notices.clear();
    f.SpeedButton7->click();
    EXPECT_EQ(f.LV->topLevelItemCount(), 1);
    EXPECT_EQ(folder->notices, QStringList{"결제완료 저장중입니다. 결제키로 다시 저장하십시요."});
    menuButton(f, "A002")->click();
    EXPECT_EQ(f.LV->topLevelItemCount(), 1);
    for (auto* k : f.keypad)
        if (k->property("hint") == "CLEAR") k->click();
    // CLEAR must not drop the member while the bill is locked, since the retry still has to write
    // the number to POINTCARD and the points to W_POINT.
    EXPECT_EQ(f.bill.memberNo, "10000001");

    // Nor can the screen be left with the key that closes dialogs.
    QApplication::setActiveWindow(&f);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.LV, &esc);
    EXPECT_TRUE(f.isVisible());

    StoreDb().execute("DROP TRIGGER inject");
    // The same payment key repeats the save. One total and one line afterwards show that the
    // failed attempt left nothing to be doubled.
    f.SpeedButton18->click();
    EXPECT_TRUE(f.BitBtn1->isHidden());
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    EXPECT_EQ(count("W_WHSALE"), 1);
    EXPECT_EQ(StoreDb().scalar("SELECT CASH FROM W_WHSALETOTAL").toDouble(), 9000);
    EXPECT_EQ(StoreDb().scalar("SELECT POINTCARD FROM W_WHSALETOTAL").toString(), "10000001");
    EXPECT_EQ(count("W_POINT"), 1);
}

TEST_F(SaleScreen, GroupButtonsAndKeypad) {
    TfmMain_O f;
    f.show();
    QList<QAbstractButton*> groups;
    // Group buttons are told from the others by a positive tag, a name without sbM, and a place
    // above y 72, where the menu buttons begin.
    for (auto* b : f.findChildren<QAbstractButton*>())
        if (b->property("tag").toInt() > 0 && !b->objectName().startsWith("sbM") && b->y() < 72)
            groups << b;
    EXPECT_EQ(groups.size(), 5);
    QAbstractButton* drinks = nullptr;
    for (auto* g : groups)
        if (g->property("tag").toInt() == 4) drinks = g;
    ASSERT_NE(drinks, nullptr);
    drinks->click();
    EXPECT_NE(menuButton(f, "E001"), nullptr);
    // findChildren also returns hidden widgets, so the buttons of the old group must really be
    // gone or reassigned, not just hidden.
    EXPECT_EQ(menuButton(f, "A001"), nullptr);

    for (auto* k : f.keypad)
        if (k->property("hint") == "3") k->click();
    for (auto* k : f.keypad)
        if (k->property("hint") == "10000") k->click();
    EXPECT_EQ(f.lCalc->text(), "30,000");
}

TEST_F(SaleScreen, APrinterErrorStillStartsTheNextBill) {
    // The directory does not exist, so the device file cannot be opened. The sale must still be
    // stored and the screen cleared; the cashier is told of the failed print by a notice.
    SetLptDevicePath(folder->path("no-such-dir/lp0"));
    TfmMain_O f;
    f.show();
    menuButton(f, "A001")->click();
    f.SpeedButton18->click();
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    EXPECT_EQ(f.LV->topLevelItemCount(), 0);
    EXPECT_TRUE(f.BitBtn1->isHidden());
    bool told = false;
    for (const QString& n : folder->notices)
        told |= n.startsWith("영수증(고객주문서)을 올바르게 출력하지 못하였습니다.");
    EXPECT_TRUE(told) << folder->notices.join('|').toStdString();
    // A further payment key stores nothing twice.
    f.SpeedButton18->click();
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
}

// NewBill clears what belongs to one bill, such as LoyaltyReceipt, but keeps SignedOnPad, which
// lasts as long as the form. With DBReconnected set it also turns DBName to lower case and resets
// the flag.
TEST_F(SaleScreen, NewBillAfterAReconnectAndFieldsThatLiveWithTheForm) {
    TfmMain_O f;
    f.show();
    f.SignedOnPad = true;
    f.RepeatSaleMode = false;
    DBReconnected = true;
    DBName = "Quorin";
    LoyaltyReceipt = QStringList{"old loyalty text"};
    f.NewBill();
    EXPECT_EQ(DBName, "quorin");
    EXPECT_FALSE(DBReconnected);
    EXPECT_TRUE(f.SignedOnPad);
    EXPECT_TRUE(LoyaltyReceipt.isEmpty());
    EXPECT_EQ(f.lCardNO->text(), "01000000");
}

// The picker opened by the hold key: the slot button is pressed once it shows.
namespace {
// Call this before the click that opens the picker: the zero timer fires once the picker's event
// loop runs. Slots count from 1 and rbS from 0, so slot 5 presses rbS[4].
void pressSlotWhenShown(int slot) {
    QTimer::singleShot(0, [slot] {
        auto* picker = qobject_cast<TfmSetMenu2*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->rbS[slot - 1]->click();
    });
}
}  // namespace

TEST_F(SaleScreen, HoldThenRecallBringsTheBillBack) {
    ScreenRights << "40013";
    TfmMain_O f;
    f.show();
    menuButton(f, "A001")->click();
    menuButton(f, "A001")->click();
    f.bill.selected = 0;
    f.bill.lCalc = "10";
    // 10 % of the first line is 900, so 18,000 becomes 17,100. The same sum after the recall shows
    // that the discount was held along with the lines.
    f.SpeedButton21->click();  // 10 % off the first line
    EXPECT_EQ(f.lAccept->text(), "17,100");
    const QString held = f.lBillNO->text();

    pressSlotWhenShown(5);
    f.SpeedButton9->click();
    EXPECT_EQ(count("W_TABLE_SUB"), 1);
    // Holding writes one W_TABLE_SUB row for the bill and one W_TABLE row per line; the recall
    // deletes both kinds.
    EXPECT_EQ(count("W_TABLE"), 2);
    EXPECT_EQ(f.LV->topLevelItemCount(), 0);
    EXPECT_EQ(f.lMsg->text(), "보류");

    menuButton(f, "A001")->click();  // a bill on the screen is dropped by the recall
    pressSlotWhenShown(5);
    // One key does both jobs: with slot 5 occupied it recalls the held bill, where before it
    // stored one.
    f.SpeedButton9->click();
    EXPECT_EQ(count("W_TABLE_SUB"), 0);
    EXPECT_EQ(count("W_TABLE"), 0);
    ASSERT_EQ(f.LV->topLevelItemCount(), 2);
    EXPECT_EQ(f.LV->topLevelItem(1)->text(0), "2");
    EXPECT_EQ(f.lAccept->text(), "17,100");
    // The number is drawn again; with no bill stored meanwhile it is the same.
    EXPECT_EQ(f.lBillNO->text(), held);
}

TEST_F(SaleScreen, NothingIsHeldOnceMoneyCameIn) {
    TfmMain_O f;
    f.show();
    menuButton(f, "A001")->click();
    f.bill.lCalc = "1000";
    // 1,000 is less than the 9,000 due, so the bill stays open with a payment on it, the state in
    // which holding is refused.
    f.SpeedButton18->click();  // part of the bill in cash
    f.SpeedButton9->click();
    EXPECT_EQ(folder->notices.last(), "계산내용이 있으면 보류할 수 없습니다.");
    EXPECT_EQ(count("W_TABLE_SUB"), 0);
}

TEST_F(SaleScreen, OwnCertificateThatCoversTheBillStoresIt) {
    ScreenRights << "40055";
    TfmMain_O f;
    f.show();
    menuButton(f, "A001")->click();
    menuButton(f, "A001")->click();
    f.bill.lCalc = "18000";
    // The certificate equals the total of two 9,000 lines, so nothing is left to pay and the bill
    // is stored without a cash key.
    f.SpeedButton19->click();
    EXPECT_EQ(count("W_WHSALETOTAL"), 1);
    EXPECT_EQ(count("W_GIFT"), 1);
    EXPECT_EQ(StoreDb().scalar("SELECT GNAME FROM W_GIFT").toString(), "자사상품권사용");
    EXPECT_EQ(f.LV->topLevelItemCount(), 0);
}
