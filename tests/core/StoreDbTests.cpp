// The program's store database on a real engine (this file is built once per
// engine): the demo store, the sequence numbers, the server check, the
// connection and the store settings.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTcpServer>

#include "DataTestSupport.h"
#include "core/ErrorLog.h"
#include "core/StoreConnection.h"
#include "core/session/Password.h"
#include "core/settings/StoreSettings.h"
#include "platform/OdbcStore.h"
#include "platform/ProfileFile.h"

#ifdef QUORIN_HAVE_DRASKEL
#include "approval_link/Draskel.h"
#endif

#ifndef QUORIN_TEST_ENGINE
// The build sets this to run the same tests on another engine; without it they run on SQLite.
#define QUORIN_TEST_ENGINE DbEngine::Sqlite
#endif

namespace {

using datatest::EngineTest;

// ---- the demo store ----

class DemoStore : public EngineTest {};

TEST_P(DemoStore, TheDemoStoreLoadsWithHashedPasswordsAndRights) {
    QString error;
    ASSERT_TRUE(ApplyDemoData(*db, &error)) << error.toStdString();
    // The second call has to succeed without adding anything. The list of three staff levels below
    // would grow if the rows were inserted twice.
    ASSERT_TRUE(ApplyDemoData(*db, &error)) << "applied once only";
    EXPECT_EQ(db->scalar("SELECT ENVNAME FROM W_ENV WHERE COMPNO = '1000' AND GMZNO = '1001' AND "
                         "ENVCODE = 'VanGB'")
                  .toString(),
              "5");
    EXPECT_EQ(db->scalar("SELECT ENVNAME FROM W_ENV WHERE ENVCODE = 'QZ'").toString(), "1");
    bool ok = false;
    QSqlQuery q = db->exec("SELECT UserID, PWD, LVL FROM W_Staff ORDER BY UserID", {}, &ok);
    ASSERT_TRUE(ok);
    QStringList levels;
    while (q.next()) {
        EXPECT_TRUE(IsPasswordHash(q.value(1).toString())) << q.value(0).toString().toStdString();
        levels << q.value(2).toString();
    }
    // In the order of UserID these are 1001, 1009 and 9001, the three logins checked further down.
    EXPECT_EQ(levels, (QStringList{"1", "1", "5"}));
    // The deleted cashier answers its password, so the login can show why it refuses.
    EXPECT_EQ(db->scalar("SELECT CanGB FROM W_Staff WHERE UserID = '1009'").toString(), "1");
    EXPECT_TRUE(VerifyPassword(
        "1111", db->scalar("SELECT PWD FROM W_Staff WHERE UserID = '1009'").toString()));
    const QString cashierPwd =
        db->scalar("SELECT PWD FROM W_Staff WHERE UserID = '1001'").toString();
    EXPECT_TRUE(VerifyPassword("1111", cashierPwd));
    EXPECT_TRUE(VerifyPassword(
        "9999", db->scalar("SELECT PWD FROM W_Staff WHERE UserID = '9001'").toString()));
    const QString managerRights =
        db->scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq = 5").toString();
    // The rights are one text of screen numbers. The search includes the comma and blank, so the
    // separator after each number is part of what is checked.
    for (const char* id : {"40007", "40008", "40009", "40015", "40040", "40027"})
        EXPECT_TRUE(managerRights.contains(QString(id) + ", ")) << id;
    const QString cashierRights =
        db->scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq = 1").toString();
    EXPECT_TRUE(cashierRights.contains("40007, "));
    EXPECT_FALSE(cashierRights.contains("40040"));
    EXPECT_EQ(db->scalar("SELECT GUBUN FROM W_TimeOrigin WHERE PosNo = '01'").toString(), "0");
}

INSTANTIATE_TEST_SUITE_P(Engine, DemoStore, ::testing::Values(QUORIN_TEST_ENGINE),
                         datatest::engineParamName);

// ---- the program's connection: sequences, server check, connect ----

class StoreConnection : public EngineTest {
protected:
    // The base SetUp may skip the test, but a skip there only returns from that function, hence
    // the IsSkipped check before anything is opened. The tests then share the program's global
    // StoreDb and site codes. MakeSiteFilters takes no arguments and is called once the codes are
    // set; a test that resets the globals has to repeat both steps.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(StoreDb().open(m_config)) << StoreDb().lastError().toStdString();
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        SaleDate = "20250314";
        MakeSiteFilters();
    }
    // StoreDb outlives the fixture, so it is closed before the base class takes down what the test
    // ran on.
    void TearDown() override {
        StoreDb().close();
        EngineTest::TearDown();
    }
    // Adds one bill of the fixture's store. The bill number is put together from terminal, day and
    // sequence, for example Z01202503147, so bills that differ in one of them do not collide. A
    // failed ASSERT leaves this helper only, not the calling test.
    void bill(const char* pos, const char* day, int pseq) {
        ASSERT_EQ(StoreDb().execute(
                      "INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ) "
                      "VALUES ('1000', '1001', :B, :D, :P, :S)",
                      {{"B", QStringLiteral("Z%1%2%3").arg(pos, day).arg(pseq)},
                       {"D", day},
                       {"P", pos},
                       {"S", pseq}}),
                  1)
            << StoreDb().lastError().toStdString();
    }
};

