// The sale screen drives a pole display on a pty (socat): an item rung up
// clears the display and writes the item and the total, byte for byte.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSerialPort>

#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/devices/DataModule.h"
#include "core/forms/FormUtil.h"
#include "core/session/Globals.h"
#include "sale/forms/Main_O.h"
#include "tests/support/FormFixture.h"
#include "tests/support/PtyPair.h"

namespace {

using formtest::app;
using formtest::drain;

}  // namespace

// The program writes to one end of the pty pair while the test reads the other, so the real serial
// path is used. Without socat the test is skipped, not failed.
TEST(SaleScreenPole, AnItemRungUpReachesTheTwoLineDisplay) {
    app();
    datatest::ProgramFolder folder;
    testsupport::PtyPair pty;
    if (!pty.start(folder.path("."))) GTEST_SKIP() << "socat pty pair not available";
    // openStore can fail inside its own function, and this wrapper makes such a failure stop the
    // test too.
    ASSERT_NO_FATAL_FAILURE(formtest::openStore(folder));
    CompCode = "1000";
    gmzno = "1001";
    PosNo = "01";
    LoginID = "1001";
    MakeSiteFilters();
    ScreenRights = QStringList{"40007"};
    DspUse = true;
    DspType = 1;

    TDM dm;
    dm.DspComm->setPortName(pty.a);
    ASSERT_TRUE(dm.DspComm->open(QIODevice::ReadWrite));
    QSerialPort pole(pty.b);
    ASSERT_TRUE(pole.open(QIODevice::ReadWrite));
    {
        // The form lives in an inner block so that it is gone before the store is closed and the
        // serial ports are destroyed.
        TfmMain_O f;
        f.show();
        // Throws away what the screen writes on opening, since the comparison below allows no
        // extra bytes.
        drain(pole);
        QAbstractButton* item = nullptr;
        for (auto* b : f.findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("sbM") && b->property("hint") == "A001") item = b;
        ASSERT_NE(item, nullptr);
        item->click();
        // Model 1: both lines cleared (cursor, CAN), then each line at its
        // cursor with ESC DC2 after it.
        const QByteArray want = QByteArray::fromHex(
                                    "1b6c010118"
                                    "1b6c010218") +
                                QByteArray::fromHex("1b6c0101") + "Stock :        9,000" +
                                QByteArray::fromHex("1b12") + QByteArray::fromHex("1b6c0102") +
                                "Total :        9,000" + QByteArray::fromHex("1b12");
        // Each text line fills 20 columns, with the label on the left and the amount on the right.
        // Comparing as hex keeps the control bytes readable in a failure.
        EXPECT_EQ(drain(pole).toHex(' ').toStdString(), want.toHex(' ').toStdString());
    }
    StoreDb().close();
}

TEST(SaleScreenPrinterCommands, DrawerAndReprintOnTheSerialPrinter) {
    app();
    datatest::ProgramFolder folder;
    testsupport::PtyPair pty;
    if (!pty.start(folder.path("."))) GTEST_SKIP() << "socat pty pair not available";
    ASSERT_NO_FATAL_FAILURE(formtest::openStore(folder, false));
    CompCode = "1000";
    gmzno = "1001";
    PosNo = "01";
    LoginID = "1001";
    LoginPwd = "1111";
    MakeSiteFilters();
    ScreenRights = QStringList{"40007", "40010"};
    // Sends printer output to billComm instead of the parallel device.
    PrintToLpt = false;
    useCashDrawPwd = true;

    TDM dm;
    dm.billComm->setPortName(pty.a);
    ASSERT_TRUE(dm.billComm->open(QIODevice::ReadWrite));
    QSerialPort printer(pty.b);
    ASSERT_TRUE(printer.open(QIODevice::ReadWrite));
    {
        TfmMain_O f;
        f.show();
        drain(printer);
        f.askNumber = [](bool) -> std::optional<QString> { return QString("1111"); };
        f.SpeedButton23->click();
        // Over the serial port the drawer command goes out as its bare five bytes, without the NUL
        // and CR LF that the parallel port adds.
        EXPECT_EQ(drain(printer).toHex(' ').toStdString(), "1b 70 00 0b 0b");
        // Now the password is wrong, and not a single byte may reach the printer.
        f.askNumber = [](bool) -> std::optional<QString> { return QString("0000"); };
        f.SpeedButton23->click();
        EXPECT_TRUE(drain(printer).isEmpty());

        // Plain lines gain LF; lines with control bytes go as they are.
        f.ReprintLines = {QByteArray("\x1b@"), QByteArray("Z012403150001"),
                          QByteArray("\x1d!\x11합계"), QByteArray("끝\n"), QByteArray("\x1bi\n")};
        // Of these five lines only the bill number gains an LF. The line that already ends in one
        // does not get a second, and those with control bytes are sent unchanged.
        f.SpeedButton3->click();
        EXPECT_EQ(drain(printer), QByteArray("\x1b@Z012403150001\n\x1d!\x11합계끝\n\x1bi\n"));
    }
    StoreDb().close();
}
