// Several terminals on one store server, each a process with its own program
// folder (Quorin.ini with its terminal number, an owner-only config/dblogin)
// on the test run's PostgreSQL: bills of both are stored, a bill held on one
// is recalled on the other; and the program meeting a server whose schema
// is older (upgraded at start) or newer (refused) than its own.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <functional>

#include "DbTestSupport.h"
#include "sale/SalesView.h"

namespace {

// Set by the build. quorin-db and Quorin are started from here, while the terminal driver has its
// own path in STORE_TERMINAL.
const QString kBin = QStringLiteral(QUORIN_BIN_DIR);

// What one finished process left behind. The exit code stays -1 unless the process ended by
// itself, so a crash can't pass for one of the driver's own codes 0, 1 and 3.
struct Outcome {
    int exitCode = -1;
    QStringList lines;
    bool has(const QString& line) const { return lines.contains(line); }
    // For lines that end in an amount the test leaves open, such as "sold", the bill number and
    // then the sum. has() needs the whole line.
    bool hasStart(const QString& start) const {
        for (const QString& l : lines)
            if (l.startsWith(start)) return true;
        return false;
    }
    std::string text() const { return lines.join('\n').toStdString(); }
};

// Gives each test a database and a temporary folder of its own. The terminals in a test share that
// database but not their program folders, so what passes between them goes through the server.
class StoreTerminals : public ::testing::Test {
protected:
    void SetUp() override {
        datatest::ensureApp();
        if (!datatest::havePostgres())
            GTEST_SKIP() << "QUORIN_PG_* not set: start scripts/services/postgres.sh";
        ASSERT_TRUE(m_dir.isValid());
        // Filled in last, after the skip and the folder check. Until then the database name is
        // empty, which TearDown relies on.
        m_config = datatest::freshDatabase(DbEngine::Postgres, m_dir.path());
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, when there may be no database to
        // drop.
        if (!m_config.database.isEmpty()) datatest::dropPostgres(m_config.database);
    }

    QProcessEnvironment env(const QString& home) const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QUORIN_HOME", home);
        // Each terminal of the store runs on a machine of its own; here its
        // lock lives in its program folder.
        e.insert("QUORIN_LOCK_DIR", home);
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("QUORIN_NO_WEBENGINE", "1");
        // The login must come from the folder's config/dblogin, so values inherited from the test
        // run are taken out. The quorin-db runs do the opposite and get their login through these
        // variables.
        for (const char* name : {"QUORIN_DB_USER", "QUORIN_DB_PASSWORD", "QUORIN_DB_NAME"})
            e.remove(name);
        return e;
    }

    // The store as an installer creates it: the demo store through quorin-db,
    // without the campaign download at start (it needs a VAN host).
    void createStore() {
        // The assertions here end just this function, so the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        QProcess tool;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QUORIN_DB_USER", m_config.user);
        e.insert("QUORIN_DB_PASSWORD", m_config.password);
        tool.setProcessEnvironment(e);
        tool.start(kBin + "/quorin-db", {"postgres", m_config.host, QString::number(m_config.port),
                                         m_config.database, "--demo"});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        withStore(
            [](Db& db) { db.execute("UPDATE W_ENV SET ENVNAME = '0' WHERE ENVCODE = 'QZ'"); });
    }

    // Opens a connection for the one call and drops it afterwards. If the open fails, f is not
    // run. A failed ASSERT inside f leaves f, not the test that passed it.
    void withStore(const std::function<void(Db&)>& f) {
        Db db(QStringLiteral("store-check"));
        ASSERT_TRUE(db.open(m_config)) << db.lastError().toStdString();
        f(db);
    }