TEST_P(StoreConnection, TheBillSequenceCountsThisTerminalsSaleDateOnly) {
    EXPECT_EQ(NextPSeq(), 1) << "first bill of the day";
    bill("01", "20250314", 1);
    bill("01", "20250314", 7);
    bill("02", "20250314", 30);
    bill("01", "20250313", 50);
    // The highest number of terminal 01 on 20250314 is 7, so 8 follows. The 30 belongs to terminal
    // 02 and the 50 to the day before.
    EXPECT_EQ(NextPSeq(), 8);
    // The sale date is read at the call, so changing the global is enough to start again at 1.
    SaleDate = "20250315";
    EXPECT_EQ(NextPSeq(), 1);
    StoreDb().close();
    EXPECT_EQ(NextPSeq(), -1) << "a query error";
}

TEST_P(StoreConnection, CountersStartAtOneAndReportErrorsTheirOwnWay) {
    EXPECT_EQ(NextSeqNo("W_ReadyAmt", "iSeq"), 1);
    EXPECT_EQ(NextSeqNoOfDay("W_CloseSale", "iSeq", "MJDT"), 1);
    // Adds a row for a given terminal. The date is fixed because NextSeqNo takes no date column
    // and counts over the terminal's rows.
    const auto ready = [&](const char* pos, int seq) {
        ASSERT_EQ(StoreDb().execute("INSERT INTO W_ReadyAmt (COMPNO, GMZNO, POSNO, iSeq, SALEDT) "
                                    "VALUES ('1000', '1001', :P, :S, '20250314')",
                                    {{"P", pos}, {"S", seq}}),
                  1);
    };
    ready("01", 0);
    EXPECT_EQ(NextSeqNo("W_ReadyAmt", "iSeq"), 1) << "a maximum of 0 gives 1";
    ready("01", 4);
    ready("02", 9);
    // The maximum of terminal 01 is 4; the 9 of terminal 02 does not count.
    EXPECT_EQ(NextSeqNo("W_ReadyAmt", "iSeq"), 5);

    const auto closing = [&](const char* day, int seq) {
        ASSERT_EQ(StoreDb().execute("INSERT INTO W_CloseSale (COMPNO, GMZNO, MJDT, POSNO, iSeq) "
                                    "VALUES ('1000', '1001', :D, '01', :S)",
                                    {{"D", day}, {"S", seq}}),
                  1);
    };
    closing("20250314", 0);
    EXPECT_EQ(NextSeqNoOfDay("W_CloseSale", "iSeq", "MJDT"), 1);
    closing("20250314", 2);
    closing("20250313", 6);
    // The maximum of the sale date is 2. The 6 lies on the day before and would have given 7.
    EXPECT_EQ(NextSeqNoOfDay("W_CloseSale", "iSeq", "MJDT"), 3);

    // The two functions fail with different values, -1 here and 0 for the count of a day. A caller
    // must test for the right one; 0 cannot be mistaken for a number, as numbering starts at 1.
    EXPECT_EQ(NextSeqNo("NO_SUCH_TABLE", "iSeq"), -1);
    EXPECT_EQ(NextSeqNoOfDay("NO_SUCH_TABLE", "iSeq", "MJDT"), 0);
    // Table and column names cannot be bound as parameters and end up in the SQL text. A name that
    // carries more than an identifier must give the failure value and leave the table as it is,
    // which the last check confirms.
    EXPECT_EQ(NextSeqNo("W_ReadyAmt; DROP TABLE W_ReadyAmt", "iSeq"), -1);
    EXPECT_EQ(NextSeqNoOfDay("W_CloseSale", "iSeq", "MJDT = MJDT OR 1"), 0);
    EXPECT_EQ(NextSeqNo("W_ReadyAmt", "iSeq"), 5) << "the table is still there";
}

TEST_P(StoreConnection, TheServerCheckPassesSilentlyOnALiveServer) {
    EXPECT_TRUE(CheckServer(true));
    EXPECT_TRUE(CheckServer(false));
    // The argument makes no difference while the server answers: no notice appears and the
    // connection stays open.
    EXPECT_TRUE(m_folder.notices.isEmpty());
    EXPECT_TRUE(StoreDb().isOpen());
}

