// The serial receipt path over a real pty pair (socat): what the printer
// end receives for a drawer kick and a short receipt.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>

#include "core/devices/ReceiptPrinter.h"
#include "sale/SaleReceipt.h"
#include "tests/support/PtyPair.h"

namespace {

using testsupport::PtyPair;

// Builds the QCoreApplication on the first call and keeps it for the process. argc and argv are
// static because Qt holds on to them for as long as the application object lives.
QCoreApplication* app() {
    static int argc = 1;
    static char name[] = "sale-printer-device-tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = new QCoreApplication(argc, argv);
    return a;
}

}  // namespace

TEST(ReceiptPrinterDevice, SerialReceiptReachesThePrinterEnd) {
    app();
    PtyPair pty;
    if (!pty.start()) GTEST_SKIP() << "socat pty pair not available";
    QSerialPort billComm(pty.a), printer(pty.b);
    ASSERT_TRUE(billComm.open(QIODevice::ReadWrite)) << billComm.errorString().toStdString();
    ASSERT_TRUE(printer.open(QIODevice::ReadWrite)) << printer.errorString().toStdString();

    // A plain line gains LF; control lines and lines with LF go as they are.
    const PrintLines kick{DrawerKick()};
    // "A001" gains an LF and the lone "\n" stays as it is, so the wire carries "A001\n\n".
    const PrintLines receipt{QByteArray("\x1b@"), QByteArray("\x1b!\x08"), QByteArray("A001"),
                             QByteArray("\n"), QByteArray("\x1bi\n")};
    PrintLines reprint;
    QString error;
    ASSERT_TRUE(SendToPrinter(kick, false, &billComm, &error)) << error.toStdString();
    const QString failed = sale::PrintSaleReceipt(
        sale::ReceiptJobs{receipt, {}, {}}, 1,
        [&](const PrintLines& l, QString* e) { return SendToPrinter(l, false, &billComm, e); },
        reprint);
    EXPECT_TRUE(failed.isEmpty()) << failed.toStdString();
    EXPECT_EQ(reprint, receipt);

    // The length 5 is given because the kick holds a NUL, at which a plain literal would stop. The
    // text is split before "A001" because \x08 would otherwise swallow the A and the digits as
    // hex.
    const QByteArray want = QByteArray("\x1bp\x00\x0b\x0b", 5) + QByteArray(
                                                                     "\x1b@\x1b!\x08"
                                                                     "A001\n\n\x1bi\n");
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // Bytes arrive in pieces, so reading goes on until enough are there. After five seconds it
    // gives up, and the comparison then shows what is missing.
    while (got.size() < want.size() && t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        printer.waitForReadyRead(10);
        got += printer.readAll();
    }
    EXPECT_EQ(got.toHex(' ').toStdString(), want.toHex(' ').toStdString());
}
