// The database layer on a real engine (this file is built once per engine):
// the facade, the schema and its defaults, the procedures. It links the
// layer alone: no settings, no session.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDate>
#include <QFile>
#include <QSqlQuery>

#include "DbTestSupport.h"

#ifndef QUORIN_TEST_ENGINE
// A build that defines no engine runs against SQLite; a build for the other engine defines the
// macro, and the suites below take that one value as their parameter.
#define QUORIN_TEST_ENGINE DbEngine::Sqlite
#endif

namespace {

using EngineTest = datatest::DbEngineTest;

// Reads a count and reports a failed query on the spot. The check of ok matters because a null
// QVariant turns into 0: without it, a query that failed would pass for an empty table in the
// tests that expect 0.
int count(Db& db, const QString& sql, const QVariantMap& params = {}) {
    bool ok = false;
    const QVariant v = db.scalar(sql, params, &ok);
    EXPECT_TRUE(ok) << db.lastError().toStdString() << " in " << sql.toStdString();
    return v.toInt();
}

// ---- facade ----

class DbFacade : public EngineTest {};

TEST_P(DbFacade, BoundValuesAreStoredAsTypedNeverAsSql) {
    // The text holds what would break a statement built by joining strings: a closing quote and
    // bracket, a second statement, a comment mark and something that looks like a placeholder.
    const QString typed = QStringLiteral("O'Brien'); DELETE FROM W_ENV; -- :X 한글");
    // The parameter map is keyed by placeholder name, with or without the colon: three keys here
    // are bare and ":NAME" carries it, and both must bind.
    ASSERT_EQ(
        db->execute(
            "INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES (:C, :G, :CODE, :NAME)",
            {{"C", "1000"}, {"G", "1001"}, {"CODE", "Boss"}, {":NAME", typed}}),
        1);
    ASSERT_EQ(
        db->execute(
            "INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES (:C, :G, 'Tel', '02')",
            {{"C", "1000"}, {"G", "1001"}}),
        1);
    EXPECT_EQ(db->scalar("SELECT ENVNAME FROM W_ENV WHERE ENVCODE = :CODE", {{"CODE", "Boss"}})
                  .toString(),
              typed);
    // Two rows mean the DELETE inside the bound text stayed text; had it run, the row it came with
    // would be gone.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 2);
}

// W_VAN keeps card tracks: the file SQLite writes, and its journals, are for
// the program's user only, even under the common umask 022.
TEST_P(DbFacade, TheStoreFileAndItsJournalsAreOwnerOnly) {
    if (GetParam() != DbEngine::Sqlite) GTEST_SKIP() << "the server keeps its own files";
    // The mask belongs to the whole process, so the old one is put back at the end. Under 022 a
    // file created with the usual 0666 comes out as 0644, readable by others, so the 0600 expected
    // below has to come from the layer itself.
    const mode_t oldMask = ::umask(022);
    const DbConfig c = datatest::freshDatabase(DbEngine::Sqlite, m_dir.path());
    {
        Db fresh(QStringLiteral("mode-db"));
        ASSERT_TRUE(fresh.open(c)) << fresh.lastError().toStdString();
        // The write makes SQLite create its write-ahead log and shared-memory file. The checks
        // stay in the scope of the open connection because SQLite removes both files when the last
        // connection closes. A statement that changes no rows answers 0, not a failure.
        ASSERT_EQ(fresh.execute("CREATE TABLE T (A INTEGER)"), 0)
            << fresh.lastError().toStdString();
        // The empty suffix stands for the database file itself.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(suffix);
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(c.database + suffix).constData(), &st), 0);
            // The mask drops the file type bits that stat returns along with the permissions.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
        }
    }
    ::umask(oldMask);
}

