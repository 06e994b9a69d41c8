// Quorin.ini into the terminal globals: defaults, case-blind keys, sticky
// flags, derived widths, the settings dialog while identity is missing,
// refused identity codes, and the writers.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "DataTestSupport.h"
#include "core/StoreConnection.h"
#include "core/settings/TerminalSettings.h"
#include "platform/ProfileFile.h"

namespace {

using datatest::ProgramFolder;

// The text ends inside the [Quorin] section, so whatever load() appends joins that section unless
// it opens one of its own. All four identity keys are filled, which keeps the dialog from running
// in tests that are about something else.
const QByteArray kIdentity =
    "[Quorin]\r\nPosNo=01\r\nCompCode=1000\r\ngmzno=1001\r\nDBIP=127.0.0.1\r\n";

// Stands in for the settings dialog with a counter, so a test can tell whether the loader asked
// for it. The settings land in globals that outlive a load, so a test that loads repeatedly calls
// resetGlobals() wherever an earlier value could show through.
class TerminalSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setTerminalSettingsDialog([this] { ++dialogShown; });
    }
    // The installed callback captures this fixture. Clearing it here keeps a later load in the
    // same process from counting on a destroyed object.
    void TearDown() override { setTerminalSettingsDialog({}); }
    // Writes Quorin.ini anew with the complete identity first. Keys of an earlier load are gone
    // from the file, and only the globals can carry something over.
    void load(const QByteArray& extra) {
        folder.write("Quorin.ini", kIdentity + extra);
        LoadTerminalSettings();
    }
    ProgramFolder folder;
    int dialogShown = 0;
};