    // A terminal's program folder as the README sets one up.
    QString terminal(const QString& posNo) {
        // The checks below are EXPECT because ASSERT can't be used in a function that returns a
        // value. Both files are closed when the function returns, so their contents are on disk
        // before a program reads them.
        const QString home = m_dir.path() + "/pos" + posNo;
        EXPECT_TRUE(QDir().mkpath(home + "/config"));
        QFile ini(home + "/Quorin.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // The first arg call fills %1 and %2 together, the next two fill %3 and %4. Terminals
        // differ in PosNo alone; the server and database are the same for all.
        ini.write(
            QStringLiteral("[Quorin]\nPosNo=%1\nCompCode=1000\ngmzno=1001\nDBEngine=postgres\n"
                           "DBIP=%2\nDBPort=%3\nDBDatabase=%4\nDBSSLMode=disable\nuseCashButton=1\n"
                           "SaveLoginID=1001\n")
                .arg(posNo, m_config.host)
                .arg(m_config.port)
                .arg(m_config.database)
                .toUtf8());
        QFile login(home + "/config/dblogin");
        EXPECT_TRUE(login.open(QIODevice::WriteOnly));
        // Narrowed to the owner before the password is written, so the file never holds it with
        // wider permissions.
        login.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        login.write(QStringLiteral("[Login]\nUser=%1\nPassword=%2\n")
                        .arg(m_config.user, m_config.password)
                        .toUtf8());
        return home;
    }

    // Blocks until the program ends, so two calls in a row never have two terminals running at
    // once. A program still running after waitMs is killed, and whatever it printed is still
    // returned for the failure message.
    Outcome run(const QString& program, const QString& home, const QStringList& args,
                int waitMs = 90000) {
        QProcess p;
        p.setProcessEnvironment(env(home));
        p.start(program, args);
        Outcome r;
        if (!p.waitForFinished(waitMs)) {
            p.kill();
            p.waitForFinished(5000);
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Decoded as UTF-8 because notices hold Korean text. Skipping empty parts removes the one
        // after the last newline.
        r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return r;
    }

    // Removed with the fixture, taking the terminals' program folders along.
    QTemporaryDir m_dir;
    DbConfig m_config;
};

}  // namespace

TEST_F(StoreTerminals, OneTerminalRecallsWhatTheOtherHeldAndBothStoreTheirBills) {
    ASSERT_NO_FATAL_FAILURE(createStore());
    // The middle of a bill number: terminal 01 on 14 March 2025 would start with Z01, 250314,
    // 0001.
    const QString day = QDate::currentDate().toString("yyMMdd");
    // Sells one A001, then holds a second bill in slot 5; the first word after "hold" is the slot,
    // the rest are items.
    const Outcome first =
        run(STORE_TERMINAL, terminal("01"), {"sell", "A001", "hold", "5", "A001", "A002"});
    EXPECT_EQ(first.exitCode, 0) << first.text();
    EXPECT_TRUE(first.has("started 01")) << first.text();
    EXPECT_TRUE(first.hasStart("sold Z01" + day + "0001 ")) << first.text();
    EXPECT_TRUE(first.has("held 5")) << first.text();

    // The first process has already ended, so the held bill can reach this one through the
    // database alone.
    const Outcome second = run(STORE_TERMINAL, terminal("02"), {"sell", "A002", "recall", "5"});
    EXPECT_EQ(second.exitCode, 0) << second.text();
    EXPECT_TRUE(second.has("started 02")) << second.text();
    EXPECT_TRUE(second.hasStart("sold Z02" + day + "0001 ")) << second.text();
    // Slot 5, then 2 rows: both held items came back.
    EXPECT_TRUE(second.hasStart("recalled 5 2 ")) << second.text();
    // The recalled bill takes the next number of terminal 02, not one from the terminal that held
    // it.
    EXPECT_TRUE(second.hasStart("sold Z02" + day + "0002 ")) << second.text();

    withStore([&](Db& db) {
        QSqlQuery bills = db.exec(
            "SELECT POSNO, COUNT(*) FROM W_WHSALETOTAL GROUP BY POSNO "
            "ORDER BY POSNO");
        QStringList perTerminal;
        while (bills.next())
            perTerminal << bills.value(0).toString() + ":" + bills.value(1).toString();
        // Terminal 01 counts its sale alone; holding stores no bill. Terminal 02 has its own sale
        // plus the recalled one.
        EXPECT_EQ(perTerminal, (QStringList{"01:1", "02:2"}));
        // Nothing may stay held once the bill is recalled and paid, or it could be recalled and
        // sold twice.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM W_TABLE_SUB").toInt(), 0);
        // The recalled bill is stored by the terminal that recalled it, its
        // lines as entry stores them.
        QSqlQuery lines =
            db.exec("SELECT STOCKCODE, JRGB FROM W_WHSALE WHERE BILLNO = :B ORDER BY STOCKCODE",
                    {{"B", "Z02" + day + "0002"}});
        QStringList recalled;
        while (lines.next())
            recalled << lines.value(0).toString() + "/" + lines.value(1).toString();
        EXPECT_EQ(recalled, (QStringList{"A001/", "A002/"}));
        // The sales view of either terminal lists the bills of both.
        const QString today = QDate::currentDate().toString("yyyyMMdd");
        for (const char* pos : {"01", "02"}) {
            SCOPED_TRACE(pos);
            // Two conditions are passed, one for the whole store and one narrowed to a terminal.
            // Whichever terminal is named, rows of both must come back.
            const sale::SalesViewResult view = sale::RunSalesView(
                db, {false, {}, today, today}, " WHERE COMPNO = '1000' AND GMZNO = '1001' ",
                QStringLiteral(" WHERE COMPNO = '1000' AND GMZNO = '1001' AND POSNO ='%1'")
                    .arg(pos));
            ASSERT_TRUE(view.ok) << view.error.toStdString();
            // A set, because a terminal can appear in several rows and their order doesn't matter
            // here.
            QSet<QString> terminals;
            for (const QStringList& row : view.rows) terminals << row[1];
            EXPECT_EQ(terminals, (QSet<QString>{"01", "02"}));
            // Each item was sold twice, once alone and once on the recalled bill: 2 x 9000 + 2 x
            // 10000 = 38000.
            EXPECT_EQ(view.sales, 9000 + 10000 + 9000 + 10000);
        }
    });
}

TEST_F(StoreTerminals, TheProgramUpgradesAnOlderServerAtStartAndRefusesANewerOne) {
    // The server as an older program left it: one step behind.
    const int program = LatestSchemaVersion(DbEngine::Postgres);
    withStore([&](Db& db) {
        QString error;
        // The last argument stops the upgrade at program - 1, which leaves exactly one step for
        // the start to make.
        ASSERT_TRUE(UpgradeSchema(db, &error, program - 1)) << error.toStdString();
        ASSERT_TRUE(ApplyDemoData(db, &error)) << error.toStdString();
        db.execute("UPDATE W_ENV SET ENVNAME = '0' WHERE ENVCODE = 'QZ'");
    });
    const QString home = terminal("01");
    QProcess quorin;
    QProcessEnvironment e = env(home);
    // Ends the program at the login, where it would otherwise wait for a cashier. run() has no way
    // to add a variable, so the process is set up by hand.
    e.insert("QUORIN_EXIT_AT_LOGIN", "1");
    quorin.setProcessEnvironment(e);
    quorin.start(kBin + "/Quorin");
    ASSERT_TRUE(quorin.waitForFinished(90000)) << "the start did not reach the login";
    EXPECT_EQ(quorin.exitCode(), 0);
    withStore([&](Db& db) { EXPECT_EQ(SchemaVersion(db), program); });

    // A newer program has since taken the server one step further.
    withStore([&](Db& db) {
        // Just the version record is added; the tables stay as they are. The refusal therefore has
        // to come from comparing numbers.
        ASSERT_EQ(
            db.insert("SCHEMA_VERSION",
                      {{"KIND", "schema"}, {"VERSION", program + 1}, {"NAME", "999_later.sql"}}),
            1);
    });
    // The same folder that started a moment ago, so the version record is what changed. Exit code
    // 3 is the driver's answer when the start stops.
    const Outcome refused = run(STORE_TERMINAL, home, {"sell", "A001"});
    EXPECT_EQ(refused.exitCode, 3) << refused.text();
    // The bar in the expected text is a carriage return in the message, which the driver replaces
    // to keep a notice on one line.
    EXPECT_TRUE(refused.has(QStringLiteral("notice 매장 데이타베이스가 이 프로그램보다 새 "
                                           "버전입니다. (데이타베이스 %1, 프로그램 %2)|이 포스의 "
                                           "프로그램을 새 버전으로 바꾼 후 구동하십시요.")
                                .arg(program + 1)
                                .arg(program)))
        << refused.text();
    // A sale was asked for on the command line, so its absence shows that the start stopped before
    // any step ran.
    EXPECT_FALSE(refused.hasStart("sold")) << refused.text();
    // The older program's quorin-db leaves such a server alone too.
    QProcess tool;
    QProcessEnvironment te = QProcessEnvironment::systemEnvironment();
    te.insert("QUORIN_DB_USER", m_config.user);
    te.insert("QUORIN_DB_PASSWORD", m_config.password);
    tool.setProcessEnvironment(te);
    tool.start(kBin + "/quorin-db",
               {"postgres", m_config.host, QString::number(m_config.port), m_config.database});
    ASSERT_TRUE(tool.waitForFinished(60000));
    // Here the refusal is exit code 1 with the reason on standard error, unlike the terminal's
    // notice and code 3.
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains("newer than this program's"));
}