TEST_P(DbFacade, ColumnsAreFoundByTheNamesTheProgramSpells) {
    ASSERT_EQ(
        db->execute(
            "INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES ('1', '2', 'QZ', '1')"),
        1);
    bool ok = false;
    QSqlQuery q = db->exec(" SELECT * FROM W_ENV ", {}, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(q.next());
    // The lookup must ignore case: PostgreSQL folds unquoted column names to lower case while
    // SQLite keeps them as declared, and callers write them either way, as "ENVCODE" here and
    // "EnvName" next.
    EXPECT_EQ(q.value("ENVCODE").toString(), "QZ");
    EXPECT_EQ(q.value("EnvName").toString(), "1");
}

// Walks the three ways a transaction guard can end: destroyed without a commit, committed, and
// given up after a failed statement. The closing query must find the row of the second block
// alone.
TEST_P(DbFacade, ATransactionRollsBackUnlessCommitted) {
    const auto insert = [&](const char* code) {
        return db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', :C)",
                           {{"C", code}});
    };
    {
        DbTransaction tx(*db);
        ASSERT_TRUE(tx.active());
        ASSERT_EQ(insert("lost"), 1);
    }
    {
        DbTransaction tx(*db);
        ASSERT_EQ(insert("kept"), 1);
        EXPECT_TRUE(tx.commit());
    }
    {
        // A failed statement inside: nothing of the transaction stays.
        DbTransaction tx(*db);
        ASSERT_EQ(insert("half"), 1);
        // A negative result is the failure mark of execute(); 0 would be a statement that ran and
        // touched no rows.
        if (db->execute("INSERT INTO NO_SUCH_TABLE VALUES (1)") < 0) {
            // the caller gives up: no commit
        } else {
            ADD_FAILURE() << "an insert into a missing table succeeded";
        }
    }
    // The guards have rolled back in their destructors, so the connection must be free again; a
    // transaction left open would swallow the work of later callers.
    EXPECT_FALSE(db->inTransaction());
    bool ok = false;
    QSqlQuery q = db->exec("SELECT ENVCODE FROM W_ENV", {}, &ok);
    QStringList codes;
    while (q.next()) codes << q.value(0).toString();
    EXPECT_EQ(codes, QStringList{"kept"});
}

// The engines differ here: after a failed insert SQLite by itself would still commit the earlier
// row, while PostgreSQL turns the commit into a rollback. The layer has to remember the failure so
// that both give the same answer.
TEST_P(DbFacade, ACommitAfterAFailedStatementFailsAndKeepsNothing) {
    DbTransaction tx(*db);
    ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', 'a')"), 1);
    // The row lacks GMZNO, and the table must refuse it. Unlike a missing table, this is a fault
    // found in the data.
    EXPECT_LT(db->execute("INSERT INTO W_GMZ (COMPNO) VALUES (:C)", {{"C", "no store code"}}), 0);
    EXPECT_FALSE(tx.commit()) << "a failed statement is never reported as a good commit";
    // The guard is still in scope, so it is the failed commit itself that must have ended the
    // transaction, not the destructor.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 0);
}

// Guards may nest, but there is one real transaction. An inner guard that goes out of scope
// uncommitted dooms the whole, so row 'a' is lost along with 'b' although its own insert
// succeeded. The second half shows the good path: inner commit first, then the outer one, which
// makes row 'c' last.
TEST_P(DbFacade, AnInnerRollbackMakesTheOuterCommitFail) {
    {
        DbTransaction outer(*db);
        ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', 'a')"),
                  1);
        {
            DbTransaction inner(*db);
            ASSERT_TRUE(inner.active());
            ASSERT_EQ(
                db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', 'b')"),
                1);
        }
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 0);
    {
        DbTransaction outer(*db);
        DbTransaction inner(*db);
        ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', 'c')"),
                  1);
        EXPECT_TRUE(inner.commit());
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 1);
}

TEST_P(DbFacade, TheServerClockAnswersInBothForms) {
    const QDateTime now = db->serverNow();
    ASSERT_TRUE(now.isValid()) << db->lastError().toStdString();
    // Five minutes of slack allow for a server whose clock differs a little from this machine's; a
    // time zone mix-up of an hour or more would still show.
    EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 300);
    bool ok = false;
    // Neither engine has a Getdate() function, so this passes when the layer translates the call
    // or supplies the function, whatever the letter case.
    const QVariant v = db->scalar(" SELECT Getdate() ", {}, &ok);
    EXPECT_TRUE(ok) << db->lastError().toStdString();
    EXPECT_FALSE(v.isNull());
    // nowText14() gives an SQL expression, not a value, which is why it is joined into the
    // statement. Its result has the form 20250314193155: date and time in 14 digits without
    // separators.
    const QString stamp = db->scalar("SELECT " + db->dialect().nowText14()).toString();
    EXPECT_EQ(stamp.size(), 14);
    // Only the year is compared, as the seconds may move on between the two clock readings.
    EXPECT_TRUE(stamp.startsWith(QDate::currentDate().toString("yyyy")));
    // The two-argument ISNULL is another piece of SQL Server syntax that neither engine offers
    // under that name; the first value is null, so the second comes back.
    EXPECT_EQ(db->scalar("SELECT ISNULL(NULL, 7)").toInt(), 7);
}

