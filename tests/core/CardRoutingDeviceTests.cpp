#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "core/CardRouting.h"

namespace {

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

// A socat pty pair: the program's port on one end, the "reader" on the other.
class PtyPair {
public:
    bool start() {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) return false;
        a = dir.filePath("a");
        b = dir.filePath("b");
        proc.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + a,
                           QStringLiteral("pty,raw,echo=0,link=") + b});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            if (QFile::exists(a) && QFile::exists(b)) return true;
            QThread::msleep(20);
        }
        return false;
    }
    ~PtyPair() {
        proc.terminate();
        proc.waitForFinished(2000);
    }
    QTemporaryDir dir;
    QString a, b;
    QProcess proc;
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

    billComm.close();
    ports.attachBillComm(nullptr);
    ASSERT_TRUE(reader.open(QIODevice::ReadWrite));
    ports.attachReader(&reader);
    peer.write(
        "\x02"
        "9410123412345678=2912101\x03");
    peer.flush();
    pump(300);
    EXPECT_EQ(credit.enters, 2);
}
