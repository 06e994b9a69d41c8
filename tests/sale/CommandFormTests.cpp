// The small commands on the sale screen over a demo store on SQLite: the
// drawer's bytes, the reprint, the repeat sale, the sale history guard and
// the pole display after a card sale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "DataTestSupport.h"
#include "core/Money.h"
#include "core/StoreConnection.h"
#include "core/devices/ReceiptPrinter.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "sale/CardCommand.h"
#include "sale/CashReceiptCommand.h"
#include "sale/GiftTender.h"
#include "sale/MemberLookup.h"
#include "sale/forms/Main_O.h"
#include "tests/support/FormFixture.h"

namespace {

// Puts the sale screen on a demo store with a cashier logged in and the parallel printer
// redirected to a file. Tests press the form's real buttons, answer prompts through askNumber and
// dialog openers, and then look at the printer file, the notices and the stored tables.
class SaleCommands : public formtest::DemoStoreTest {
protected:
    void SetUp() override {
        formtest::DemoStoreTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before the folder is used below.
        if (HasFatalFailure()) return;
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        LoginID = "1001";
        LoginPwd = "1111";
        LoginName = "김계산";
        // MakeSiteFilters takes no arguments, so the company and store codes are put in the
        // globals before it runs.
        MakeSiteFilters();
        ScreenRights = QStringList{"40007", "40010", "40011", "40014", "40015", "90012"};
        useCashButton = true;
        PrintToLpt = true;
        AutoOpenDrawer = false;
        ReceiptPrn = 2;  // no receipt: the printer file holds only what a command sent
        RecColCnt = 42;
        RecBotCnt = 4;
        SetLptDevicePath(folder->path("lp0"));
    }
    void TearDown() override {
        // The device path outlives the fixture object; clearing it keeps later tests from printing
        // into this test's folder.
        SetLptDevicePath({});
        formtest::DemoStoreTest::TearDown();
    }
    // A missing file and an empty one both read as empty. A test that has to tell them apart
    // checks for the file itself.
    QByteArray printed() {
        QFile lpt(folder->path("lp0"));
        return lpt.open(QIODevice::ReadOnly) ? lpt.readAll() : QByteArray();
    }
    // Menu buttons are found by the item code in their hint property, because their object names
    // share only a prefix. An unknown code records a failure but does not stop the test.
    void ring(TfmMain_O& f, const QString& code) {
        for (auto* b : f.findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("sbM") && b->property("hint").toString() == code)
                return b->click();
        ADD_FAILURE() << "no menu button " << code.toStdString();
    }
};

}  // namespace

TEST_F(SaleCommands, DrawerSendsTheKickOnlyForTheLoginPassword) {
    useCashDrawPwd = true;
    TfmMain_O f;
    f.show();
    QString typed;
    // The lambda holds typed by reference, so assigning to it changes the answer to the next
    // prompt.
    f.askNumber = [&](bool) -> std::optional<QString> { return typed; };
    typed = "1234";
    f.SpeedButton23->click();
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_EQ(folder->notices.value(0), "입력하신 패스워드가 다릅니다.");
    typed = "1111";
    f.SpeedButton23->click();
    // PrintToLPT ends a lone control line with NUL and CR LF.
    EXPECT_EQ(printed().toHex(' ').toStdString(), "1b 70 00 0b 0b 00 0d 0a");
}

TEST_F(SaleCommands, ReprintSendsTheLastReceiptAndNothingBeforeIt) {
    TfmMain_O f;
    f.show();
    f.SpeedButton3->click();
    // The file must not even exist, which is stricter than finding it empty.
    EXPECT_FALSE(QFile::exists(folder->path("lp0"))) << "nothing printed yet: nothing to send";
    f.ReprintLines = {QByteArray("\x1b@"), QByteArray("Z0125031400001"), QByteArray("\x1bi\n")};
    f.SpeedButton3->click();
    EXPECT_TRUE(folder->notices.isEmpty());
    // The expected bytes come from LptBytes, so this checks which lines are sent and in what
    // order, not how line endings are formed.
    EXPECT_EQ(printed(), LptBytes(f.ReprintLines));
}

TEST_F(SaleCommands, RepeatSaleStoresTheBillThreeTimesWithItsOwnNumbers) {
    TfmMain_O f;
    f.show();
    // The number of repeats is asked for in clear text, so a masked prompt fails the test.
    f.askNumber = [](bool masked) -> std::optional<QString> {
        EXPECT_FALSE(masked);
        return QString("3");
    };
    ring(f, "A001");
    // The amount and number are read now because the bill is empty once the sales are stored.
    const std::int64_t due = f.bill.lAccept;
    ASSERT_GT(due, 0);
    const QString firstNo = f.bill.BillNo;
    f.SpeedButton4->click();
    EXPECT_FALSE(f.RepeatSaleMode);
    EXPECT_TRUE(f.bill.rows.isEmpty());
    auto& db = StoreDb();
    // One header is stored for each repeat, and the lines carry three different bill numbers. The
    // first bill keeps the number already on the screen, hence the lowest one must equal firstNo.
    // The whole amount is booked as cash.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM W_WHSALETOTAL").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT BILLNO) FROM W_WHSALE").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT MIN(BILLNO) FROM W_WHSALETOTAL").toString(), firstNo);
    EXPECT_EQ(db.scalar("SELECT SUM(CASH) FROM W_WHSALETOTAL").toLongLong(), 3 * due);
    EXPECT_EQ(db.scalar("SELECT SUM(CREDIT) FROM W_WHSALETOTAL").toLongLong(), 0);
}