TEST_P(DbFacade, TheSalesViewTextRunsAsTheProgramWritesIt) {
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(db->execute(
                      "INSERT INTO W_WHSALE (COMPNO, GMZNO, BILLNO, MJDT, POSNO, ISEQ, STOCKNAME, "
                      "QTY, AMOUNT, "
                      "PANMEGB) VALUES ('1000', '1001', 'Z1', '20250314', '01', :I, :N, 1, :A, :K)",
                      {{"I", i + 1},
                       {"N", "비빔밥 (특)"},
                       {"A", i ? -8000 : 12000},
                       {"K", i ? "반품" : "판매"}}),
                  1);
    // The statement keeps its SQL Server habits: convert(varchar(n), x), column aliases in single
    // quotes and uneven spacing. The layer has to make it run on either engine without the caller
    // changing the text. The date bounds compare as text, which works because yyyymmdd sorts in
    // calendar order.
    const QString sql =
        " SELECT BILLNO as '영수증번호' ,         POSNO  as 'POS' ,  convert( varchar(30), "
        "STOCKNAME ) as '브랜드명' ,"
        "         convert( varchar(4),QTY )   as '수량' ,  convert( varchar(4),PANMEGB ) as '구분' "
        ", AMOUNT    FROM W_WHSALE "
        " WHERE COMPNO = '1000' AND GMZNO = '1001'  AND MJDT BETWEEN :DT1 AND :DT2   order BY "
        "ISEQ ";
    bool ok = false;
    QSqlQuery q = db->exec(sql, {{"DT1", "20250301"}, {"DT2", "20250331"}}, &ok);
    ASSERT_TRUE(ok) << db->lastError().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("영수증번호").toString(), "Z1");
    EXPECT_EQ(q.value("브랜드명").toString(), "비빔밥 (특)");
    // The length in varchar(4) must count characters: "판매" is two characters but six bytes in
    // UTF-8, so a cut at four bytes would damage it.
    EXPECT_EQ(q.value("구분").toString(), "판매");
    // Positions count from 0 in the order of the select list: BILLNO 0, POSNO 1, STOCKNAME 2, QTY
    // 3, PANMEGB 4, AMOUNT 5.
    EXPECT_EQ(q.value(5).toLongLong(), 12000);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(4).toString(), "반품");
}

TEST_P(DbFacade, UpsertReplacesByKey) {
    // The second argument lists the key columns that decide whether a row is new, the third the
    // columns written. The statement's placeholders carry the column names, so the maps below are
    // keyed by them.
    const QString sql =
        db->dialect().upsert("W_GMZ", {"COMPNO", "GMZNO"}, {"COMPNO", "GMZNO", "GMZNAME"});
    ASSERT_EQ(db->execute(sql, {{"COMPNO", "1"}, {"GMZNO", "2"}, {"GMZNAME", "a"}}), 1);
    // For the replacing run the test asks just for success, not for a number of affected rows; the
    // count and the name read below prove that the row was replaced and not doubled.
    ASSERT_GE(db->execute(sql, {{"COMPNO", "1"}, {"GMZNO", "2"}, {"GMZNAME", "b"}}), 0);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_GMZ"), 1);
    EXPECT_EQ(db->scalar(db->dialect().limit("SELECT GMZNAME FROM W_GMZ", 1)).toString(), "b");
}

TEST_P(DbFacade, InsertNamesEachColumnOnceAndBindsItsValue) {
    // The text also contains ":ENVCODE", the name of a column bound in the same insert. A layer
    // that filled in placeholders by text replacement would alter it.
    const QString typed = QStringLiteral("a'); DELETE FROM W_ENV; -- :ENVCODE 한글");
    ASSERT_EQ(db->insert(
                  "W_ENV",
                  {{"COMPNO", "1000"}, {"GMZNO", "1001"}, {"ENVCODE", "Boss"}, {"ENVNAME", typed}}),
              1)
        << db->lastError().toStdString();
    // The total is above 2147483647, the limit of 32 bits, so it must travel and be stored as a
    // 64-bit number. VAT is handed over as text and has to read back as the number 2727.
    ASSERT_EQ(db->insert("W_WHSALETOTAL", {{"BILLNO", "Z1"},
                                           {"COMPNO", "1"},
                                           {"GMZNO", "2"},
                                           {"MJDT", "20250314"},
                                           {"POSNO", "01"},
                                           {"TOTALAMT", qint64{123456789012}},
                                           {"VAT", "2727"}}),
              1)
        << db->lastError().toStdString();
    EXPECT_EQ(db->scalar("SELECT ENVNAME FROM W_ENV WHERE ENVCODE = 'Boss'").toString(), typed);
    EXPECT_EQ(db->scalar("SELECT TOTALAMT FROM W_WHSALETOTAL").toLongLong(), 123456789012LL);
    EXPECT_EQ(db->scalar("SELECT VAT FROM W_WHSALETOTAL").toInt(), 2727);
    EXPECT_EQ(db->scalar("SELECT CANGB FROM W_WHSALETOTAL").toString(), "0")
        << "columns not named keep their default";
}

