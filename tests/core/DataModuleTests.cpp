// The data module: connection bookkeeping, the reconnect timer, the ports of
// OpenPorts (real ptys made with socat) and the start-up sequence.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/devices/DataModule.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "tests/support/PtyPair.h"

namespace {

// Each test runs against a real TDM, a throw-away program folder and the process-wide store
// connection. Tests write the ini file first, then call dm(), which builds the module on first
// use, and read the outcome from the session globals, the ports and the recorded notices. SetUp
// and TearDown keep the globals, the store and the folder from leaking into the next test.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::make_unique<datatest::ProgramFolder>();
        writeIni("");
    }
    void TearDown() override {
        // The module goes before the store closes, because a live TDM answers a close by starting
        // its reconnect timer. The folder goes last, since it holds the database file and the
        // notice recorder.
        m_dm.reset();
        StoreDb().close();
        m_folder.reset();
    }
    // Replaces the whole file, so settings from an earlier call are gone. The extra text continues
    // the [Quorin] section until it opens one of its own, such as [Ports].
    void writeIni(const QByteArray& extra) {
        m_folder->write("Quorin.ini",
                        "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\n" + extra);
    }
    // Built on demand, so a test can look at the globals or change the ini before the module
    // exists.
    TDM& dm() {
        if (!m_dm) m_dm = std::make_unique<TDM>();
        return *m_dm;
    }
    QStringList& notices() { return m_folder->notices; }
    // Names the same file each time, so a second call within a test is a reopen of the same store.
    bool openStore() {
        DbConfig c;
        c.database = m_folder->path("store.db");
        return StoreDb().open(c);
    }

    std::unique_ptr<datatest::ProgramFolder> m_folder;
    std::unique_ptr<TDM> m_dm;
};

TEST_F(DataModuleTest, DbNameTransitions) {
    EXPECT_EQ(DBName, "QUORIN");
    dm();
    ASSERT_TRUE(openStore());
    EXPECT_EQ(DBName, "Quorin");
    EXPECT_FALSE(FirstConnect);
    EXPECT_FALSE(DBReconnected);
    EXPECT_FALSE(dm().tConn->isActive());
    StoreDb().close();
    EXPECT_TRUE(dm().tConn->isActive());
    // The interval is in milliseconds: 30 minutes are 1,800,000.
    EXPECT_EQ(dm().tConn->interval(), 30 * 60 * 1000);
    ASSERT_TRUE(openStore());
    EXPECT_TRUE(DBReconnected);
    EXPECT_EQ(DBName, "Quorin");  // the next new bill makes it "quorin"
}

TEST_F(DataModuleTest, ReconnectTimer) {
    dm();
    ASSERT_TRUE(openStore());
    // A bill on the sale screen: nothing happens, even with the server gone.
    bool busy = true;
    // The hook captures busy by reference, so later assignments change its answer without
    // installing it again.
    dm().hooks.saleScreenBusy = [&] { return busy; };
    StoreDb().close();
    dm().tConnTimer();
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_FALSE(StoreDb().isOpen());
    // No bill: the failed check is reported and the connection reopened.
    busy = false;
    dm().tConnTimer();
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices()[0].startsWith("서버체크오류"));
    EXPECT_TRUE(StoreDb().isOpen());
    // A paid bill waiting to be stored does not hold the reconnect back.
    busy = true;
    // saleScreenBusy still answers true here; the waiting bill overrides it, and the timer acts as
    // it does with no bill.
    dm().hooks.billAwaitingSave = [] { return true; };
    StoreDb().close();
    notices().clear();
    dm().tConnTimer();
    EXPECT_EQ(notices().size(), 1);
    EXPECT_TRUE(StoreDb().isOpen());
    // A passing check does nothing more.
    notices().clear();
    dm().tConnTimer();
    EXPECT_TRUE(notices().isEmpty());
    // A reopen that fails is told in the program's words, not the driver's.
    DbConfig gone = StoreDb().config();
    // SQLite creates a missing file but not a missing folder, so this path cannot be opened. The
    // first notice is then the failed check and the second the failed reopen.
    gone.database = m_folder->path("no/such/folder/store.db");
    StoreDb().close();
    StoreDb().setConfig(gone);
    dm().tConnTimer();
    ASSERT_EQ(notices().size(), 2);
    EXPECT_EQ(notices()[1], "데이타베이스 접근할 수 없습니다.\r인터넷을 확인후 구동하십시요..");
}

