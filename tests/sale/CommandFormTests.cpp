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
#include "sale/forms/Main_O.h"
#include "tests/support/FormFixture.h"

namespace {

class SaleCommands : public formtest::DemoStoreTest {
protected:
    void SetUp() override {
        formtest::DemoStoreTest::SetUp();
        if (HasFatalFailure()) return;
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        LoginID = "1001";
        LoginPwd = "1111";
        LoginName = "김계산";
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
        SetLptDevicePath({});
        formtest::DemoStoreTest::TearDown();
    }
    QByteArray printed() {
        QFile lpt(folder->path("lp0"));
        return lpt.open(QIODevice::ReadOnly) ? lpt.readAll() : QByteArray();
    }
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
    EXPECT_FALSE(QFile::exists(folder->path("lp0"))) << "nothing printed yet: nothing to send";
    f.ReprintLines = {QByteArray("\x1b@"), QByteArray("Z0125031400001"), QByteArray("\x1bi\n")};
    f.SpeedButton3->click();
    EXPECT_TRUE(folder->notices.isEmpty());
    EXPECT_EQ(printed(), LptBytes(f.ReprintLines));
}

TEST_F(SaleCommands, RepeatSaleStoresTheBillThreeTimesWithItsOwnNumbers) {
    TfmMain_O f;
    f.show();
    f.askNumber = [](bool masked) -> std::optional<QString> {
        EXPECT_FALSE(masked);
        return QString("3");
    };
    ring(f, "A001");
    const std::int64_t due = f.bill.lAccept;
    ASSERT_GT(due, 0);
    const QString firstNo = f.bill.BillNo;
    f.SpeedButton4->click();
    EXPECT_FALSE(f.RepeatSaleMode);
    EXPECT_TRUE(f.bill.rows.isEmpty());
    auto& db = StoreDb();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM W_WHSALETOTAL").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(DISTINCT BILLNO) FROM W_WHSALE").toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT MIN(BILLNO) FROM W_WHSALETOTAL").toString(), firstNo);
    EXPECT_EQ(db.scalar("SELECT SUM(CASH) FROM W_WHSALETOTAL").toLongLong(), 3 * due);
    EXPECT_EQ(db.scalar("SELECT SUM(CREDIT) FROM W_WHSALETOTAL").toLongLong(), 0);
}

TEST_F(SaleCommands, ApprovalsOnTheBillStopRepeatSaleAndSaleHistory) {
    bool historyOpened = false;
    RegisterFormOpener("TfmSaleDel", [&](QWidget*) { historyOpened = true; });
    TfmMain_O f;
    f.show();
    f.askNumber = [](bool) -> std::optional<QString> { return QString("2"); };
    ring(f, "A001");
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

}  // namespace

TEST_F(SaleCommands, AfterACardSaleThePoleEndsOnTheCardTotal) {
    DspUse = true;
    DspType = 1;
    sale::setCardDialogOpener([](const QString& amount, const QString&, int) {
        sale::CardDialogResult r;
        r.modalResult = 1;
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
    });
    PoleRecordingMain f;
    f.show();
    ring(f, "A001");
    f.pole.clear();
    f.SpeedButton17->click();
    sale::setCardDialogOpener({});
    EXPECT_EQ(StoreDb().scalar("SELECT SUM(CREDIT) FROM W_WHSALETOTAL").toLongLong(), 9000)
        << "the sale was stored";
    ASSERT_EQ(f.pole.size(), 4) << f.pole.join("|").toStdString();
    EXPECT_TRUE(f.pole[0].startsWith("1:Accept : ")) << "the save's lines come first";
    EXPECT_EQ(f.pole.mid(2), (QStringList{"1:Card : 9,000        ", "2:" + QString(20, ' ')}));
}