// Table and column names cannot be bound as values, so insert() has to check them before they go
// into the statement. The refusal must also count as a failed statement, or a caller could commit
// half of its work.
TEST_P(DbFacade, InsertRefusesNamesThatAreNotPlainAndSpoilsTheTransaction) {
    struct Case {
        const char* what;
        QString table;
        DbRow row;
    };
    const Case cases[] = {
        {"table with SQL in it", "W_ENV; DROP TABLE W_GMZ", {{"COMPNO", "1"}}},
        {"column with SQL in it", "W_ENV", {{"COMPNO", "1"}, {"GMZNO) SELECT 1 --", "2"}}},
        {"column named twice", "W_ENV", {{"COMPNO", "1"}, {"COMPNO", "2"}}},
        {"no columns", "W_ENV", {}},
        {"empty table name", "", {{"COMPNO", "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DbTransaction tx(*db);
        // A good row goes in first, so that each round has something to lose: the refused insert
        // must take this row down with it at the commit.
        ASSERT_EQ(db->insert("W_ENV", {{"COMPNO", "1"}, {"GMZNO", "2"}, {"ENVCODE", "a"}}), 1);
        EXPECT_EQ(db->insert(c.table, c.row), -1);
        EXPECT_FALSE(db->lastError().isEmpty());
        EXPECT_FALSE(tx.commit()) << "a refused insert is a failed statement";
    }
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 0);
    // The count also proves that W_GMZ still exists: a DROP TABLE that got through would make this
    // query fail, not answer 0.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_GMZ"), 0);
}

TEST_P(DbFacade, AStatementRunAgainTakesEveryNewValue) {
    // Prepared once and run again: each run binds its own values, a failed
    // run leaves the next one whole, and a closed connection prepares anew.
    const QString sql =
        "INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES (:C, :G, :E, :N)";
    QStringList seen;
    // The trace holds a reference to the local list, so it is cleared below before the list goes
    // out of scope; the connection object lives longer than this function.
    db->setStatementTrace([&](const QString& text, const QVariantMap&) { seen << text; });
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(db->execute(sql, {{"C", "1000"},
                                    {"G", "1001"},
                                    {"E", QString("K%1").arg(i)},
                                    {"N", QString("v%1").arg(i)}}),
                  1)
            << db->lastError().toStdString();
    // An empty QVariant binds NULL. The run after it supplies a full set of values again and must
    // succeed, so neither the error nor the NULL may linger in the prepared statement.
    EXPECT_EQ(db->execute(sql, {{"C", QVariant()}, {"G", "1001"}, {"E", "K9"}, {"N", "x"}}), -1)
        << "COMPNO is NOT NULL";
    ASSERT_EQ(db->execute(sql, {{"C", "1000"}, {"G", "1001"}, {"E", "K4"}, {"N", "v4"}}), 1)
        << db->lastError().toStdString();
    db->setStatementTrace({});
    // Three good runs, the refused one and the one after it: the trace reports a statement even
    // when it fails.
    EXPECT_EQ(seen.size(), 5);
    db->close();
    // Opening without arguments uses the configuration of the earlier open. The same SQL text must
    // then work on the new connection, where a statement prepared on the closed one would be
    // invalid.
    ASSERT_TRUE(db->open());
    ASSERT_EQ(db->execute(sql, {{"C", "1000"}, {"G", "1001"}, {"E", "K5"}, {"N", "v5"}}), 1)
        << db->lastError().toStdString();
    // K4 is the row written after the failure and K5 the one after reopening; each must hold its
    // own value and not one left over from an earlier run.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(db->scalar("SELECT ENVNAME FROM W_ENV WHERE ENVCODE = :E",
                             {{"E", QString("K%1").arg(i)}})
                      .toString(),
                  QString("v%1").arg(i));
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV WHERE ENVCODE = :E", {{"E", "K9"}}), 0);
}

TEST_P(DbFacade, ALongReadLiftsTheStatementTimeOutOnlyWhileItLasts) {
    if (GetParam() != DbEngine::Postgres) GTEST_SKIP() << "SQLite has no statement time-out";
    DbConfig c = m_config;
    // One second is shorter than the 1.5 seconds slowRead asks the server to sleep, so the same
    // query fails under the limit and passes once it is lifted.
    c.timeoutSeconds = 1;
    ASSERT_TRUE(db->open(c)) << db->lastError().toStdString();
    const auto slowRead = [&] {
        bool ok = false;
        db->scalar("SELECT pg_sleep(:S)", {{"S", 1.5}}, &ok);
        return ok;
    };
    EXPECT_FALSE(slowRead()) << "the time-out holds for the daily statements";
    {
        // The guard lifts the limit for its scope, and its destructor must put the configured
        // value back, which SHOW confirms below.
        DbLongRead read(*db);
        EXPECT_TRUE(slowRead()) << db->lastError().toStdString();
    }
    EXPECT_EQ(db->scalar("SHOW statement_timeout").toString(), "1s");
}

INSTANTIATE_TEST_SUITE_P(Engine, DbFacade, ::testing::Values(QUORIN_TEST_ENGINE),
                         datatest::engineParamName);

// ---- schema ----

class Schema : public EngineTest {};