TEST_P(StoreConnection, AFailedCheckWithoutClosingLeavesTheConnectionAsItWas) {
    StoreDb().close();
    EXPECT_FALSE(CheckServer(false));
    ASSERT_EQ(m_folder.notices.size(), 1);
    // Only the start of the notice is compared, up to the line break; the rest is left open.
    EXPECT_TRUE(m_folder.notices[0].startsWith("서버체크오류 \r"));
    EXPECT_FALSE(StoreDb().isOpen());
}

#ifdef QUORIN_TEST_SERVER
// Only a server can die under the program.
TEST_P(StoreConnection, ADeadServerIsReportedOnceAndClosedForTheReconnect) {
    // Asks for the process that serves StoreDb, so that a second connection can end exactly that
    // one. StoreDb itself is not told and finds out at its next query, which is the one
    // CheckServer sends.
    const int pid = StoreDb().scalar("SELECT pg_backend_pid()").toInt();
    Db admin("pg-killer");
    ASSERT_TRUE(admin.open(m_config));
    ASSERT_TRUE(admin.scalar("SELECT pg_terminate_backend(:PID)", {{"PID", pid}}).toBool());

    int disconnected = 0;
    const auto d = QObject::connect(&StoreDb(), &Db::disconnected, [&] { ++disconnected; });
    EXPECT_FALSE(CheckServer(false));
    EXPECT_EQ(disconnected, 0) << "without closing the connection is left as it was";
    EXPECT_FALSE(CheckServer(true));
    // One notice from each of the two failed checks. The second has its own wording because it was
    // asked to close the connection.
    ASSERT_EQ(m_folder.notices.size(), 2);
    EXPECT_TRUE(m_folder.notices[1].startsWith("서버와 연결체크 확인을 시도합니다. \r"));
    EXPECT_FALSE(StoreDb().isOpen());
    EXPECT_EQ(disconnected, 1) << "the data module starts its reconnect from this signal";

    int connected = 0;
    const auto c = QObject::connect(&StoreDb(), &Db::connected, [&] { ++connected; });
    // Opens without a configuration, so the one from the earlier open has to be remembered across
    // the close.
    EXPECT_TRUE(StoreDb().open());
    EXPECT_EQ(connected, 1);
    // Both lambdas hold references to local counters while StoreDb lives on. Left connected, a
    // later signal would write to variables that no longer exist.
    QObject::disconnect(d);
    QObject::disconnect(c);
    EXPECT_TRUE(CheckServer(true));
}
#endif

TEST_P(StoreConnection, ConnectingWritesTheDataSourceAndOpensTheStoreDatabase) {
    // The fixture has already opened the store; it is closed so that ConnectDatabase does the
    // opening from the settings.
    StoreDb().close();
    DBIP = "127.0.0.1";
    if (GetParam() == DbEngine::Sqlite) {
        DBEngine = "sqlite";
        DBFile = m_config.database;
    } else {
        DBEngine = "postgres";
        DBIP = m_config.host;
        DBPort = m_config.port;
        // Database name, user and password reach ConnectDatabase through the environment, while
        // host and port are globals.
        qputenv("QUORIN_DB_NAME", m_config.database.toUtf8());
        qputenv("QUORIN_DB_USER", m_config.user.toUtf8());
        qputenv("QUORIN_DB_PASSWORD", m_config.password.toUtf8());
    }
    const bool connected = ConnectDatabase();
    // Cleared before the first ASSERT, because a failure there leaves the test at once and the
    // values would carry over into the next one.
    qunsetenv("QUORIN_DB_NAME");
    qunsetenv("QUORIN_DB_USER");
    qunsetenv("QUORIN_DB_PASSWORD");
    ASSERT_TRUE(connected) << StoreDb().lastError().toStdString();
    EXPECT_TRUE(m_folder.notices.isEmpty());
    EXPECT_TRUE(CheckServer(false));
    ProfileFile odbc(OdbcStorePath(AppPath));
    ASSERT_TRUE(odbc.load());
    EXPECT_EQ(odbc.readString("ConnectTo", DBIP), "DBMSSOCN," + DBIP + ",1430");
    EXPECT_EQ(odbc.readString("QUORIN", "Server"), DBIP);
    // The data source names KALDRA whatever database the test really runs on, so this value is not
    // taken from the connection just made.
    EXPECT_EQ(odbc.readString("QUORIN", "Database"), "KALDRA");
    EXPECT_FALSE(odbc.value("QUORIN", "Password").has_value()) << "the password is never written";
    // The second condition is needed for an engine without a password: contains() is true for an
    // empty text, and the check would fail for nothing.
    EXPECT_FALSE(m_folder.read("config/odbc.ini").contains(m_config.password.toUtf8()) &&
                 !m_config.password.isEmpty());
}

