/*
 * Sends card swipes as raw bytes through a pseudo-terminal pair and checks that each comes out as
 * one Enter on a fake credit form. CardRoutingPorts joins the serial ports and a real timer to
 * CardRouter, so the event loop has to run between a write and its check.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QThread>
#include <QTimer>

#include "core/devices/CardRouting.h"
#include "tests/support/PtyPair.h"

namespace {

using testsupport::PtyPair;

class FakeCredit : public CardRouteTarget {
public:
    Kind kind() const override { return Credit2; }
    QString formName() const override { return QStringLiteral("fmCredit2"); }
    bool approveEnabled() const override { return true; }
    QString edit1() const override { return Edit1; }
    void setEdit1(const QString& t) override { Edit1 = t; }
    void pressEnter() override { ++enters; }
    QString Edit1;
    int enters = 0;
};

void pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

}  // namespace

TEST(CardRoutingDevice, SwipesOnBothLinesReachTheApprovalDialog) {
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    PtyPair pty;
    if (!pty.start()) GTEST_SKIP() << "socat pty pair not available";

    QSerialPort billComm(pty.a), reader(pty.a);
    ASSERT_TRUE(billComm.open(QIODevice::ReadWrite)) << billComm.errorString().toStdString();
    QFile peer(pty.b);
    ASSERT_TRUE(peer.open(QIODevice::ReadWrite | QIODevice::Unbuffered));

    CardRouter router;
    FakeCredit credit;
    router.setActiveForm(&credit);
    CardRoutingPorts ports(router);
    ports.attachBillComm(&billComm);

    peer.write(";9410123412345678");
    peer.flush();
    pump(20);
    peer.write("=2912101?");
    peer.flush();
    pump(900);
    EXPECT_EQ(credit.enters, 1);
    EXPECT_EQ(credit.Edit1, "9410123412345678=2912101");
    EXPECT_FALSE(ports.tCredit()->isActive());

    // Both port objects name the same end of the pair, so the first is closed and detached before
    // the reader opens it; otherwise the two would compete for the bytes.
    billComm.close();
    ports.attachBillComm(nullptr);
    ASSERT_TRUE(reader.open(QIODevice::ReadWrite));
    ports.attachReader(&reader);
    // The STX stands in its own literal because \x takes in every hex digit after it, and a
    // following 9410 would become part of the escape.
    peer.write(
        "\x02"
        "9410123412345678=2912101\x03");
    peer.flush();
    pump(300);
    EXPECT_EQ(credit.enters, 2);
}