TEST_P(Schema, UpgradingIsRepeatableAndRecordsEveryScript) {
    const QStringList scripts = SchemaScripts(GetParam());
    ASSERT_FALSE(scripts.isEmpty());
    // Script names begin with a three-digit step number, so "006..." gives 6, and the list runs in
    // ascending order: the last name carries the newest version. The fixture's database is already
    // at that version, so the upgrade below has nothing to do and must still succeed.
    EXPECT_EQ(SchemaVersion(*db), scripts.last().left(3).toInt());
    EXPECT_EQ(LatestSchemaVersion(GetParam()), scripts.last().left(3).toInt());
    QString error;
    EXPECT_TRUE(UpgradeSchema(*db, &error)) << error.toStdString();
    // One record a script: an upgrade that ran a step twice or recorded it again would make the
    // count exceed the list.
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM SCHEMA_VERSION WHERE KIND = 'schema'"),
              scripts.size());
    EXPECT_EQ(SchemaScripts(DbEngine::Sqlite), SchemaScripts(DbEngine::Postgres))
        << "both engines keep the same steps";
}

TEST_P(Schema, ADatabaseOfAnOlderVersionTakesTheMissingStepWithBothItsParts) {
    // As a database left at step 5 by an older program: no discount lines, no
    // alert queue, no procedures.
    const DbConfig config = datatest::freshDatabase(GetParam(), m_dir.path());
    {
        Db older(QStringLiteral("older-store"));
        ASSERT_TRUE(older.open(config)) << older.lastError().toStdString();
        QString error;
        // The third argument is the last step to take; without it, as in the second call, the
        // upgrade goes on to the newest one.
        ASSERT_TRUE(UpgradeSchema(older, &error, 5)) << error.toStdString();
        ASSERT_EQ(SchemaVersion(older), 5);
        bool ok = true;
        older.scalar("SELECT COUNT(*) FROM W_DCLINE", {}, &ok);
        EXPECT_FALSE(ok) << "step 6 was not taken yet";
        ASSERT_TRUE(UpgradeSchema(older, &error)) << error.toStdString();
        EXPECT_EQ(SchemaVersion(older), LatestSchemaVersion(GetParam()));
        EXPECT_GE(SchemaVersion(older), 6);
        EXPECT_EQ(count(older, "SELECT COUNT(*) FROM MSG_DATA"), 0);
        // A group number of 0 asks the procedure for a new group, and the first one is 1. The call
        // shows that the upgrade brought the procedures along with the tables.
        EXPECT_EQ(older
                      .scalar(" exec sp_saveDC '1000', '1001', 0, '01', '20250314', 'C', 'N', "
                              "0, 1, 1, 1, 'Z1', '' ")
                      .toInt(),
                  1)
            << older.lastError().toStdString();
        EXPECT_EQ(count(older, "SELECT COUNT(*) FROM W_DCLINE"), 1);
    }
    // The drop waits until the inner block has closed the connection, because PostgreSQL refuses
    // to drop a database that is in use.
    if (GetParam() == DbEngine::Postgres) datatest::dropPostgres(config.database);
}

TEST_P(Schema, EveryTableTheProgramUsesExists) {
    const char* tables[] = {"W_ENV",        "W_GMZ",   "W_Staff",       "W_AUTHORITY",
                            "W_TimeOrigin", "post",    "W_WHSALETOTAL", "W_WHSALE",
                            "W_GIFT",       "W_POINT", "W_TABLE",       "W_TABLE_SUB",
                            "W_VAN",        "W_CASHR", "HCASHRECPAPPR", "W_HCSOURCE",
                            "W_hStockGoo",  "W_HCUST", "W_hMenu",       "W_hMenuGubun",
                            "W_GiftCode",   "W_GG",    "W_ReadyAmt",    "W_CloseSale",
                            "MSG_DATA",     "W_DCLINE"};
    for (const char* t : tables) {
        bool ok = false;
        // A table name cannot be a bound value, so it is joined in; the names come from the fixed
        // list above. The expectation does not stop the loop, so one run reports every missing
        // table.
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t, {}, &ok);
        EXPECT_TRUE(ok) << t << ": " << db->lastError().toStdString();
    }
}