TEST_P(StoreConnection, AnUnreachableDatabaseGivesTheNoticeAndFalse) {
    StoreDb().close();
    if (GetParam() == DbEngine::Sqlite) {
        DBEngine = "sqlite";
        // SQLite creates a missing file but not a missing folder, so this open is bound to fail.
        DBFile = m_folder.path("no/such/folder/KALDRA.db");
    } else {
        DBEngine = "postgres";
        DBIP = "127.0.0.1";
        DBPort = 1;  // nothing listens there
    }
    EXPECT_FALSE(ConnectDatabase());
    ASSERT_EQ(m_folder.notices.size(), 1);
    EXPECT_EQ(m_folder.notices[0],
              "데이타베이스 접근할 수 없습니다.\r인터넷을 확인후 구동하십시요..");
    EXPECT_FALSE(StoreDb().isOpen());
}

// Points the terminal settings at config and connects as the start does.
bool connectAs(const DbConfig& config, bool* mustStop) {
    // Whatever an earlier step left open is closed first, so the result speaks for this
    // configuration alone. User and password go through the environment and are cleared right
    // after the call, before the caller can leave on a failed check. What ConnectDatabase decides
    // about ending the start comes back in mustStop.
    StoreDb().close();
    DBIP = "127.0.0.1";
    if (config.engine == DbEngine::Sqlite) {
        DBEngine = "sqlite";
        DBFile = config.database;
    } else {
        DBEngine = "postgres";
        DBIP = config.host;
        DBPort = config.port;
        DBSSLMode = config.sslMode;
        qputenv("QUORIN_DB_NAME", config.database.toUtf8());
        qputenv("QUORIN_DB_USER", config.user.toUtf8());
        qputenv("QUORIN_DB_PASSWORD", config.password.toUtf8());
    }
    const bool connected = ConnectDatabase(mustStop);
    qunsetenv("QUORIN_DB_NAME");
    qunsetenv("QUORIN_DB_USER");
    qunsetenv("QUORIN_DB_PASSWORD");
    return connected;
}

// The same store is used from both sides. If the program's version were 12, the store would start
// at 11 and be raised to 12 by the connect; then a row with 13 makes it too new, and the start has
// to end without leaving a connection open.
TEST_P(StoreConnection, AnOlderStoreIsUpgradedAtStartAndANewerOneStopsIt) {
    const int program = LatestSchemaVersion(GetParam());
    const DbConfig older = datatest::freshDatabase(GetParam(), m_folder.path(QString()));
    {
        // Lives in a block of its own so that this connection is gone before connectAs opens the
        // same store.
        Db setup(QStringLiteral("older-store"));
        ASSERT_TRUE(setup.open(older)) << setup.lastError().toStdString();
        QString error;
        ASSERT_TRUE(UpgradeSchema(setup, &error, program - 1)) << error.toStdString();
    }
    // Starts with the value that is not expected, so a call that never sets it fails the check.
    bool mustStop = true;
    EXPECT_TRUE(connectAs(older, &mustStop)) << StoreDb().lastError().toStdString();
    EXPECT_FALSE(mustStop);
    EXPECT_TRUE(m_folder.notices.isEmpty());
    EXPECT_EQ(SchemaVersion(StoreDb()), program);

    // A later program has taken the store further than this one knows.
    ASSERT_EQ(
        StoreDb().insert("SCHEMA_VERSION",
                         {{"KIND", "schema"}, {"VERSION", program + 1}, {"NAME", "999_later.sql"}}),
        1);
    EXPECT_FALSE(connectAs(older, &mustStop));
    EXPECT_TRUE(mustStop);
    EXPECT_FALSE(StoreDb().isOpen());
    ASSERT_EQ(m_folder.notices.size(), 1);
    EXPECT_EQ(m_folder.notices[0],
              QStringLiteral("매장 데이타베이스가 이 프로그램보다 새 버전입니다. (데이타베이스 "
                             "%1, 프로그램 %2)\r이 포스의 프로그램을 새 버전으로 바꾼 후 "
                             "구동하십시요.")
                  .arg(program + 1)
                  .arg(program));
    // A SQLite store sits in the test's folder, but a PostgreSQL database stays on the server
    // until it is dropped.
    if (GetParam() == DbEngine::Postgres) datatest::dropPostgres(older.database);
}

