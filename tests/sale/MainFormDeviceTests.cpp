// The sale screen printing to a serial receipt printer on a pty (socat):
// the receipt policy and the drawer setting decide what the printer end
// receives after a plain cash sale, in order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSerialPort>

#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/devices/DataModule.h"
#include "core/devices/ReceiptPrinter.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "sale/forms/Main_O.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PtyPair.h"

namespace {

using testsupport::PtyPair;

using formtest::app;
using formtest::drain;

}  // namespace

// Each case sets the two globals, opens a new form, sells one A001 for exact cash and compares the
// raw bytes at the far end of the pty. Without a pty pair the test skips before it touches the
// store.
TEST(SaleScreenPrinter, ReceiptPolicyAndDrawerOnTheSerialPrinter) {
    app();
    datatest::ProgramFolder folder;
    PtyPair pty;
    if (!pty.start(folder.path("."))) GTEST_SKIP() << "socat pty pair not available";
    ASSERT_NO_FATAL_FAILURE(formtest::openStore(folder));
    CompCode = "1000";
    gmzno = "1001";
    PosNo = "01";
    LoginID = "1001";
    LoginName = "김계산";
    MakeSiteFilters();
    ScreenRights = QStringList{"40007", "40011", "40015"};
    useCashButton = true;
    // False sends the print jobs to the serial port in dm.billComm; the LPT path is not used here.
    PrintToLpt = false;
    RecColCnt = 42;
    RecBotCnt = 4;

    TDM dm;
    dm.billComm->setPortName(pty.a);
    // Both ends must be open before the first sale: the screen writes to pty.a and the test reads
    // the same bytes from pty.b.
    ASSERT_TRUE(dm.billComm->open(QIODevice::ReadWrite))
        << dm.billComm->errorString().toStdString();
    QSerialPort printer(pty.b);
    ASSERT_TRUE(printer.open(QIODevice::ReadWrite)) << printer.errorString().toStdString();

    // A plain cash sale: PayKind "현금" with cash above 0.
    struct Case {
        int receiptPrn;
        bool autoOpenDrawer;
        bool kick, receipt;
    };
    const Case cases[] = {
        {0, true, true, true},    {0, false, false, true},  {1, true, false, true},
        {2, true, true, false},   {2, false, false, false}, {3, true, true, false},
        {3, false, false, false}, {4, true, true, true},    {5, true, true, false},
    };
    // The length is given because the third byte is NUL; without it the array would end after ESC
    // p and the comparison would miss three bytes.
    const QByteArray kick("\x1bp\x00\x0b\x0b", 5);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ReceiptPrn " << k.receiptPrn << " AutoOpenDrawer " << k.autoOpenDrawer);
        ReceiptPrn = k.receiptPrn;
        AutoOpenDrawer = k.autoOpenDrawer;
        // Throws away what an earlier case left in the pty, so that got holds the bytes of this
        // sale alone.
        drain(printer);
        TfmMain_O f;
        f.show();
        QAbstractButton* item = nullptr;
        for (auto* b : f.findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("sbM") && b->property("hint") == "A001") item = b;
        ASSERT_NE(item, nullptr);
        item->click();
        f.SpeedButton18->click();
        ASSERT_TRUE(f.BitBtn1->isHidden());

        const QByteArray got = drain(printer);
        // Order matters: the kick comes before the receipt. Policy 0 with the drawer on wants
        // both, while policy 1 with the same drawer setting wants the receipt without a kick.
        QByteArray want = k.kick ? kick : QByteArray();
        if (k.receipt) {
            // A fatal check, because first() and last() below must not be called on an empty list.
            ASSERT_FALSE(f.ReprintLines.isEmpty());
            EXPECT_EQ(f.ReprintLines.first(), QByteArray("\x1b@"));
            EXPECT_EQ(f.ReprintLines.last(), QByteArray("\x1bi\n"));
            want += SerialBytes(f.ReprintLines);
        } else {
            EXPECT_TRUE(f.ReprintLines.isEmpty());
        }
        // Compared as hex text so that a mismatch shows readable control bytes.
        EXPECT_EQ(got.toHex(' ').toStdString(), want.toHex(' ').toStdString());
    }
    StoreDb().close();
}