TEST_P(Schema, ColumnsThatReadersTestStartWithTheValueTheyTestFor) {
    // One map serves all the inserts below, although some name fewer columns: W_POINT takes no :D
    // and W_TimeOrigin neither :B nor :D. Parameters that a statement does not mention must be
    // ignored.
    const QVariantMap site{
        {"C", "1000"}, {"G", "1001"}, {"P", "01"}, {"B", "Z01250314001"}, {"D", "20250314"}};
    ASSERT_EQ(
        db->execute(
            "INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT) VALUES (:C, :G, :B, :P, :D)",
            site),
        1);
    ASSERT_EQ(
        db->execute(
            "INSERT INTO W_CASHR (COMPNO, GMZNO, POSNO, BILLNO, MJDT) VALUES (:C, :G, :P, :B, :D)",
            site),
        1);
    ASSERT_EQ(db->execute("INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO) VALUES "
                          "(:C, :G, :B, :D, :P)",
                          site),
              1);
    ASSERT_EQ(
        db->execute(
            "INSERT INTO W_GIFT (COMPNO, GMZNO, POSNO, BILLNO, MJDT) VALUES (:C, :G, :P, :B, :D)",
            site),
        1);
    ASSERT_EQ(
        db->execute("INSERT INTO W_POINT (COMPNO, GMZNO, POSNO, BILLNO) VALUES (:C, :G, :P, :B)",
                    site),
        1);
    ASSERT_EQ(
        db->execute("INSERT INTO W_TimeOrigin (COMPNO, GMZNO, PosNo) VALUES (:C, :G, :P)", site),
        1);
    ASSERT_EQ(db->execute("INSERT INTO W_Staff (COMPNO, GMZNO, UserID) VALUES (:C, :G, '1')", site),
              1);
    ASSERT_EQ(db->execute("INSERT INTO W_ReadyAmt (COMPNO, GMZNO, POSNO, iSeq, SALEDT) VALUES (:C, "
                          ":G, :P, 1, :D)",
                          site),
              1);
    for (const char* t : {"W_VAN", "W_CASHR", "W_WHSALETOTAL", "W_GIFT", "W_POINT", "W_Staff"})
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT CANGB FROM ") + t).toString(), "0") << t;
    EXPECT_EQ(db->scalar("SELECT APPRGB FROM W_CASHR").toString(), "01");
    EXPECT_EQ(db->scalar("SELECT GUBUN FROM W_TimeOrigin").toString(), "0");
    // This table differs from those in the loop above: its CanGB starts as null, so a reader that
    // tests for '0' would miss the active rows.
    EXPECT_TRUE(db->scalar("SELECT CanGB FROM W_ReadyAmt").isNull())
        << "an active float row has no mark";
    EXPECT_EQ(db->scalar("SELECT TOTALAMT FROM W_WHSALETOTAL").toInt(), 0);
}

TEST_P(Schema, MoneyColumnsTakeTheNumberTextTheSaleScreenBinds) {
    // The values arrive as text, as a floating number and as an integer, and must all end up as
    // whole numbers in the columns; PostgreSQL in particular does not mix types freely.
    ASSERT_EQ(
        db->execute("INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ, "
                    "TOTALAMT, CASH, VAT) "
                    "VALUES ('1', '2', 'Z1', '20250314', '01', :PSEQ, :TOTAL, :CASH, :VAT)",
                    {{"PSEQ", "7"}, {"TOTAL", "123456789012"}, {"CASH", 30000.0}, {"VAT", 2727}}),
        1)
        << db->lastError().toStdString();
    bool ok = false;
    QSqlQuery q = db->exec("SELECT PSEQ, TOTALAMT, CASH, VAT FROM W_WHSALETOTAL", {}, &ok);
    ASSERT_TRUE(ok && q.next());
    EXPECT_EQ(q.value(0).toInt(), 7);
    EXPECT_EQ(q.value(1).toLongLong(), 123456789012LL);
    EXPECT_EQ(q.value(2).toLongLong(), 30000);
    EXPECT_EQ(q.value(3).toLongLong(), 2727);
    // Held bills compare slots as numbers.
    ASSERT_EQ(db->execute("INSERT INTO W_TABLE_SUB (COMPNO, GMZNO, POSNO, TABLENO, AMOUNT) VALUES "
                          "('1','2','01',:T,:A)",
                          {{"T", "12"}, {"A", "15000"}}),
              1);
    ASSERT_EQ(db->execute("INSERT INTO W_TABLE_SUB (COMPNO, GMZNO, POSNO, TABLENO, AMOUNT) VALUES "
                          "('1','2','01',:T,:A)",
                          {{"T", "3"}, {"A", "0"}}),
              1);
    // As numbers 3 comes before 12; as text "12" would sort first and this would answer 12.
    EXPECT_EQ(db->scalar("SELECT TABLENO FROM W_TABLE_SUB ORDER BY TABLENO").toInt(), 3);
    EXPECT_EQ(db->scalar("SELECT AMOUNT FROM W_TABLE_SUB WHERE TABLENO = 12").toInt(), 15000);
}

// Lists the indexes from the engine's own catalogue. The names are put in upper case because
// PostgreSQL stores unquoted names in lower case, and the callers compare with upper-case
// spellings.
QStringList indexNames(Db& db) {
    bool ok = false;
    QSqlQuery q = db.exec(db.engine() == DbEngine::Sqlite
                              ? "SELECT name FROM sqlite_master WHERE type = 'index'"
                              : "SELECT indexname FROM pg_indexes WHERE schemaname = "
                                "current_schema()",
                          {}, &ok);
    EXPECT_TRUE(ok) << db.lastError().toStdString();
    QStringList out;
    while (q.next()) out << q.value(0).toString().toUpper();
    return out;
}