TEST_F(SaleCommands, ApprovalsOnTheBillStopRepeatSaleAndSaleHistory) {
    bool historyOpened = false;
    // The opener refers to a local variable, so it has to be unregistered before the test ends.
    RegisterFormOpener("TfmSaleDel", [&](QWidget*) { historyOpened = true; });
    TfmMain_O f;
    f.show();
    f.askNumber = [](bool) -> std::optional<QString> { return QString("2"); };
    ring(f, "A001");
    // The approval is put on the bill by hand, so no card dialog is needed.
    sale::BillLine card;
    card.payment = true;
    card.name = "신용카드";
    card.cardApproval = sale::CardApproval{};
    card.cardApproval->amount = 1000;
    card.cardApproval->approvalNo = "12345678";
    f.bill.appendRow(card);
    f.bill.CardSeq = 1;
    f.bill.lCredit = 1000;

    f.SpeedButton4->click();
    // Reading a notice with value() gives an empty string when there is none, so a missing notice
    // fails the check and does not crash.
    EXPECT_EQ(folder->notices.value(0), sale::kRepeatRefused);
    EXPECT_EQ(f.bill.rows.size(), 2) << "the approval stays on the bill";
    f.SpeedButton24->click();
    EXPECT_EQ(folder->notices.value(1), "입력중 자료를 먼저 완료하십시요.");
    EXPECT_FALSE(historyOpened);
    EXPECT_EQ(f.bill.rows.size(), 2);
    EXPECT_EQ(StoreDb().scalar("SELECT COUNT(*) FROM W_WHSALETOTAL").toInt(), 0);

    // An empty bill opens the history and starts a new bill after it.
    f.NewBill();
    f.SpeedButton24->click();
    EXPECT_TRUE(historyOpened);
    RegisterFormOpener("TfmSaleDel", {});
}

namespace {

// The sale screen with its pole display written down instead of sent.
class PoleRecordingMain : public TfmMain_O {
public:
    QStringList pole;
    void showPoleLine(int line, const QString& text) override {
        pole << QString::number(line) + ":" + text;
    }
};

// A card dialog that approves what it is asked for.
sale::CardDialogResult approvedCard(const QString& amount) {
    sale::CardDialogResult r;
    r.modalResult = 1;
    r.approved = true;
    r.cardSeq = 1;
    sale::CardApproval a;
    a.approvalNo = "12345678";
    a.amount = wonOf(amount);
    a.cardNo = "9410123456789012";
    a.trs = "CB";
    a.months = "00";
    a.seq = 1;
    r.approvals = {a};
    return r;
}

// A card dialog the cashier ended with "카드반품" alone.
sale::CardDialogResult cardReturn(const QString& amount) {
    sale::CardDialogResult r = approvedCard(amount);
    r.modalResult = 6;
    r.approvals[0].trs = "DS";
    r.approvals[0].approvalNo = "30001234";
    r.approvals[0].seq = 2;
    return r;
}

}  // namespace

TEST_F(SaleCommands, AfterACardSaleThePoleEndsOnTheCardTotal) {
    DspUse = true;
    DspType = 1;
    sale::setCardDialogOpener([](const QString& amount, const QString&, int,
                                 const sale::CardDialogLimits&) { return approvedCard(amount); });
    PoleRecordingMain f;
    f.show();
    ring(f, "A001");
    // Drops what ringing up the item wrote, so that only the lines of the card sale are counted.
    f.pole.clear();
    f.SpeedButton17->click();
    // Put back before the checks, because a failing ASSERT leaves the test at once.
    sale::setCardDialogOpener({});
    EXPECT_EQ(StoreDb().scalar("SELECT SUM(CREDIT) FROM W_WHSALETOTAL").toLongLong(), 9000)
        << "the sale was stored";
    ASSERT_EQ(f.pole.size(), 4) << f.pole.join("|").toStdString();
    EXPECT_TRUE(f.pole[0].startsWith("1:Accept : ")) << "the save's lines come first";
    // Both lines are filled to 20 columns, the second with spaces only, so nothing of the save's
    // text stays visible under the card total.
    EXPECT_EQ(f.pole.mid(2), (QStringList{"1:Card : 9,000        ", "2:" + QString(20, ' ')}));
}

