// The serial OPOS line display on a pty (socat): the device name is found
// through the resolver, and the display end receives the command set.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>

#include "platform/LineDisplay.h"
#include "tests/support/PtyPair.h"

using namespace qplatform;

namespace {

// Reads until 150 ms pass with no new bytes; each arrival restarts the wait, so output that comes
// in several pieces is still returned whole.
QByteArray drain(QSerialPort& port) {
    QByteArray got;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 150)
        if (port.waitForReadyRead(10)) {
            got += port.readAll();
            quiet.restart();
        }
    return got;
}

}  // namespace

TEST(SerialLineDisplay, TwoLinesReachTheDisplayAndTheDeviceIsLetGo) {
    int argc = 1;
    char name[] = "line-display";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    testsupport::PtyPair pty;
    if (!pty.start()) GTEST_SKIP() << "socat pty pair not available";
    QSerialPort display(pty.b);
    ASSERT_TRUE(display.open(QIODevice::ReadWrite));

    // The resolver knows one name and gives an empty string for the rest, which is why opening
    // DefaultLineDisplay ends in OPOS_E_NOEXIST.
    SerialLineDisplay d(
        [&](const QString& device) { return device == "LIUST51" ? pty.a : QString(); });
    EXPECT_EQ(d.Open("DefaultLineDisplay"), OPOS_E_NOEXIST);
    // Order matters: a claim before a successful Open is refused as closed, and text before a
    // claim as not claimed.
    EXPECT_EQ(d.ClaimDevice(100), OPOS_E_CLOSED);
    ASSERT_EQ(d.Open("LIUST51"), OPOS_SUCCESS);
    EXPECT_EQ(d.ClearText(), OPOS_E_NOTCLAIMED);
    ASSERT_EQ(d.ClaimDevice(100), OPOS_SUCCESS);
    d.setDeviceEnabled(true);
    EXPECT_EQ(d.ClearText(), OPOS_SUCCESS);
    EXPECT_EQ(d.DisplayTextAt(0, 0, "A1", 0), OPOS_SUCCESS);
    EXPECT_EQ(d.DisplayTextAt(1, 4, "합계", 0), OPOS_SUCCESS);
    // Row 2 lies outside the two rows. The bytes expected below end with the text of row 1, so the
    // refused call must send nothing.
    EXPECT_EQ(d.DisplayTextAt(2, 0, "x", 0), OPOS_E_FAILURE);
    EXPECT_EQ(d.Close(), OPOS_SUCCESS);
    // Positions go out counted from 1 and column first: row 1, column 4 becomes 1f 24 05 02. The
    // Korean text follows in CP949, two bytes a character.
    EXPECT_EQ(drain(display).toHex(' ').toStdString(),
              "1b 40 0c 1f 24 01 01 41 31 1f 24 05 02 c7 d5 b0 e8");

    // Let go: another holder may take the port now.
    QSerialPort other(pty.a);
    // QSerialPort opens a port exclusively, so this would fail if Close had kept it.
    EXPECT_TRUE(other.open(QIODevice::ReadWrite)) << other.errorString().toStdString();
}