TEST_P(Schema, AStoreOfThePreviousVersionTakesTheDailyIndexesAndKeepsItsRows) {
    int step = 0;
    // The step is found by the end of the script's name, so the test does not depend on its
    // number. If no script matched, step would stay 0 and the check below would stop the test.
    for (const QString& name : SchemaScripts(GetParam()))
        if (name.endsWith("_daily_lookups.sql")) step = name.left(3).toInt();
    ASSERT_GT(step, 7);
    // The store as the version before left it: the terminal's day index of
    // the bills, none of the daily ones, a bill and its approval.
    const QStringList added{"IX_W_WHSALETOTAL_MJDT", "IX_W_GIFT_DAY",   "IX_W_READYAMT_DAY",
                            "IX_W_CASHR_DAY",        "IX_W_VAN_PASSNO", "IX_W_VAN_CARD"};
    for (const QString& index : added)
        ASSERT_GE(db->execute("DROP INDEX " + index), 0) << db->lastError().toStdString();
    // Deleting the version record is what makes the upgrade take the step again; the old index is
    // created so that its removal can be seen, and the two rows so that their survival can.
    for (const QString& sql :
         {QString("CREATE INDEX IX_W_WHSALETOTAL_DAY ON W_WHSALETOTAL (COMPNO, GMZNO, POSNO, "
                  "MJDT)"),
          QString("DELETE FROM SCHEMA_VERSION WHERE VERSION = %1").arg(step),
          QString("INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ) VALUES "
                  "('1000', '1001', 'Z012503140001', '20250314', '01', 1)"),
          QString("INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT, PASSNO, TRKDATA) VALUES "
                  "('1000', '1001', 'Z012503140001', '01', '20250314', '30001234', "
                  "'94101234=2912')")})
        ASSERT_GE(db->execute(sql), 0) << db->lastError().toStdString();
    ASSERT_FALSE(indexNames(*db).contains("IX_W_VAN_CARD"));

    QString error;
    ASSERT_TRUE(UpgradeSchema(*db, &error)) << error.toStdString();
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM SCHEMA_VERSION WHERE VERSION = :V", {{"V", step}}),
              1);
    const QStringList indexes = indexNames(*db);
    for (const QString& index : added) EXPECT_TRUE(indexes.contains(index)) << index.toStdString();
    EXPECT_FALSE(indexes.contains("IX_W_WHSALETOTAL_DAY"));
    // The prefix 9410% matches the track 94101234=2912. The doubled backslash in the source
    // reaches SQL as a single one, the escape character of the LIKE.
    EXPECT_EQ(count(*db,
                    "SELECT COUNT(*) FROM W_VAN WHERE COMPNO = '1000' AND GMZNO = '1001' "
                    "AND TRKDATA LIKE :P ESCAPE '\\'",
                    {{"P", "9410%"}}),
              1);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_WHSALETOTAL WHERE MJDT = '20250314'"), 1);
}

INSTANTIATE_TEST_SUITE_P(Engine, Schema, ::testing::Values(QUORIN_TEST_ENGINE),
                         datatest::engineParamName);

// ---- stored procedures ----

class Procedures : public EngineTest {};

// Parameters for one discount line; the amounts agree, 28500 approved plus 1500 discount making
// 30000. An iseq of 0 asks for a new group, another value adds the line to that group.
QVariantMap discount(int iseq, const char* bill) {
    return {{"C", "1000"},
            {"G", "1001"},
            {"ISEQ", iseq},
            {"POS", "01"},
            {"MJDT", "20250314"},
            {"CODE", "QZUSEC1"},
            {"NAME", "QZ파트너스로열티할인"},
            {"RATE", 0},
            {"APPRAMT", 28500},
            {"DCAMT", 1500},
            {"AMOUNT", 30000},
            {"BILL", bill},
            {"BIGO", "카드번호:9410123412345678"}};
}

// Procedure arguments go by position, so this order must follow the procedure's; the names only
// tie each place to a key of discount().
const char* kSaveDC =
    " exec sp_saveDC :C, :G, :ISEQ, :POS, :MJDT, :CODE, :NAME, :RATE, :APPRAMT, :DCAMT, :AMOUNT, "
    ":BILL, :BIGO ";

