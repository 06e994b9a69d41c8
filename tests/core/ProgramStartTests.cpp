// The real program, started the way a counter PC starts it: one copy, the
// start-up sequence on the demo store up to the login.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "platform/SingleInstance.h"
#include "text/Cp949.h"

namespace {

const QString kBin = QStringLiteral(QUORIN_BIN_DIR);

class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "program-start-tests";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
        ASSERT_TRUE(m_dir.isValid());
        QFile ini(path("Quorin.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\nSaveLoginID=1001\n");
        ini.close();
        QProcess db;
        db.start(kBin + "/quorin-db", {"sqlite", path("KALDRA.db"), "--demo"});
        ASSERT_TRUE(db.waitForFinished(60000));
        ASSERT_EQ(db.exitCode(), 0) << db.readAllStandardError().toStdString();
        // No campaign download at start: it needs the VAN host and would
        // stop at its notice.
        {
            QSqlDatabase sql = QSqlDatabase::addDatabase("QSQLITE", "demo-edit");
            sql.setDatabaseName(path("KALDRA.db"));
            ASSERT_TRUE(sql.open());
            QSqlQuery q(sql);
            ASSERT_TRUE(q.exec("UPDATE W_ENV SET ENVNAME = '0' WHERE ENVCODE = 'QZ'"));
        }
        QSqlDatabase::removeDatabase("demo-edit");
    }
    QString path(const QString& name) const { return m_dir.path() + "/" + name; }
    QProcessEnvironment env() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QUORIN_HOME", m_dir.path());
        e.insert("QUORIN_LOCK_DIR", m_dir.path());
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("QUORIN_NO_WEBENGINE", "1");
        return e;
    }
    QTemporaryDir m_dir;
};