TEST_P(StoreConnection, ARewriteOfTheStoreFileThatCouldNotRunIsTriedAtTheNextStart) {
    if (GetParam() != DbEngine::Sqlite) GTEST_SKIP() << "the program rewrites a SQLite store only";
    const DbConfig store = datatest::freshDatabase(GetParam(), m_folder.path(QString()));
    // Counts the records of completed rewrites: 0 means it is still owed, 1 that it was done.
    const auto rewrites = [&] {
        return StoreDb()
            .scalar("SELECT COUNT(*) FROM SCHEMA_VERSION WHERE KIND = 'rewrite'")
            .toInt();
    };
    {
        Db setup(QStringLiteral("store-left-unwritten"));
        ASSERT_TRUE(setup.open(store)) << setup.lastError().toStdString();
        QString error;
        // An upgrade on a free store rewrites the file and records it, which is why the delete
        // below must find exactly one row.
        ASSERT_TRUE(UpgradeSchema(setup, &error)) << error.toStdString();
        // As an upgrade leaves it whose rewrite failed.
        ASSERT_EQ(setup.execute("DELETE FROM SCHEMA_VERSION WHERE KIND = 'rewrite'"), 1);
    }
    // A reader holding the store keeps the write-ahead log: the start goes on
    // without the rewrite and says why in the error log.
    Db reader(QStringLiteral("store-reader"));
    ASSERT_TRUE(reader.open(store)) << reader.lastError().toStdString();
    // Starting a transaction is not enough to hold a SQLite store, as a plain BEGIN takes no lock.
    // The SELECT that follows starts the read, which then lasts until the rollback.
    ASSERT_TRUE(reader.begin());
    reader.scalar("SELECT COUNT(*) FROM W_VAN");
    bool mustStop = true;
    ASSERT_TRUE(connectAs(store, &mustStop)) << StoreDb().lastError().toStdString();
    EXPECT_FALSE(mustStop);
    EXPECT_TRUE(m_folder.notices.isEmpty());
    // The failed rewrite is not recorded. That missing record is what makes the next start try
    // again.
    EXPECT_EQ(rewrites(), 0);
    QFile log(ErrLogPath(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("store database rewrite: "));

    // Ends the read that stood in the way, so the second start can do the rewrite and record it.
    reader.rollback();
    reader.close();
    ASSERT_TRUE(connectAs(store, &mustStop)) << StoreDb().lastError().toStdString();
    EXPECT_EQ(rewrites(), 1);
}

TEST_P(StoreConnection, ALoginThatMayNotUpgradeTheServerStopsTheStartNamingTheCommand) {
    if (GetParam() != DbEngine::Postgres) GTEST_SKIP() << "a store server only";
    const int program = LatestSchemaVersion(GetParam());
    DbConfig older = datatest::freshDatabase(GetParam(), m_folder.path(QString()));
    // Roles belong to the whole PostgreSQL server and not to one database, so the process number
    // keeps test runs side by side from sharing a name.
    const QString clerk = QStringLiteral("qt_clerk_%1").arg(QCoreApplication::applicationPid());
    {
        Db setup(QStringLiteral("older-server"));
        ASSERT_TRUE(setup.open(older)) << setup.lastError().toStdString();
        QString error;
        ASSERT_TRUE(UpgradeSchema(setup, &error, program - 1)) << error.toStdString();
        // A login that reads and writes the store's rows but owns none of its tables.
        for (const QString& sql :
             {"DROP ROLE IF EXISTS " + clerk, "CREATE ROLE " + clerk + " LOGIN PASSWORD 'clerk'",
              "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + clerk})
            ASSERT_GE(setup.execute(sql), 0) << setup.lastError().toStdString();
    }
    // From here the configuration logs in as the clerk, who can read the version but may not alter
    // tables it does not own.
    older.user = clerk;
    older.password = "clerk";
    bool mustStop = false;
    EXPECT_FALSE(connectAs(older, &mustStop));
    EXPECT_TRUE(mustStop);
    EXPECT_FALSE(StoreDb().isOpen());
    ASSERT_EQ(m_folder.notices.size(), 1);
    // The notice names the version found, the version needed and a complete command with host,
    // port and database, so it can be run as shown.
    EXPECT_EQ(m_folder.notices[0],
              QStringLiteral("매장 서버의 데이타베이스가 이 프로그램보다 이전 버전입니다. "
                             "(데이타베이스 %1, 프로그램 %2)\r매장 서버 관리자가 다음 명령으로 "
                             "업그레이드한 후 구동하십시요.\rquorin-db postgres %3 %4 %5")
                  .arg(program - 1)
                  .arg(program)
                  .arg(older.host)
                  .arg(older.port)
                  .arg(older.database));
    // The database goes before the role: PostgreSQL refuses to drop a role that still holds rights
    // on tables. The role is then removed through m_config, because the older configuration now
    // carries the clerk's login.
    datatest::dropPostgres(older.database);
    Db admin(QStringLiteral("drop-clerk"));
    ASSERT_TRUE(admin.open(m_config));
    admin.execute("DROP ROLE IF EXISTS " + clerk);
}

TEST_P(StoreConnection, TheConnectionIsEncryptedWhenTheSettingsAskForIt) {
    if (GetParam() != DbEngine::Postgres) GTEST_SKIP() << "a store server only";
    // Without encryption on the server the "require" case could not connect at all, so the test is
    // skipped and not failed.
    if (qEnvironmentVariable("QUORIN_PG_SSL") != "1")
        GTEST_SKIP() << "the test server offers no encryption (openssl missing)";
    struct Case {
        const char* mode;
        bool encrypted;
    } cases[] = {{"require", true}, {"disable", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DbConfig config = m_config;
        config.sslMode = c.mode;
        bool mustStop = true;
        ASSERT_TRUE(connectAs(config, &mustStop)) << StoreDb().lastError().toStdString();
        // Asks the server about this very session, so the answer shows what was really agreed and
        // not just what the settings asked for.
        EXPECT_EQ(
            StoreDb().scalar("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()").toBool(),
            c.encrypted);
    }
    EXPECT_TRUE(m_folder.notices.isEmpty());
}

TEST_P(StoreConnection, ARefusedConnectionGivesTheProgramsOwnNotice) {
    if (GetParam() != DbEngine::Postgres) GTEST_SKIP() << "a store server only";
    const QString head = QStringLiteral("데이타베이스 접근할 수 없습니다.\r");
    // The server's certificate cannot be checked without the store's root
    // certificate (none at this path).
    qputenv("PGSSLROOTCERT", m_folder.path("no-root.crt").toUtf8());
    // A server that answered and said no ends the start; one that could not
    // be reached is tried again later.
    struct Case {
        const char* what;
        // Changes one thing in a working configuration, so that the notice can be traced to that
        // change alone.
        void (*change)(DbConfig&);
        QString notice;
        // Whether the start must end. It is true for the refusals and false where nothing listens,
        // since a later try may succeed there.
        bool stops;
    } cases[] = {
        {"server certificate unchecked", [](DbConfig& c) { c.sslMode = "verify-full"; },
         head + "매장 서버와 암호화 연결을 하지 못하였습니다 (DBSSLMode=verify-full).\r매장 "
                "서버의 암호화 설정과 인증서를 확인하십시요.",
         true},
        {"wrong password", [](DbConfig& c) { c.password += "x"; },
         head + "매장 서버가 로그인을 거부하였습니다.\rconfig/dblogin 의 사용자와 비밀번호를 "
                "확인하십시요.",
         true},
        {"no such database", [](DbConfig& c) { c.database = "qt_no_such_store"; },
         head + "매장 서버에 데이타베이스 qt_no_such_store 가 없습니다.\rQuorin.ini 의 "
                "DBDatabase 를 확인하십시요.",
         true},
        {"nothing listens", [](DbConfig& c) { c.port = 1; },
         "데이타베이스 접근할 수 없습니다.\r인터넷을 확인후 구동하십시요..", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_folder.notices.clear();
        DbConfig config = m_config;
        c.change(config);
        // Starts as the opposite of the expected value, so both outcomes prove that the call has
        // set it.
        bool mustStop = !c.stops;
        EXPECT_FALSE(connectAs(config, &mustStop));
        EXPECT_EQ(mustStop, c.stops);
        ASSERT_EQ(m_folder.notices.size(), 1);
        EXPECT_EQ(m_folder.notices[0], c.notice);
    }
    qunsetenv("PGSSLROOTCERT");
}

INSTANTIATE_TEST_SUITE_P(Engine, StoreConnection, ::testing::Values(QUORIN_TEST_ENGINE),
                         datatest::engineParamName);

// ---- store settings from W_ENV ----

class StoreSettingsTest : public StoreConnection {
protected:
    // Adds one setting row, for the fixture's store unless another is named. It checks for exactly
    // one inserted row, as a setting that was not stored would look like a default later on.
    void env(const char* code, const char* value, const char* store = "1001") {
        ASSERT_EQ(
            StoreDb().execute(
                "INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES ('1000', :G, :C, :V)",
                {{"G", store}, {"C", code}, {"V", value}}),
            1);
    }
};

TEST_P(StoreSettingsTest, CodesMatchWithoutCaseAndTheFirstPairWins) {
    env("vangb", "7");
    env("VanGB", "9");
    env("GMZNAME", "우리식당");
    env("QZ", "Y", "9999");  // another store's row is never read
    LoadStoreSettings();
    // Both spellings of the VAN code and the store name are counted, so a duplicate adds to the
    // count even though its value is not used. The row of store 9999 is left out.
    EXPECT_EQ(EnvCount, 3);
    EXPECT_EQ(VanGB, 7);
    // There is no row for the cash VAN here, and it takes the value of VanGB.
    EXPECT_EQ(CashVanGB, 7);
    EXPECT_EQ(GmzName, "우리식당");
    EXPECT_FALSE(QZ);
    // The lookup ignores case as well; the second argument comes back just for a code that has no
    // row.
    EXPECT_EQ(GetEnv("gmzName", "x"), "우리식당");
    EXPECT_EQ(GetEnv("nothing", "dflt"), "dflt");
}

TEST_P(StoreSettingsTest, ValuesAreConvertedByTheirType) {
    struct Case {
        const char* code;
        const char* value;  // nullptr: no row
        std::function<void()> check;
    };
    // A missing row and an unusable value are different things: usePointMin is 5000 without a row
    // but 0 for "abc". A comma is dropped and not taken as a decimal point, so "1,5" gives 15.
    // RECMSG counts from 0 while its codes count from 1, which puts RECMSG20 at index 19.
    const Case cases[] = {
        {"usePointMin", nullptr, [] { EXPECT_EQ(usePointMin, 5000); }},
        {"usePointMin", "abc", [] { EXPECT_EQ(usePointMin, 0); }},
        {"usePointMin", "3000", [] { EXPECT_EQ(usePointMin, 3000); }},
        {"QZ", "Y", [] { EXPECT_TRUE(QZ); }},
        {"QZ", "0", [] { EXPECT_FALSE(QZ); }},
        {"QZ", "", [] { EXPECT_FALSE(QZ); }},
        {"CashRate", "1,5", [] { EXPECT_DOUBLE_EQ(CashRate, 15.0); }},
        {"CashRate", "bad", [] { EXPECT_DOUBLE_EQ(CashRate, 0.0); }},
        {"CashRate", nullptr,
         [] { EXPECT_DOUBLE_EQ(CashRate, 0.0) << "a readable table without the code gives 0"; }},
        {"RECMSG1", nullptr, [] { EXPECT_EQ(RECMSG[0], "찾아주셔서 감사합니다."); }},
        {"RECMSG20", "끝줄", [] { EXPECT_EQ(RECMSG[19], "끝줄"); }},
        {"QZSALEGB", nullptr, [] { EXPECT_EQ(QZSALEGB, "0"); }},
        {"useGiftRepay", nullptr, [] { EXPECT_EQ(useGiftRepay, 1); }},
        {"noGiftRepay", nullptr, [] { EXPECT_TRUE(noGiftRepay); }},
        {"TermNO", "T123", [] { EXPECT_EQ(CashTermNO, "T123"); }},
    };
    for (const Case& c : cases) {
        ASSERT_GE(StoreDb().execute("DELETE FROM W_ENV"), 0);
        // Tests the pointer and not the text, so an empty value still gets its row. Without a
        // value an unrelated row is added, which keeps the table from being empty when the code is
        // missing.
        if (c.value)
            env(c.code, c.value);
        else
            env("Unrelated", "1");
        // Clears what the previous case loaded. The site codes have to be set again before the
        // load, or the rows of this store would not be matched.
        resetGlobals();
        CompCode = "1000";
        gmzno = "1001";
        MakeSiteFilters();
        LoadStoreSettings();
        SCOPED_TRACE(std::string(c.code) + "=" + (c.value ? c.value : "(none)"));
        c.check();
    }
}

TEST_P(StoreSettingsTest, AnUnreadableTableKeepsTheStartValuesSilently) {
    StoreDb().close();
    LoadStoreSettings();
    // Here the query fails, and the rate keeps its start value of 5. In a table that can be read
    // but lacks the code it becomes 0, so the two cases must stay apart.
    EXPECT_DOUBLE_EQ(CashRate, 5.0);
    EXPECT_DOUBLE_EQ(CardRate, 2.0);
    EXPECT_EQ(usePointMin, 5000);
    EXPECT_EQ(QZSALEGB, "0");
    EXPECT_EQ(EnvCount, 0);
    EXPECT_TRUE(m_folder.notices.isEmpty());
}

TEST_P(StoreSettingsTest, SomeVansHaveFixedAddresses) {
    // Set before the load, which is when the host for this VAN is picked up.
    qputenv("QUORIN_VAN12_HOST", "van12.example");
    env("VanGB", "12");
    env("VanIP", "10.0.0.1");
    env("VanPort", "9000");
    LoadStoreSettings();
    EXPECT_EQ(VanIP, "van12.example");
    // The port for VAN 12 is fixed: 10902 wins over the 9000 in the table, just as the host from
    // the environment wins over VanIP. The cash VAN gets the same pair.
    EXPECT_EQ(VanPort, 10902);
    EXPECT_EQ(CashVanIP, "van12.example");
    EXPECT_EQ(CashVanPort, 10902);
    qunsetenv("QUORIN_VAN12_HOST");

    ASSERT_GE(StoreDb().execute("DELETE FROM W_ENV"), 0);
    resetGlobals();
    CompCode = "1000";
    gmzno = "1001";
    MakeSiteFilters();
    env("VanGB", "3");
    env("VanPort", "9000");
    LoadStoreSettings();
    // VAN 3 has a fixed port too, so 9000 is ignored again. No address was stored this time, and
    // the cash address stays empty.
    EXPECT_EQ(VanPort, 7502);
    EXPECT_EQ(CashVanPort, 7502);
    EXPECT_TRUE(CashVanIP.isEmpty());
}

TEST_P(StoreSettingsTest, UnionPayNeedsAWorkingKeyAndAPinPad) {
    struct Case {
        const char* vangb;
        const char* key;
        bool pad;
        // Whether the card setting is still on after the load; it is switched on in the table in
        // each case.
        bool stays;
        const char* notice;
    };
    // VAN 16 has no key and VAN 6 has a key but no pad, so both lose the setting with a notice of
    // their own. VAN 26 has both and keeps it. VAN 1 has neither and still keeps it, so the check
    // does not apply to it.
    const Case cases[] = {
        {"16", "", false, false, "다운로드 정보가 없어 은련카드를 사용할 수 없습니다."},
        {"6", "KEY", false, false, "은련카드를 사용하실려면 핀패드를 먼저 설정하고 사용하십시요."},
        {"26", "KEY", true, true, nullptr},
        {"1", "", false, true, nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_GE(StoreDb().execute("DELETE FROM W_ENV"), 0);
        resetGlobals();
        CompCode = "1000";
        gmzno = "1001";
        MakeSiteFilters();
        // Set after resetGlobals, which would otherwise be free to undo it, and before the load
        // that looks at it.
        SignPadUse = c.pad;
        m_folder.notices.clear();
        env("CHINESSCARD", "1");
        env("VanGB", c.vangb);
        if (*c.key) env("WorkingKey", c.key);
        LoadStoreSettings();
        EXPECT_EQ(CHINESSCARD, c.stays) << c.vangb;
        if (c.notice) {
            EXPECT_EQ(m_folder.notices, QStringList{QString::fromUtf8(c.notice)}) << c.vangb;
        } else {
            EXPECT_TRUE(m_folder.notices.isEmpty()) << c.vangb;
        }
    }
}

#ifdef QUORIN_HAVE_DRASKEL
TEST_P(StoreSettingsTest, TheApprovalLinkVanIsPointedAtTheStoresHostAndLog) {
    QTcpServer host;
    // No port is named, so the system picks a free one, and the test puts that number into the
    // settings.
    ASSERT_TRUE(host.listen(QHostAddress::LocalHost));
    env("VanGB", "5");
    env("VanIP", "127.0.0.1");
    env("VanPort", QByteArray::number(host.serverPort()).constData());
    LoadStoreSettings();
    EXPECT_EQ(VanGB, 5);
    EXPECT_EQ(VanPort, host.serverPort());
    EXPECT_TRUE(QFile::exists(AppPath + "log/torvi.txt"));

    // A request now goes to the store's VAN host (it never answers here).
    SetTimeout(1);
    char reply[1025] = {};
    const int rc =
        DownLoadRequest(reply, "T1", "1001000001", "", "07201", "0000000000", "1234567890");
    SetTimeout(15);
    // The listener never replies, so the request has to come back with an error once the short
    // timeout is over.
    EXPECT_NE(rc, 0);
    // The request ran on this same thread while nobody accepted connections. The system completes
    // the connection on behalf of a listening socket, so it is still waiting to be picked up here.
    EXPECT_TRUE(host.waitForNewConnection(1000)) << "the library connected to VanIP:VanPort";
}
#endif

TEST_P(StoreSettingsTest, OtherVansLeaveTheApprovalLinkAlone) {
    env("VanGB", "1");
    env("VanIP", "127.0.0.1");
    LoadStoreSettings();
    EXPECT_EQ(VanGB, 1);
    // The log file is the visible sign that the approval link was set up; for VAN 5 it exists
    // after the load, for VAN 1 it must not.
    EXPECT_FALSE(QFile::exists(AppPath + "log/torvi.txt"));
}

INSTANTIATE_TEST_SUITE_P(Engine, StoreSettingsTest, ::testing::Values(QUORIN_TEST_ENGINE),
                         datatest::engineParamName);

}  // namespace