TEST_F(DataModuleTest, LptPrinterAndStickyCutCommand) {
    writeIni("RECPRT=0\nRecPrnType=7\n");
    dm().OpenPorts(true);
    EXPECT_TRUE(PrintToLpt);
    EXPECT_TRUE(ReceiptPrinterOn);
    EXPECT_FALSE(dm().billComm->isOpen());
    // RECPRT=0 selects the LPT printer, so no COM port is opened for it, and printer type 7 sets
    // this cut command.
    EXPECT_EQ(CutCommand, "\x1biAP");
    EXPECT_EQ(RecPrnType, 7);
    writeIni("RECPRT=0\nRecPrnType=0\nDSPtype=3\ndspchangedate=1\n");
    dm().OpenPorts(false);
    EXPECT_EQ(RecPrnType, 0);
    EXPECT_EQ(CutCommand, "\x1biAP");  // never set back in this run
    EXPECT_EQ(DspType, 3);
    EXPECT_TRUE(DspChangeDate);
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(DataModuleTest, PortFailuresAreReportedAndTheScreenGoesOn) {
    // Nothing creates this path, so all three ports fail to open, each with its own notice.
    const QString missing = m_folder->path("no-such-device");
    writeIni(("RECPRT=3\nSerial=4\nDSP=5\n[Ports]\nCOM3=" + missing + "\nCOM4=" + missing +
              "\nCOM5=" + missing + "\n")
                 .toUtf8());
    int saleForms = 0;
    dm().hooks.saleDeviceForms = [&] { ++saleForms; };
    dm().OpenPorts(true);
    // The sale forms hook runs exactly once even though no port could be opened.
    EXPECT_EQ(saleForms, 1);
    const QString tail = "] 를 Open 할때 에러가 발생했습니다.\n\n\r장치 설정을 확인하세요.";
    EXPECT_EQ(notices(), (QStringList{"영수증포트[3" + tail, "시리얼장치포트[4" + tail,
                                      "고객표시장치포트[5" + tail}));
    EXPECT_FALSE(PrintToLpt);
    // Stays true although COM3 did not open, so this flag does not tell whether the port is
    // usable.
    EXPECT_TRUE(ReceiptPrinterOn);
}

TEST(ComPorts, DefaultAndConfiguredPaths) {
    datatest::ProgramFolder folder;
    // The key is in lower case to show that the lookup ignores case. Port 1 has no entry and falls
    // back to the system name, which counts from zero: COM1 is ttyS0.
    folder.write("Quorin.ini", "[Quorin]\n[Ports]\ncom21=/dev/ttyUSB0\n");
    EXPECT_EQ(TDM::ComPortPath(1), "/dev/ttyS0");
    EXPECT_EQ(TDM::ComPortPath(21), "/dev/ttyUSB0");
}

// A pty pair: the program opens one end as its COM port, the test talks on
// the other.
TEST_F(DataModuleTest, PortsOpenOnPtysAndDeliverBytes) {
    if (QStandardPaths::findExecutable("socat").isEmpty()) GTEST_SKIP() << "socat is not installed";
    testsupport::PtyPair printer;
    ASSERT_TRUE(printer.start(m_folder->path("")));
    QDir().mkpath(m_folder->path("r"));
    testsupport::PtyPair reader;
    ASSERT_TRUE(reader.start(m_folder->path("r")));
    writeIni(
        ("RECPRT=1\nSerial=2\n[Ports]\nCOM1=" + printer.a + "\nCOM2=" + reader.a + "\n").toUtf8());
    QByteArray got;
    // Connected before the ports open, so no byte can arrive unheard.
    QObject::connect(&dm(), &TDM::comReaderData, [&](const QByteArray& b) { got += b; });
    dm().OpenPorts(true);
    EXPECT_TRUE(notices().isEmpty()) << notices().join("|").toStdString();
    EXPECT_TRUE(dm().billComm->isOpen());
    EXPECT_TRUE(dm().comReader->isOpen());
    EXPECT_FALSE(PrintToLpt);

    QFile far(reader.b);
    // Unbuffered, so the write reaches the pty at once instead of waiting in QFile.
    ASSERT_TRUE(far.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // The literal is split after \x02 because a hex escape takes every hex digit that follows, and
    // the card number would become part of it.
    far.write(
        "\x02"
        "9410123456781234=2912\x03");
    // 23 bytes are expected: the start byte, 21 characters of track and the end byte. They may
    // come in several pieces and are delivered by the event loop, so it runs in 20 ms steps, for
    // about two seconds at most.
    for (int i = 0; i < 100 && got.size() < 23; ++i) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_EQ(got, QByteArray("\x02"
                              "9410123456781234=2912\x03"));

    // ClosePorts closes printer and display; the reader stays for the next screen.
    dm().ClosePorts();
    EXPECT_FALSE(dm().billComm->isOpen());
    EXPECT_TRUE(dm().comReader->isOpen());
    // The reader is still open from the first call, and opening the ports again neither reports an
    // error nor closes it.
    dm().OpenPorts(false);
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_TRUE(dm().comReader->isOpen());
}

// How the start ends is what the program's exit status reports: only a
// cashier who closes the login on a working store ends it without failing.
TEST_F(DataModuleTest, StartupEndsLoggedInClosedOrRefused) {
    using Start = TDM::Start;
    const QByteArray identity = "[Quorin]\nPosNo=01\ngmzno=1001\nCompCode=1000\nDBIP=127.0.0.1\n";
    // A store server where nothing listens.
    const QByteArray unreachable = identity + "DBEngine=postgres\nDBPort=1\n";
    struct Case {
        const char* name;
        QByteArray ini;
        bool loginFileOpen;  // a config/dblogin others may read
        bool loginAccepted;
        Start result;
        int logins;
    };
    const Case cases[] = {
        {"both empty", "[Quorin]\nPosNo=\ngmzno=\nCompCode=1000\nDBIP=127.0.0.1\n", false, true,
         Start::Refused, 0},
        {"terminal empty", "[Quorin]\nPosNo=\ngmzno=1001\nCompCode=1000\nDBIP=127.0.0.1\n", false,
         true, Start::LoggedIn, 1},
        {"store empty", "[Quorin]\nPosNo=01\ngmzno=\nCompCode=1000\nDBIP=127.0.0.1\n", false, true,
         Start::LoggedIn, 1},
        {"complete", identity, false, true, Start::LoggedIn, 1},
        {"login closed by the cashier", identity, false, false, Start::Closed, 1},
        {"login closed while the store cannot be reached", unreachable, false, false,
         Start::Refused, 1},
        {"a login file others may read", unreachable, true, true, Start::Refused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts as a new run of the program. AppPath is set after resetGlobals, which
        // would otherwise undo it.
        m_dm.reset();
        StoreDb().close();
        resetGlobals();
        notices().clear();
        AppPath = m_folder->path("");
        m_folder->write("Quorin.ini", c.ini);
        // The folder is shared by all cases, so a login file left by one would change the next.
        QFile::remove(m_folder->path("config/dblogin"));
        if (c.loginFileOpen) {
            m_folder->write("config/dblogin", "[Login]\nUser=kaldra\nPassword=secret\n");
            QFile::setPermissions(m_folder->path("config/dblogin"), QFileDevice::ReadOwner |
                                                                        QFileDevice::WriteOwner |
                                                                        QFileDevice::ReadOther);
        }
        int dialogs = 0, logins = 0;
        setTerminalSettingsDialog([&] { ++dialogs; });
        dm().hooks.login = [&](int tag) {
            EXPECT_EQ(tag, 0);
            ++logins;
            return c.loginAccepted;
        };
        EXPECT_EQ(dm().DataModuleCreate(), c.result);
        EXPECT_EQ(logins, c.logins);
        // "=\n" finds a key without a value: "PosNo=\n" matches, "PosNo=01\n" does not. One dialog
        // is expected even when both keys are empty.
        EXPECT_EQ(dialogs, c.ini.contains("=\n") ? 1 : 0);
        // The store is open after a refusal for missing settings too; only the cases with the
        // unreachable server leave it closed.
        EXPECT_EQ(StoreDb().isOpen(), !c.ini.contains("DBPort=1"));
        if (c.loginFileOpen) {
            ASSERT_EQ(notices().size(), 1) << "no connection is tried";
            EXPECT_TRUE(notices()[0].contains(m_folder->path("config/dblogin")));
        }
    }
    // The dialog hook is not part of the module and would outlive this test, still referring to a
    // counter of the finished loop.
    setTerminalSettingsDialog({});
}

}  // namespace
