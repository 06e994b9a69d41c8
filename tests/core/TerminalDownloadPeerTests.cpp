// The settings dialog's terminal download for the VAN reached through the
// approval-link library, against the VAN host simulator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "DataTestSupport.h"
#include "approval_link/Draskel.h"
#include "core/forms/ENV.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalDownload.h"

namespace {

// Starts the simulator on a free port with the given scenario and points the
// library at it.
void startHost(QProcess& host, datatest::ProgramFolder& folder, const QByteArray& scenario) {
    folder.write("scenario.txt", scenario);
    host.start(QStringLiteral(QUORIN_BIN_DIR "/vanhost"),
               {"--port", "0", "--scenario", folder.path("scenario.txt"), "--port-file",
                folder.path("port")});
    ASSERT_TRUE(host.waitForStarted(10000));
    for (int i = 0; i < 200 && !QFile::exists(folder.path("port")); ++i) QThread::msleep(20);
    const int port = folder.read("port").trimmed().toInt();
    ASSERT_GT(port, 0);
    ASSERT_GT(SetServer("127.0.0.1", port), 0);
    SetTimeout(5);
}

TEST(TerminalDownloadPeer, SerialOrRefusalFromTheHost) {
    datatest::ProgramFolder folder;
    folder.write("scenario.txt",
                 "code=0000 at=130:NEWSERIAL-77\n"
                 "code=8012 at=85:REG-ERROR\n");
    QProcess host;
    host.start(QStringLiteral(QUORIN_BIN_DIR "/vanhost"),
               {"--port", "0", "--scenario", folder.path("scenario.txt"), "--port-file",
                folder.path("port")});
    ASSERT_TRUE(host.waitForStarted(10000));
    for (int i = 0; i < 200 && !QFile::exists(folder.path("port")); ++i) QThread::msleep(20);
    const int port = folder.read("port").trimmed().toInt();
    ASSERT_GT(port, 0);
    ASSERT_GT(SetServer("127.0.0.1", port), 0);
    SetTimeout(5);

    VanGB = 5;
    TermNO = "1001000001";
    regno = "123-45-67890";
    DownloadResult r = RunTerminalDownload("OLDSERIAL", "1001");
    EXPECT_FALSE(r.shown) << r.notice.toStdString();
    EXPECT_EQ(r.newSerial, "NEWSERIAL-77");

    r = RunTerminalDownload("OLDSERIAL", "1001");
    EXPECT_TRUE(r.shown);
    // The 40 bytes from position 86 also take in the host's own message.
    EXPECT_TRUE(r.notice.startsWith("REG-ERROR")) << r.notice.toStdString();
    EXPECT_TRUE(r.newSerial.isEmpty());

    host.terminate();
    host.waitForFinished(5000);
    // No host: the library's failure code is shown.
    r = RunTerminalDownload("OLDSERIAL", "1001");
    EXPECT_TRUE(r.notice.startsWith("카드사와의 통신오류,-2는 타임아웃 : -"))
        << r.notice.toStdString();
}

TEST(TerminalDownloadPeer, DialogTakesTheSerialEvenWhenBlank) {
    static int argc = 1;
    static char name[] = "terminal-download-peer-tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    datatest::ProgramFolder folder;
    QProcess host;
    // A "0000" answer whose serial field is blank, then one with a serial,
    // then a refusal.
    startHost(host, folder,
              "code=0000 at=130:\\s\\s\\s\\s\\s\\s\\s\\s\n"
              "code=0000 at=130:NEW-2\n"
              "code=8012 at=85:REG-ERROR\n");
    VanGB = 5;
    TermNO = "1001000001";
    regno = "123-45-67890";
    TfmENV env;
    env.Edit6->setText("OLDSERIAL");
    env.BitBtn2Click();
    EXPECT_EQ(env.Edit6->text(), "");
    env.BitBtn2Click();
    EXPECT_EQ(env.Edit6->text(), "NEW-2");
    env.BitBtn2Click();  // a refusal keeps what the box holds
    EXPECT_EQ(env.Edit6->text(), "NEW-2");
    EXPECT_TRUE(folder.notices.last().startsWith("REG-ERROR"));
    host.terminate();
    host.waitForFinished(5000);
}

}  // namespace