TEST_F(ProgramStart, ReachesTheLoginOnTheDemoStore) {
    QProcess quorin;
    QProcessEnvironment e = env();
    e.insert("QUORIN_EXIT_AT_LOGIN", "1");
    quorin.setProcessEnvironment(e);
    quorin.start(kBin + "/Quorin");
    ASSERT_TRUE(quorin.waitForFinished(60000)) << "the start-up did not reach the login";
    EXPECT_EQ(quorin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quorin.exitCode(), 0);
    // The login dialog was created (its version line) and the terminal's
    // business-day row exists now.
    QFile log(path("log/ErrLog" + QDate::currentDate().toString("yyyyMMdd") + ".txt"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(" Ver.1.0.0.1\n"));
    EXPECT_TRUE(QFile::exists(path("config/odbc.ini")));
}

// What only later screens need (the export writer and the cryptography it
// brings, the second monitor's player, the network module, the web engine of
// the back-office page, also where it is installed) is not loaded on the way
// to the login: each would cost every start its loading and binding.
TEST_F(ProgramStart, TheStartLoadsNoLibraryOnlyLaterScreensNeed) {
    QProcess quorin;
    QProcessEnvironment e = env();
    e.insert("QUORIN_EXIT_AT_LOGIN", "1");
    e.remove("QUORIN_NO_WEBENGINE");
    e.insert("LD_DEBUG", "files");
    e.insert("LD_DEBUG_OUTPUT", path("loader"));
    quorin.setProcessEnvironment(e);
    quorin.start(kBin + "/Quorin");
    ASSERT_TRUE(quorin.waitForFinished(60000)) << "the start-up did not reach the login";
    ASSERT_EQ(quorin.exitCode(), 0);
    QByteArray loaded;
    for (const QString& name : QDir(m_dir.path()).entryList({"loader.*"}, QDir::Files)) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        loaded += f.readAll();
    }
    ASSERT_TRUE(loaded.contains("libQt6Widgets")) << "the loader's record was not written";
    for (const char* library : {"libxlsxwriter", "libcrypto", "libQt6Network", "libQt6Multimedia",
                                "libquorin_dualplayer", "libQt6WebEngine"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}

// The executable carries none of the program: copied without the program's
// library it says which file it could not load, and ends.
TEST_F(ProgramStart, WithoutItsLibraryTheExecutableNamesTheMissingFile) {
    ASSERT_TRUE(QFile::copy(kBin + "/Quorin", path("Quorin")));
    QProcess quorin;
    quorin.setProcessEnvironment(env());
    quorin.start(path("Quorin"));
    ASSERT_TRUE(quorin.waitForFinished(30000));
    EXPECT_EQ(quorin.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quorin.exitCode(), 1);
    EXPECT_TRUE(quorin.readAllStandardError().contains("libquorin_program.so"));
}

TEST_F(ProgramStart, SecondCopyLeavesTheFirstAlone) {
    QProcess first;
    first.setProcessEnvironment(env());
    first.start(kBin + "/Quorin");
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first copy holds the lock once its login is up.
    QFile log(path("log/ErrLog" + QDate::currentDate().toString("yyyyMMdd") + ".txt"));
    for (int i = 0; i < 300 && !(log.exists() && log.size() > 0); ++i) QThread::msleep(50);
    ASSERT_TRUE(log.exists());

    QProcess second;
    QProcessEnvironment e = env();
    e.insert("QUORIN_EXIT_AT_LOGIN", "1");
    second.setProcessEnvironment(e);
    second.start(kBin + "/Quorin");
    ASSERT_TRUE(second.waitForStarted(10000));
    // The second copy stops at the program's own notice (which writes its
    // text to the error log first) and never reaches a login of its own
    // (with the exit flag it would have ended there).
    const auto logged = [&log] {
        log.open(QIODevice::ReadOnly);
        const QByteArray bytes = log.readAll();
        log.close();
        return QString::fromStdString(qtext::fromCp949(bytes.toStdString()));
    };
    for (int i = 0; i < 600 && !logged().contains("이미실행중입니다."); ++i) QThread::msleep(50);
    EXPECT_TRUE(logged().contains("이미실행중입니다."));
    EXPECT_FALSE(second.waitForFinished(1500));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(logged().count("Ver."), 1);
    second.kill();
    second.waitForFinished(5000);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

// A start that ends on a refusal says so in its exit status, so that an
// installer's script or a service manager sees it failed. The cashier
// (tests/readme/Cashier.cpp) runs the program as the executable does and
// answers each notice; the program then ends before any login.
TEST_F(ProgramStart, AStartThatEndsOnARefusalExitsWithAFailureStatus) {
    enum Refusal { SecondCopy, OpenLoginFile, NewerStore };
    const struct {
        const char* name;
        Refusal refusal;
        QString notice;  // how the notice starts
    } cases[] = {
        {"a copy runs already", SecondCopy, QStringLiteral("이미실행중입니다.")},
        {"a login file others may read", OpenLoginFile,
         QStringLiteral("데이타베이스 로그인 파일을 다른 사용자도 읽을 수 있어")},
        {"a store newer than the program", NewerStore,
         QStringLiteral("매장 데이타베이스가 이 프로그램보다 새 버전입니다.")},
    };
    const QByteArray ini =
        "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\nSaveLoginID=1001\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile settings(path("Quorin.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // A store server where nothing listens: its login file is read first.
        settings.write(c.refusal == OpenLoginFile ? ini + "DBEngine=postgres\nDBPort=1\n" : ini);
        settings.close();
        QDir().mkpath(path("config"));
        QFile login(path("config/dblogin"));
        ASSERT_TRUE(login.open(QIODevice::WriteOnly));
        login.write("[Login]\nUser=kaldra\nPassword=secret\n");
        login.close();
        login.setPermissions(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner |
            (c.refusal == OpenLoginFile ? QFileDevice::ReadOther : QFileDevice::Permissions()));
        std::optional<qplatform::SingleInstance> firstCopy;
        if (c.refusal == SecondCopy) {
            firstCopy.emplace(QStringLiteral("Quorin-xMutex"), path("Quorin-xMutex.lock"));
            ASSERT_TRUE(firstCopy->tryAcquire());
        }
        const auto later = [this](const char* sql) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "later-store");
                db.setDatabaseName(path("KALDRA.db"));
                EXPECT_TRUE(db.open() && QSqlQuery(db).exec(sql));
            }
            QSqlDatabase::removeDatabase("later-store");
        };
        if (c.refusal == NewerStore)
            later(
                "INSERT INTO SCHEMA_VERSION (KIND, VERSION, NAME) "
                "VALUES ('schema', 9999, '9999_later.sql')");

        QProcess quorin;
        quorin.setProcessEnvironment(env());
        quorin.start(QStringLiteral(QUORIN_CASHIER));
        const bool ended = quorin.waitForFinished(60000);
        const QString steps = QString::fromUtf8(quorin.readAllStandardOutput());
        if (!ended) {
            quorin.kill();
            quorin.waitForFinished(5000);
        }
        if (c.refusal == NewerStore) later("DELETE FROM SCHEMA_VERSION WHERE VERSION = 9999");
        ASSERT_TRUE(ended) << steps.toStdString();
        EXPECT_EQ(quorin.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(quorin.exitCode(), 1) << steps.toStdString();
        EXPECT_TRUE(steps.startsWith(QStringLiteral("notice ") + c.notice)) << steps.toStdString();
        EXPECT_FALSE((QLatin1Char('\n') + steps).contains(QStringLiteral("\nlogin")))
            << steps.toStdString();
        EXPECT_TRUE(steps.endsWith(QStringLiteral("ended 1\n"))) << steps.toStdString();
    }
}

}  // namespace