TEST_F(TerminalSettingsTest, AFreshInstallationCreatesTheFileAndAsksForTheIdentity) {
    LoadTerminalSettings();
    EXPECT_EQ(AppPath, folder.path(QString()));
    EXPECT_EQ(dialogShown, 1);
    ProfileFile ini(folder.path("Quorin.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.keys("Quorin"), (QStringList{"PosNo", "CompCode", "gmzno", "DBIP"}));
    // The fallback "x" tells a key that is present but empty from one that is absent: an absent
    // key would come back as "x".
    for (const QString& key : ini.keys("Quorin"))
        EXPECT_EQ(ini.readString("Quorin", key, "x"), "") << key.toStdString();
    EXPECT_TRUE(PosNo.isEmpty());
}

TEST_F(TerminalSettingsTest, TheDialogRunsWhileAnyIdentityKeyIsEmptyAndItsSaveIsReadBack) {
    folder.write("Quorin.ini", "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\n");
    // Replaces the fixture's callback, so it has to count for itself. It saves the one missing
    // key, and the loader must read the file again after the dialog returns for DBIP to hold the
    // new value within the same call.
    setTerminalSettingsDialog([this] {
        ++dialogShown;
        ASSERT_TRUE(WriteTerminalSetting("DBIP", "10.0.0.5"));
    });
    LoadTerminalSettings();
    EXPECT_EQ(dialogShown, 1);
    EXPECT_EQ(DBIP, "10.0.0.5");
    LoadTerminalSettings();
    EXPECT_EQ(dialogShown, 1) << "complete identity: no dialog";
}

TEST_F(TerminalSettingsTest, AbsentKeysTakeTheirDefaults) {
    load("");
    EXPECT_EQ(dialogShown, 0);
    EXPECT_EQ(PosNo, "01");
    EXPECT_EQ(CompCode, "1000");
    EXPECT_EQ(gmzno, "1001");
    EXPECT_EQ(RECPRT, 0);
    EXPECT_TRUE(PrintToLpt);
    EXPECT_TRUE(AutoOpenDrawer);
    EXPECT_TRUE(CreditPrn1);
    EXPECT_FALSE(CreditPrn2ST);
    EXPECT_EQ(RecColCnt, 42);
    EXPECT_EQ(RecBotCnt, 4);
    EXPECT_EQ(DspLen, "9");
    EXPECT_EQ(CashSlipCnt, 2);
    EXPECT_EQ(TorviSignModel, "TVS-9000");
    // The line widths derive from RecColCnt. The default 42 gives LineLen 20, blanks of 20 and
    // rules of 22; the 48 used in a later test gives 26, 26 and 28. Blanks match LineLen, and both
    // rules are two characters longer.
    EXPECT_EQ(LineLen, 20);
    EXPECT_EQ(LineDash, QString(22, '-'));
    EXPECT_EQ(LineBlank, QString(20, ' '));
    EXPECT_EQ(LineDouble, QString(22, '='));
    EXPECT_EQ(DualDisplayFile.size(), 10);
}

TEST_F(TerminalSettingsTest, TheStoreServerEncryptionIsOneOfTheKnownModes) {
    struct Case {
        const char* value;
        const char* mode;
    } cases[] = {{"", ""},
                 {"require", "require"},
                 {" Verify-Full ", "verify-full"},
                 {"disable", "disable"},
                 // An unknown word (or one carrying another option) still encrypts.
                 {"yes", "require"},
                 {"disable sslrootcert=/tmp/x", "require"}};
    // The globals are not reset between cases, so each load has to replace the mode the previous
    // one left. Capitals and surrounding blanks do not matter: " Verify-Full " becomes
    // "verify-full".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        load(QByteArray("DBEngine=postgres\r\nDBSSLMode=") + c.value + "\r\n");
        EXPECT_EQ(DBSSLMode, c.mode);
        // The connection settings are built from the globals, so the normalized mode has to arrive
        // there too, not just in DBSSLMode.
        EXPECT_EQ(StoreDbConfig().sslMode, c.mode);
    }
}

TEST_F(TerminalSettingsTest, KeysMatchWithoutCaseAndNonNumbersGiveTheDefault) {
    load(
        "recprt=3\r\nDSPTYPE=6\r\nCreditPrn2st=1\r\nautoopendrawer=0\r\nCreditPrn1="
        "junk\r\nRecBotCnt=abc\r\n"
        "RecColCnt=48\r\nSIGNPADNO=2\r\n");
    // The file spells this key in lower case. A RECPRT of 3 also turns PrintToLpt off, which is on
    // at the default 0.
    EXPECT_EQ(RECPRT, 3);
    EXPECT_FALSE(PrintToLpt);
    EXPECT_EQ(DspType, 6);
    EXPECT_TRUE(CreditPrn2ST);
    EXPECT_EQ(CashSlipCnt, 3) << "the submission copy adds a cash-receipt slip";
    EXPECT_FALSE(AutoOpenDrawer);
    EXPECT_TRUE(CreditPrn1) << "a non-number keeps the default True";
    EXPECT_EQ(RecBotCnt, 4);
    EXPECT_EQ(LineLen, 26);
    EXPECT_EQ(LineDash, QString(28, '-'));
    EXPECT_EQ(LineBlank, QString(26, ' '));
    EXPECT_EQ(LineDouble, QString(28, '='));
    EXPECT_TRUE(SignPadUse);
}

TEST_F(TerminalSettingsTest, PadModelDisplayAndPadFlagsFollowTheirRules) {
    struct Case {
        const char* value;
        const char* model;
    };
    // A number without a model, such as 3, gives an empty model name. A non-number such as "x"
    // first falls back to the default 0 and so gives the model of 0.
    const Case cases[] = {
        {"0", "TVS-9000"}, {"1", "TVS-9010"}, {"2", "TVS-9020"}, {"3", ""}, {"x", "TVS-9000"}};
    for (const Case& c : cases) {
        resetGlobals();
        load(QByteArray("TorviSignStr=") + c.value + "\r\n");
        EXPECT_EQ(TorviSignModel, c.model) << c.value;
    }

    resetGlobals();
    load("DSP=2\r\nSignPadNO=3\r\n");
    EXPECT_TRUE(DspUse);
    EXPECT_TRUE(SignPadUse);
    // The reload only sets these flags, never clears them: SignPadNO itself drops to 0 while
    // SignPadUse stays true. Within a process it takes resetGlobals() to switch them off.
    load("DSP=0\r\nSignPadNO=0\r\n");
    EXPECT_TRUE(DspUse) << "sticky until the next start";
    EXPECT_TRUE(SignPadUse) << "sticky until the next start";
    EXPECT_EQ(SignPadNO, 0);
}

// The keys count from 1 and the list from 0, so DualDisplayFile1 fills entry 0 and
// DualDisplayFile10 fills entry 9. Without useDualMonitor the same keys leave the list blank.
TEST_F(TerminalSettingsTest, DualMonitorFilesAreReadOnlyWhenTheMonitorIsOn) {
    load("DualDisplayFile1=ad1.swf\r\nDualDisplayFile10=ad10.avi\r\n");
    EXPECT_EQ(DualDisplayFile[0], "");
    load("useDualMonitor=1\r\nDualDisplayFile1=ad1.swf\r\nDualDisplayFile10=ad10.avi\r\n");
    EXPECT_TRUE(DualMonitorOn);
    EXPECT_EQ(DualDisplayFile[0], "ad1.swf");
    EXPECT_EQ(DualDisplayFile[9], "ad10.avi");
}

TEST_F(TerminalSettingsTest, TheSmartroSectionIsRead) {
    load("[SMARTRO]\r\nWindex=07\r\nwkey=ABCDEF\r\n");
    EXPECT_EQ(Windex, "07");
    EXPECT_EQ(Wkey, "ABCDEF");
}

TEST_F(TerminalSettingsTest, GarbledFilesGiveDefaultsAndTheDialog) {
    QByteArray junk;
    // 131 is odd, so the sequence runs through all 256 byte values before repeating. The junk
    // therefore holds NULs, line breaks and invalid UTF-8, and it is the same on each run, so a
    // failure can be repeated.
    for (int i = 0; i < 2000; ++i) junk.append(char((i * 131 + 7) % 256));
    // The second file has a key without "=", a number too large for 32 bits, a lone minus sign and
    // a very long line. The third has numbers that parse well but lie outside the accepted range.
    // None has a complete identity, hence one dialog each.
    const QByteArray files[] = {
        junk,
        QByteArray("[Quorin]\nPosNo\nRecColCnt=999999999999\nRECPRT=-\n") + QByteArray(50000, '='),
        QByteArray("[Quorin]\nRecColCnt=2147483647\nRecBotCnt=-5\nPosNo=01\n"),
    };
    for (const QByteArray& bytes : files) {
        resetGlobals();
        dialogShown = 0;
        folder.write("Quorin.ini", bytes);
        LoadTerminalSettings();
        EXPECT_EQ(dialogShown, 1);
        EXPECT_EQ(RECPRT, 0);
        EXPECT_EQ(RecColCnt, 42) << "widths out of any receipt's range keep the default";
        EXPECT_EQ(RecBotCnt, 4);
        EXPECT_EQ(LineLen, 20);
    }
}

TEST_F(TerminalSettingsTest, IdentityCodesThatAreNotPlainAreRefusedAndNeverReachAFilter) {
    struct Case {
        const char* key;
        const char* value;
    };
    // Besides quotes, blanks and other scripts, the table goes one character past the limits: six
    // for PosNo, where five fit, and eleven for CompCode, where ten fit.
    const Case cases[] = {
        {"CompCode", "10' OR '1'='1"},
        {"gmzno", "1001;DROP"},
        {"PosNo", "0 1"},
        {"PosNo", "123456"},
        {"CompCode", "ABCDEFGHIJK"},
        {"gmzno", "한식"},
        {"DBIP", "db host"},
        {"DBIP", "h'x"},
    };
    for (const Case& c : cases) {
        resetGlobals();
        dialogShown = 0;
        folder.notices.clear();
        // Starts from a complete valid identity and then overwrites a single key, so the dialog
        // and the notice can only come from that value. Notices pile up in the folder, which is
        // why they are cleared for each case.
        ProfileFile ini(folder.path("Quorin.ini"));
        ini.writeString("Quorin", "PosNo", "01");
        ini.writeString("Quorin", "CompCode", "1000");
        ini.writeString("Quorin", "gmzno", "1001");
        ini.writeString("Quorin", "DBIP", "127.0.0.1");
        ini.writeString("Quorin", c.key, c.value);
        ASSERT_TRUE(ini.save());
        LoadTerminalSettings();
        EXPECT_EQ(dialogShown, 1) << c.key << "=" << c.value;
        EXPECT_FALSE(folder.notices.isEmpty()) << c.value;
        // The filters put the codes between single quotes in SQL text, where a quote inside a code
        // would end the literal early. They are built after the refusal to show that the refused
        // text is not left in the globals.
        MakeSiteFilters();
        EXPECT_FALSE(PosWhere.contains(QString::fromUtf8(c.value))) << PosWhere.toStdString();
    }
}

// The limits are inclusive, and an empty code is not plain. A check resting on Qt's Unicode-wide
// letter and digit tests would let the full-width letter and the Arabic digit through, so the
// accepted characters have to be limited to ASCII.
TEST_F(TerminalSettingsTest, CodesAtTheColumnWidthsAreAccepted) {
    EXPECT_TRUE(IsPlainCode("ABCDEFGHIJ", kCompCodeMax));
    EXPECT_TRUE(IsPlainCode("st-01_A", kGmznoMax));
    EXPECT_TRUE(IsPlainCode("12345", kPosNoMax));
    EXPECT_FALSE(IsPlainCode("", kPosNoMax));
    EXPECT_TRUE(IsPlainHost("fe80::1"));
    EXPECT_TRUE(IsPlainHost("db-1.store.example"));
    // Letters and digits of other scripts or widths are not plain.
    EXPECT_FALSE(IsPlainCode(QStringLiteral("Ａ1"), kPosNoMax));
    EXPECT_FALSE(IsPlainCode(QStringLiteral("1٣"), kPosNoMax));
    EXPECT_FALSE(IsPlainHost("db/1"));
}

TEST_F(TerminalSettingsTest, TheWritersRefuseABadCodeWholeAndKeepOtherKeys) {
    load("RECPRT=2\r\n; kept comment\r\n");
    QString refusal;
    // The valid DSP stands before the bad gmzno, so the writer must check the whole list before it
    // writes the first key.
    EXPECT_FALSE(WriteTerminalSettings({{"DSP", "3"}, {"gmzno", "x'y"}}, &refusal));
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(ReadTerminalInteger("DSP", -1), -1) << "nothing of a refused save is written";

    // refusal still holds the text of the failed save, so finding it empty afterwards proves that
    // a successful save clears it.
    EXPECT_TRUE(WriteTerminalSettings({{"DSP", "3"}, {"gmzno", "2002"}, {"SaveLoginID", "1001"}},
                                      &refusal));
    EXPECT_TRUE(refusal.isEmpty());
    EXPECT_EQ(ReadTerminalInteger("dsp", -1), 3);
    EXPECT_EQ(ReadTerminalString("GMZNO"), "2002");
    EXPECT_EQ(ReadTerminalInteger("RECPRT", -1), 2);
    EXPECT_TRUE(folder.read("Quorin.ini").contains("; kept comment"));
    EXPECT_TRUE(WriteTerminalSetting("Windex", "09", "SMARTRO"));
    // Section names match without case as well as keys: what was written under SMARTRO is found
    // under smartro.
    EXPECT_EQ(ReadTerminalString("windex", {}, "smartro"), "09");
}

TEST(Globals, ResetGivesTheStartValuesAndRunsEveryRegisteredReset) {
    static int unitResets = 0;
    // The static initializer registers the callback once per process. Registering on each run
    // would make a repeated test count two resets for one call. The counter is static because the
    // callback outlives the test body.
    static bool registered = (registerGlobalsReset([] { ++unitResets; }), true);
    ASSERT_TRUE(registered);
    DBName = "Quorin";
    FirstConnect = false;
    CutCommand = "\x1biAP";
    CashRate = 1;
    usePointMin = 0;
    QZSALEGB = "1";
    ScreenRights = {"40007"};
    LoginPwd = "secret";
    SignPadUse = true;
    const int before = unitResets;
    resetGlobals();
    EXPECT_EQ(unitResets, before + 1);
    EXPECT_EQ(DBName, "QUORIN");
    EXPECT_TRUE(FirstConnect);
    EXPECT_FALSE(DBReconnected);
    EXPECT_EQ(CutCommand, QStringLiteral("\x1bi\n"));
    EXPECT_DOUBLE_EQ(CashRate, 5.0);
    EXPECT_DOUBLE_EQ(CardRate, 2.0);
    EXPECT_EQ(usePointMin, 5000);
    EXPECT_EQ(useGiftRepay, 1);
    EXPECT_EQ(QZSALEGB, "0");
    // The list was cut to a single entry above. Reset must restore its full length with empty
    // texts, not just empty it, so that code indexing by screen stays in range.
    EXPECT_EQ(ScreenRights, QStringList(kScreenRightCount, QString()));
    EXPECT_TRUE(LoginPwd.isEmpty());
    EXPECT_FALSE(SignPadUse);
    EXPECT_TRUE(AutoOpenDrawer);
    EXPECT_TRUE(CreditPrn1);
    EXPECT_EQ(RECMSG.size(), 20);
}

TEST(InstallationLogin, ComesFromTheEnvironmentOrAFileOnlyItsOwnerCanRead) {
    ProgramFolder folder;
    folder.write("config/dblogin", "[Login]\nUser=posuser\nPassword=s3cret\n");
    QFile::setPermissions(folder.path("config/dblogin"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    DbLogin login = InstallationDbLogin();
    EXPECT_EQ(login.user, "posuser");
    EXPECT_EQ(login.password, "s3cret");

    QFile::setPermissions(folder.path("config/dblogin"), QFileDevice::ReadOwner |
                                                             QFileDevice::WriteOwner |
                                                             QFileDevice::ReadOther);
    login = InstallationDbLogin();
    EXPECT_TRUE(login.user.isEmpty()) << "a file others can read is not used";
    EXPECT_TRUE(login.password.isEmpty());

    // The file is still readable by others here, so the login can only come from the environment.
    // Both variables are removed right after the call, or later tests in this process would get
    // them instead of their own login file.
    qputenv("QUORIN_DB_USER", "envuser");
    qputenv("QUORIN_DB_PASSWORD", "envpw");
    login = InstallationDbLogin();
    qunsetenv("QUORIN_DB_USER");
    qunsetenv("QUORIN_DB_PASSWORD");
    EXPECT_EQ(login.user, "envuser");
    EXPECT_EQ(login.password, "envpw");
}

// Runs check in a child process as the plain user a terminal runs as: the
// user nobody when the tests run as root (as CI does), else the tests' own
// user. Its answer comes back through a pipe.
struct PlainUser {
    uid_t uid;
    gid_t gid;
    // Stays empty when the account is not found; the caller has to check it, because uid and gid
    // are then 0, which is root.
    QString name;
};
PlainUser plainUser() {
    const passwd* pw = ::geteuid() == 0 ? ::getpwnam("nobody") : ::getpwuid(::geteuid());
    if (!pw) return {0, 0, {}};
    return {pw->pw_uid, pw->pw_gid, QString::fromLocal8Bit(pw->pw_name)};
}
// Forks because a process that gives up root cannot take it back. The child starts with a copy of
// the globals and of what check captures; its own changes stay with it, so anything the test needs
// must be in the returned bytes.
QByteArray asPlainUser(const std::function<QByteArray()>& check) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const PlainUser user = plainUser();
        // The order matters: groups and gid can only be changed while still root, so setuid comes
        // last. Dropping the supplementary groups keeps root's memberships from opening the file.
        // If a step fails the child ends without an answer, and the parent reads an empty one.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0))
            ::_exit(2);
        const QByteArray answer = check();
        // write may take only part of the bytes, so the loop continues from where the last call
        // stopped.
        for (qsizetype done = 0; done < answer.size();) {
            const ssize_t n = ::write(pipeEnds[1], answer.constData() + done, answer.size() - done);
            if (n <= 0) break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray answer;
    char buffer[4096];
    // Reads until end of file, which comes only because the parent has closed its own write end.
    // Reading goes before waitpid, since a child with more output than the pipe holds would
    // otherwise block while the parent waits for it.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return answer;
}

// A login file the terminal may not use is named on screen with its mend, and
// the start ends before a connection goes out under the system user's name
// (whose refusal would send the installer to the server's access rules).
TEST(InstallationLogin, AFileThatMayNotBeUsedIsNamedWithItsMendAndNoConnectionIsTried) {
    const PlainUser user = plainUser();
    ASSERT_FALSE(user.name.isEmpty());
    const bool root = ::geteuid() == 0;
    const QString unreachable =
        QStringLiteral("데이타베이스 접근할 수 없습니다.\r인터넷을 확인후 구동하십시요..");
    // Root tests the unreadable case with a root-owned 0600 file read as nobody. Without root the
    // file belongs to the user, so its read bit is removed instead (0200).
    const struct {
        const char* name;
        mode_t mode;
        bool ownedByTheUser;
        const char* why;  // the notice's first line; empty: the file is used
    } cases[] = {
        // As the README's folder block run by root leaves it: root's own.
        {"the terminal's user cannot read it", mode_t(root ? 0600 : 0200), !root,
         "데이타베이스 로그인 파일을 읽을 수 없습니다 (이 포스의 사용자: %1)."},
        {"its group may read it", 0640, true,
         "데이타베이스 로그인 파일을 다른 사용자도 읽을 수 있어 사용하지 않습니다."},
        {"others may read it", 0604, true,
         "데이타베이스 로그인 파일을 다른 사용자도 읽을 수 있어 사용하지 않습니다."},
        {"its owner's only", 0600, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        folder.write("config/dblogin", "[Login]\nUser=kaldra\nPassword=s3cret\n");
        const QString path = folder.path("config/dblogin");
        const QByteArray file = QFile::encodeName(path);
        // The plain user must be able to pass through both folders. Otherwise the login file would
        // be unreachable in all cases, and its own mode would not be what decides.
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path(QString())).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path("config")).constData(), 0755), 0);
        ASSERT_EQ(::chmod(file.constData(), c.mode), 0);
        if (root && c.ownedByTheUser) {
            ASSERT_EQ(::chown(file.constData(), user.uid, user.gid), 0);
        }
        DBEngine = "postgres";
        DBIP = "127.0.0.1";
        DBPort = 1;  // nothing listens there: a connection tried says so
        const QList<QByteArray> answer =
            asPlainUser([&folder] {
                bool mustStop = false;
                ConnectDatabase(&mustStop);
                return (InstallationDbLogin().user + QLatin1Char('\n') +
                        (mustStop ? "stop" : "go") + QLatin1Char('\n') +
                        folder.notices.join(QLatin1Char('\n')))
                    .toUtf8();
            }).split('\n');
        // A child that failed before answering yields fewer than three parts, so this stops the
        // test before the indexing below.
        ASSERT_GE(answer.size(), 3) << answer.join('|').toStdString();
        const QStringList notices = QString::fromUtf8(answer.mid(2).join('\n')).split('\n');
        if (*c.why) {
            EXPECT_TRUE(answer[0].isEmpty()) << "the file's login is not used";
            EXPECT_EQ(answer[1], "stop");
            // Comparing the whole list also shows that no connection was tried: the closed port
            // would have added the unreachable notice.
            EXPECT_EQ(notices,
                      QStringList{QString::fromUtf8(c.why).replace("%1", user.name) + "\r" + path +
                                  "\r파일을 소유자 " + user.name + ", 권한 600 으로 하십시요:\r" +
                                  "chown " + user.name + ": " + path + "\rchmod 600 " + path});
        } else {
            EXPECT_EQ(answer[0], "kaldra");
            EXPECT_EQ(answer[1], "go") << "a server that cannot be reached is tried again";
            EXPECT_EQ(notices, QStringList{unreachable});
        }
    }
}