TEST_P(Procedures, DiscountLinesGetAGroupNumberThatTheBillPassesBack) {
    bool ok = false;
    const int first = db->scalar(kSaveDC, discount(0, "Z01"), &ok).toInt();
    ASSERT_TRUE(ok) << db->lastError().toStdString();
    EXPECT_EQ(first, 1);
    // Passing the number back adds a second line to group 1, while the next call with 0 opens
    // group 2 for another bill. SEQ numbers the lines within their group, hence the maximum of 2
    // below.
    EXPECT_EQ(db->scalar(kSaveDC, discount(first, "Z01"), &ok).toInt(), 1);
    EXPECT_EQ(db->scalar(kSaveDC, discount(0, "Z02"), &ok).toInt(), 2);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_DCLINE WHERE ISEQ = 1"), 2);
    EXPECT_EQ(db->scalar("SELECT DCNAME FROM W_DCLINE WHERE ISEQ = 2").toString(),
              "QZ파트너스로열티할인");
    EXPECT_EQ(db->scalar("SELECT MAX(SEQ) FROM W_DCLINE WHERE ISEQ = 1").toInt(), 2);

    // The cancel names a group, not a line, so both lines of group 1 are marked. It is dated
    // 20250320, later than the sale, to show that CANDT takes the day of the cancel.
    QSqlQuery q =
        db->exec(" exec sp_saveDCcancel :COMP, :GMZ, :MJDT, :ISEQ ",
                 {{"COMP", "1000"}, {"GMZ", "1001"}, {"MJDT", "20250320"}, {"ISEQ", 1}}, &ok);
    ASSERT_TRUE(ok) << db->lastError().toStdString();
    EXPECT_TRUE(q.next()) << "the cancel answers a result set";
    EXPECT_EQ(
        count(
            *db,
            "SELECT COUNT(*) FROM W_DCLINE WHERE ISEQ = 1 AND CANGB = '1' AND CANDT = '20250320'"),
        2);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_DCLINE WHERE ISEQ = 2 AND CANGB = '0'"), 1);
}

TEST_P(Procedures, TheCardCheckFindsOnlyTodaysStandingApprovalOfThisTerminal) {
    // Stores one approval; the rows below vary one condition at a time. The first should be found,
    // then come a cancelled one, another terminal, the day before and another TRS code, which
    // should not.
    const auto approval = [&](const char* pos, const char* day, const char* track, const char* trs,
                              const char* cangb) {
        ASSERT_EQ(db->execute(
                      "INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT, TRS, TRKDATA, CANGB) "
                      "VALUES ('1000', '1001', 'Z', :P, :D, :TRS, :T, :CAN)",
                      {{"P", pos}, {"D", day}, {"TRS", trs}, {"T", track}, {"CAN", cangb}}),
                  1);
    };
    approval("01", "20250314", "9410123412345678=2912                ", "CB", "0");
    approval("01", "20250314", "5555666677778888=3001", "CB", "1");
    approval("02", "20250314", "4000111122223333=3001", "CB", "0");
    approval("01", "20250313", "3700111122223333=3001", "CB", "0");
    approval("01", "20250314", "6011000011112222=3001", "CD", "0");
    // Rebuilt from the approval journal: the number is kept masked.
    approval("01", "20250314", "52001234****9012", "CB", "0");
    struct Case {
        const char* card;
        const char* answer;
    };
    // A card matches by its whole number, with or without the part after "=", so a 12-digit
    // beginning finds nothing. The masked row 52001234****9012 matches on its first eight and last
    // four digits: 5200123400009012 is found, while an ending of 9013 or a beginning of 52001299
    // is not.
    const Case cases[] = {
        {"9410123412345678", "1"},      {"9410123412345678=2912", "1"},
        {"941012341234", "0"},          {"5555666677778888", "0"},
        {"4000111122223333", "0"},      {"3700111122223333", "0"},
        {"6011000011112222", "0"},      {"", "0"},
        {"5200123456789012=2812", "1"}, {"5200123400009012", "1"},
        {"5200123456789013", "0"},      {"5200129956789012", "0"},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const QVariant v = db->scalar(" exec sp_CARDCHECK_v2 :COMP, :GMZ, :MJDT, :POSNO, :DATA ",
                                      {{"COMP", "1000"},
                                       {"GMZ", "1001"},
                                       {"MJDT", "20250314"},
                                       {"POSNO", "01"},
                                       {"DATA", c.card}},
                                      &ok);
        ASSERT_TRUE(ok) << db->lastError().toStdString();
        EXPECT_EQ(v.toString(), c.answer) << c.card;
    }
}

TEST_P(Procedures, AWrongCallFailsAndWritesNothing) {
    // Starts as true so that the failure has to be reported by the call: sp_saveDC gets two
    // arguments here instead of the thirteen in kSaveDC.
    bool ok = true;
    db->scalar(" exec sp_saveDC :C, :G ", {{"C", "1"}, {"G", "2"}}, &ok);
    EXPECT_FALSE(ok);
    db->scalar(" exec sp_nothing ", {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_DCLINE"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, Procedures, ::testing::Values(QUORIN_TEST_ENGINE),
                         datatest::engineParamName);

}  // namespace