// 9,000 on the bill, 5,000 taken in one tender, then a card dialog that
// ends with a return only: the return would store the bill as paid back by
// card while the tender stays charged, so it is refused as the return key
// refuses it. Nothing is stored; the tender stays on the bill and is stored
// with it once the rest is paid.
TEST_F(SaleCommands, ACardReturnNeverDropsATenderTheBillHolds) {
    struct Case {
        const char* name;
        const char* column;  // where the stored bill keeps the tender
        std::function<void(TfmMain_O&)> take;
    };
    const Case cases[] = {
        {"card approval", "CREDIT", [](TfmMain_O& f) { f.SpeedButton17->click(); }},
        {"cash receipt", "CASH", [](TfmMain_O& f) { f.SpeedButton16->click(); }},
        {"own gift certificate", "GIFTAMT", [](TfmMain_O& f) { f.SpeedButton19->click(); }},
        {"other gift certificate", "GIFTAMT", [](TfmMain_O& f) { f.SpeedButton20->click(); }},
        {"points", "POINTAMT",
         [](TfmMain_O& f) {
             // An ASSERT inside a lambda only leaves the lambda; the check on lREcvAmt after the
             // call is what stops the test. Points need a member, so one is loaded first.
             ASSERT_TRUE(FillMemberPanel(StoreDb(), f.bill, "10000001", SiteWhere));
             f.SpeedButton22->click();
         }},
    };
    ScreenRights << "40016"
                 << "40055";
    sale::setCashDialogOpener([](const QString& amount, const QString&, int) {
        sale::CashDialogResult r;
        r.modalResult = 1;
        r.cashSeq = 1;
        sale::CashReceipt issued;
        issued.seq = issued.iseq = 1;
        issued.apprGb = "01";
        issued.approvalNo = "CR000001";
        issued.amount = wonOf(amount);
        issued.customerNo = "01012345678";
        issued.dateTime = "20261217101500";
        r.receipts = {issued};
        return r;
    });
    sale::setGiftDialogOpener(
        [](const QVector<sale::TGiftCode>&, std::int64_t, const QString&, int) {
            sale::GiftDialogResult r;
            r.ok = true;
            r.rows = {{"문화상품권", 1, 1, 5000, 5000, 0, 0}};
            return r;
        });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder->notices.clear();
        sale::CardDialogLimits told;
        int dialogs = 0;
        // Set anew for each case, since it refers to told and dialogs, which live for one pass of
        // the loop.
        sale::setCardDialogOpener(
            [&](const QString& amount, const QString&, int, const sale::CardDialogLimits& limits) {
                told = limits;
                // In the card case the first dialog takes the tender and the second attempts the
                // return. In the others the tender does not come from this dialog, so its first
                // call is already the return.
                return dialogs++ == 0 && QString(c.name) == "card approval" ? approvedCard(amount)
                                                                            : cardReturn(amount);
            });
        TfmMain_O f;
        f.show();
        ring(f, "A001");
        ASSERT_EQ(f.bill.lAccept, 9000);
        // The keypad amount limits the tender to part of the 9,000, which leaves 4,000 open.
        f.bill.lCalc = "5,000";
        c.take(f);
        ASSERT_EQ(f.bill.lREcvAmt, 5000) << folder->notices.join("|").toStdString();
        const int rowsHeld = int(f.bill.rows.size());

        f.SpeedButton17->click();
        // The dialog here returns a card return even though it was told to refuse one, so the
        // screen's own refusal is tested as well.
        EXPECT_TRUE(told.returnRefused) << "the dialog is told to refuse the return itself";
        EXPECT_EQ(folder->notices.value(folder->notices.size() - 1), sale::kReturnRefused);
        EXPECT_EQ(StoreDb().scalar("SELECT COUNT(*) FROM W_WHSALETOTAL").toInt(), 0);
        EXPECT_EQ(f.bill.rows.size(), rowsHeld);
        EXPECT_EQ(f.bill.lREcvAmt, 5000);
        EXPECT_EQ(f.bill.lSend2, 4000);

        // The rest in cash stores the bill with the tender it held.
        f.bill.lCalc = "4,000";
        f.SpeedButton18->click();
        auto header =
            StoreDb().exec("SELECT PANMEGB, ACCEPTAMT, CASH, CREDIT, GIFTAMT, POINTAMT, " +
                           QString(c.column) + " FROM W_WHSALETOTAL");
        ASSERT_TRUE(header.first()) << "the bill was stored";
        EXPECT_EQ(header.value(0).toString(), "판매");
        EXPECT_EQ(header.value(1).toLongLong(), 9000);
        std::int64_t tenders = 0;
        // Columns 2 to 5 are the four tender amounts, and together they must make up the 9000 of
        // the bill.
        for (int i = 2; i <= 5; ++i) tenders += header.value(i).toLongLong();
        EXPECT_EQ(tenders, 9000) << "the stored tenders add up to the bill";
        // At least 5000, not exactly: in the cash receipt case the closing 4,000 goes into the
        // same column and makes it 9000.
        EXPECT_GE(header.value(6).toLongLong(), 5000);
        // The cases share one store, so the tables are emptied for the next one, which again
        // expects no stored bill after the refusal.
        StoreDb().execute("DELETE FROM W_WHSALETOTAL");
        StoreDb().execute("DELETE FROM W_WHSALE");
        StoreDb().execute("DELETE FROM W_GIFT");
        StoreDb().execute("DELETE FROM W_POINT");
    }
    sale::setCardDialogOpener({});
    sale::setCashDialogOpener({});
    sale::setGiftDialogOpener({});
}