TEST(StoreDbPlace, FollowsTheTerminalSettings) {
    ProgramFolder folder;
    DBEngine = "sqlite";
    EXPECT_EQ(StoreDbConfig().database, AppPath + "KALDRA.db");
    DBFile = "/data/store.db";
    EXPECT_EQ(StoreDbConfig().database, "/data/store.db");
    // DBFile is still set from the step above, yet with this engine the database name comes from
    // DBDatabase, or is "kaldra" while that is empty.
    DBEngine = "postgres";
    DBIP = "10.0.0.9";
    DBPort = 6543;
    const DbConfig pg = StoreDbConfig();
    EXPECT_EQ(pg.engine, DbEngine::Postgres);
    EXPECT_EQ(pg.host, "10.0.0.9");
    EXPECT_EQ(pg.port, 6543);
    EXPECT_EQ(pg.timeoutSeconds, 5);
    EXPECT_EQ(pg.database, "kaldra");
    DBDatabase = "store7";
    EXPECT_EQ(StoreDbConfig().database, "store7");
}

TEST(SiteFilters, HaveExactlyTheTextsTheQueriesAppend) {
    resetGlobals();
    CompCode = "1000";
    gmzno = "1001";
    PosNo = "01";
    struct Case {
        QString (*make)();
        const char* text;
    };
    // Compared to the last blank because queries append these texts directly. The site filters end
    // with a blank, the POS filters end at the closing quote, and all begin with one so they can
    // follow a table name or a condition.
    const Case cases[] = {
        {MakeSiteWhere, " WHERE COMPNO = '1000' AND GMZNO = '1001' "},
        {MakeSiteAnd, " AND COMPNO = '1000' AND GMZNO = '1001' "},
        {MakePosWhere, " WHERE COMPNO = '1000' AND GMZNO = '1001' AND POSNO ='01'"},
        {MakePosAnd, " AND COMPNO = '1000' AND GMZNO = '1001' AND POSNO ='01'"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.make(), QString::fromLatin1(c.text));
    // Stores the four texts in globals, so it has to run again after a code changes; the Make
    // functions called above build theirs from the current codes.
    MakeSiteFilters();
    EXPECT_EQ(SiteWhere, MakeSiteWhere());
    EXPECT_EQ(SiteAnd, MakeSiteAnd());
    EXPECT_EQ(PosWhere, MakePosWhere());
    EXPECT_EQ(PosAnd, MakePosAnd());
}

}  // namespace
