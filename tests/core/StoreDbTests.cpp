// The store database on a real engine (this file is built once per engine):
// the facade, the schema and its defaults, the procedures, the sequence
// numbers, the server check, the connection and the store settings.
#include <sys/stat.h>

#include <QDate>
#include <QSqlQuery>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "core/Database.h"
#include "core/Password.h"
#include "core/StoreSettings.h"
#include "platform/OdbcStore.h"
#include "platform/ProfileFile.h"

#ifdef QUORIN_HAVE_DRASKEL
#include "approval_link/Draskel.h"
#endif

#ifndef QUORIN_TEST_ENGINE
#define QUORIN_TEST_ENGINE DbEngine::Sqlite
#endif

namespace {

using datatest::EngineTest;

int count(Db& db, const QString& sql, const QVariantMap& params = {}) {
  bool ok = false;
  const QVariant v = db.scalar(sql, params, &ok);
  EXPECT_TRUE(ok) << db.lastError().toStdString() << " in " << sql.toStdString();
  return v.toInt();
}

// ---- facade ----

class DbFacade : public EngineTest {};

TEST_P(DbFacade, BoundValuesAreStoredAsTypedNeverAsSql) {
  const QString typed = QStringLiteral("O'Brien'); DELETE FROM W_ENV; -- :X 한글");
  ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES (:C, :G, :CODE, :NAME)",
                        {{"C", "1000"}, {"G", "1001"}, {"CODE", "Boss"}, {":NAME", typed}}),
            1);
  ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES (:C, :G, 'Tel', '02')",
                        {{"C", "1000"}, {"G", "1001"}}),
            1);
  EXPECT_EQ(db->scalar("SELECT ENVNAME FROM W_ENV WHERE ENVCODE = :CODE", {{"CODE", "Boss"}}).toString(), typed);
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 2);
}

// W_VAN keeps card tracks: the file SQLite writes, and its journals, are for
// the program's user only, even under the common umask 022.
TEST_P(DbFacade, TheStoreFileAndItsJournalsAreOwnerOnly) {
  if (GetParam() != DbEngine::Sqlite) GTEST_SKIP() << "the server keeps its own files";
  const mode_t oldMask = ::umask(022);
  const DbConfig c = datatest::freshDatabase(DbEngine::Sqlite, m_folder.path(QString()));
  {
    Db fresh(QStringLiteral("mode-db"));
    ASSERT_TRUE(fresh.open(c)) << fresh.lastError().toStdString();
    ASSERT_EQ(fresh.execute("CREATE TABLE T (A INTEGER)"), 0) << fresh.lastError().toStdString();
    for (const char* suffix : {"", "-wal", "-shm"}) {
      SCOPED_TRACE(suffix);
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(c.database + suffix).constData(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
  }
  ::umask(oldMask);
}

TEST_P(DbFacade, ColumnsAreFoundByTheNamesTheProgramSpells) {
  ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES ('1', '2', 'QZ', '1')"), 1);
  bool ok = false;
  QSqlQuery q = db->exec(" SELECT * FROM W_ENV ", {}, &ok);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("ENVCODE").toString(), "QZ");
  EXPECT_EQ(q.value("EnvName").toString(), "1");
}

TEST_P(DbFacade, ATransactionRollsBackUnlessCommitted) {
  const auto insert = [&](const char* code) {
    return db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', :C)", {{"C", code}});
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
    if (db->execute("INSERT INTO NO_SUCH_TABLE VALUES (1)") < 0) {
      // the caller gives up: no commit
    } else {
      ADD_FAILURE() << "an insert into a missing table succeeded";
    }
  }
  EXPECT_FALSE(db->inTransaction());
  bool ok = false;
  QSqlQuery q = db->exec("SELECT ENVCODE FROM W_ENV", {}, &ok);
  QStringList codes;
  while (q.next()) codes << q.value(0).toString();
  EXPECT_EQ(codes, QStringList{"kept"});
}

TEST_P(DbFacade, ACommitAfterAFailedStatementFailsAndKeepsNothing) {
  DbTransaction tx(*db);
  ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', 'a')"), 1);
  EXPECT_LT(db->execute("INSERT INTO W_GMZ (COMPNO) VALUES (:C)", {{"C", "no store code"}}), 0);
  EXPECT_FALSE(tx.commit()) << "a failed statement is never reported as a good commit";
  EXPECT_FALSE(db->inTransaction());
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 0);
}

TEST_P(DbFacade, AnInnerRollbackMakesTheOuterCommitFail) {
  {
    DbTransaction outer(*db);
    ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', 'a')"), 1);
    {
      DbTransaction inner(*db);
      ASSERT_TRUE(inner.active());
      ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', 'b')"), 1);
    }
    EXPECT_FALSE(outer.commit());
  }
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 0);
  {
    DbTransaction outer(*db);
    DbTransaction inner(*db);
    ASSERT_EQ(db->execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE) VALUES ('1', '2', 'c')"), 1);
    EXPECT_TRUE(inner.commit());
    EXPECT_TRUE(outer.commit());
  }
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_ENV"), 1);
}

TEST_P(DbFacade, TheServerClockAnswersInBothForms) {
  const QDateTime now = db->serverNow();
  ASSERT_TRUE(now.isValid()) << db->lastError().toStdString();
  EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 300);
  bool ok = false;
  const QVariant v = db->scalar(" SELECT Getdate() ", {}, &ok);
  EXPECT_TRUE(ok) << db->lastError().toStdString();
  EXPECT_FALSE(v.isNull());
  const QString stamp = db->scalar("SELECT " + db->dialect().nowText14()).toString();
  EXPECT_EQ(stamp.size(), 14);
  EXPECT_TRUE(stamp.startsWith(QDate::currentDate().toString("yyyy")));
  EXPECT_EQ(db->scalar("SELECT ISNULL(NULL, 7)").toInt(), 7);
}

TEST_P(DbFacade, TheSalesViewTextRunsAsTheProgramWritesIt) {
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(db->execute("INSERT INTO W_WHSALE (COMPNO, GMZNO, BILLNO, MJDT, POSNO, ISEQ, STOCKNAME, QTY, AMOUNT, "
                          "PANMEGB) VALUES ('1000', '1001', 'Z1', '20250314', '01', :I, :N, 1, :A, :K)",
                          {{"I", i + 1}, {"N", "비빔밥 (특)"}, {"A", i ? -8000 : 12000}, {"K", i ? "반품" : "판매"}}),
              1);
  const QString sql =
      " SELECT BILLNO as '영수증번호' ,         POSNO  as 'POS' ,  convert( varchar(30), STOCKNAME ) as '브랜드명' ,"
      "         convert( varchar(4),QTY )   as '수량' ,  convert( varchar(4),PANMEGB ) as '구분' , AMOUNT    FROM W_WHSALE "
      " WHERE COMPNO = '1000' AND GMZNO = '1001'  AND MJDT BETWEEN :DT1 AND :DT2   order BY ISEQ ";
  bool ok = false;
  QSqlQuery q = db->exec(sql, {{"DT1", "20250301"}, {"DT2", "20250331"}}, &ok);
  ASSERT_TRUE(ok) << db->lastError().toStdString();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value("영수증번호").toString(), "Z1");
  EXPECT_EQ(q.value("브랜드명").toString(), "비빔밥 (특)");
  EXPECT_EQ(q.value("구분").toString(), "판매");
  EXPECT_EQ(q.value(5).toLongLong(), 12000);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(4).toString(), "반품");
}

TEST_P(DbFacade, UpsertReplacesByKey) {
  const QString sql = db->dialect().upsert("W_GMZ", {"COMPNO", "GMZNO"}, {"COMPNO", "GMZNO", "GMZNAME"});
  ASSERT_EQ(db->execute(sql, {{"COMPNO", "1"}, {"GMZNO", "2"}, {"GMZNAME", "a"}}), 1);
  ASSERT_GE(db->execute(sql, {{"COMPNO", "1"}, {"GMZNO", "2"}, {"GMZNAME", "b"}}), 0);
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_GMZ"), 1);
  EXPECT_EQ(db->scalar(db->dialect().limit("SELECT GMZNAME FROM W_GMZ", 1)).toString(), "b");
}

INSTANTIATE_TEST_SUITE_P(Engine, DbFacade, ::testing::Values(QUORIN_TEST_ENGINE), datatest::engineParamName);

// ---- schema ----

class Schema : public EngineTest {};

TEST_P(Schema, UpgradingIsRepeatableAndRecordsEveryScript) {
  const QStringList scripts = SchemaScripts(GetParam());
  ASSERT_FALSE(scripts.isEmpty());
  EXPECT_EQ(SchemaVersion(*db), scripts.last().left(3).toInt());
  QString error;
  EXPECT_TRUE(UpgradeSchema(*db, &error)) << error.toStdString();
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM SCHEMA_VERSION WHERE KIND = 'schema'"), scripts.size());
  EXPECT_EQ(SchemaScripts(DbEngine::Sqlite), SchemaScripts(DbEngine::Postgres)) << "both engines keep the same steps";
}

TEST_P(Schema, EveryTableTheProgramUsesExists) {
  const char* tables[] = {"W_ENV",     "W_GMZ",      "W_Staff",     "W_AUTHORITY", "W_TimeOrigin", "post",
                          "W_WHSALETOTAL", "W_WHSALE", "W_GIFT",    "W_POINT",     "W_TABLE",      "W_TABLE_SUB",
                          "W_VAN",     "W_CASHR",    "HCASHRECPAPPR", "W_HCSOURCE", "W_hStockGoo", "W_HCUST",
                          "W_hMenu",   "W_hMenuGubun", "W_GiftCode", "W_GG",      "W_ReadyAmt",   "W_CloseSale",
                          "MSG_DATA",  "W_DCLINE"};
  for (const char* t : tables) {
    bool ok = false;
    db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t, {}, &ok);
    EXPECT_TRUE(ok) << t << ": " << db->lastError().toStdString();
  }
}

TEST_P(Schema, ColumnsThatReadersTestStartWithTheValueTheyTestFor) {
  const QVariantMap site{{"C", "1000"}, {"G", "1001"}, {"P", "01"}, {"B", "Z01250314001"}, {"D", "20250314"}};
  ASSERT_EQ(db->execute("INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT) VALUES (:C, :G, :B, :P, :D)", site), 1);
  ASSERT_EQ(db->execute("INSERT INTO W_CASHR (COMPNO, GMZNO, POSNO, BILLNO, MJDT) VALUES (:C, :G, :P, :B, :D)", site), 1);
  ASSERT_EQ(db->execute("INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO) VALUES (:C, :G, :B, :D, :P)", site), 1);
  ASSERT_EQ(db->execute("INSERT INTO W_GIFT (COMPNO, GMZNO, POSNO, BILLNO, MJDT) VALUES (:C, :G, :P, :B, :D)", site), 1);
  ASSERT_EQ(db->execute("INSERT INTO W_POINT (COMPNO, GMZNO, POSNO, BILLNO) VALUES (:C, :G, :P, :B)", site), 1);
  ASSERT_EQ(db->execute("INSERT INTO W_TimeOrigin (COMPNO, GMZNO, PosNo) VALUES (:C, :G, :P)", site), 1);
  ASSERT_EQ(db->execute("INSERT INTO W_Staff (COMPNO, GMZNO, UserID) VALUES (:C, :G, '1')", site), 1);
  ASSERT_EQ(db->execute("INSERT INTO W_ReadyAmt (COMPNO, GMZNO, POSNO, iSeq, SALEDT) VALUES (:C, :G, :P, 1, :D)", site), 1);
  for (const char* t : {"W_VAN", "W_CASHR", "W_WHSALETOTAL", "W_GIFT", "W_POINT", "W_Staff"})
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT CANGB FROM ") + t).toString(), "0") << t;
  EXPECT_EQ(db->scalar("SELECT APPRGB FROM W_CASHR").toString(), "01");
  EXPECT_EQ(db->scalar("SELECT GUBUN FROM W_TimeOrigin").toString(), "0");
  EXPECT_TRUE(db->scalar("SELECT CanGB FROM W_ReadyAmt").isNull()) << "an active float row has no mark";
  EXPECT_EQ(db->scalar("SELECT TOTALAMT FROM W_WHSALETOTAL").toInt(), 0);
}

TEST_P(Schema, MoneyColumnsTakeTheNumberTextTheSaleScreenBinds) {
  ASSERT_EQ(db->execute("INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ, TOTALAMT, CASH, VAT) "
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
  ASSERT_EQ(db->execute("INSERT INTO W_TABLE_SUB (COMPNO, GMZNO, POSNO, TABLENO, AMOUNT) VALUES ('1','2','01',:T,:A)",
                        {{"T", "12"}, {"A", "15000"}}),
            1);
  ASSERT_EQ(db->execute("INSERT INTO W_TABLE_SUB (COMPNO, GMZNO, POSNO, TABLENO, AMOUNT) VALUES ('1','2','01',:T,:A)",
                        {{"T", "3"}, {"A", "0"}}),
            1);
  EXPECT_EQ(db->scalar("SELECT TABLENO FROM W_TABLE_SUB ORDER BY TABLENO").toInt(), 3);
  EXPECT_EQ(db->scalar("SELECT AMOUNT FROM W_TABLE_SUB WHERE TABLENO = 12").toInt(), 15000);
}

TEST_P(Schema, TheDemoStoreLoadsWithHashedPasswordsAndRights) {
  QString error;
  ASSERT_TRUE(ApplyDemoData(*db, &error)) << error.toStdString();
  ASSERT_TRUE(ApplyDemoData(*db, &error)) << "applied once only";
  EXPECT_EQ(db->scalar("SELECT ENVNAME FROM W_ENV WHERE COMPNO = '1000' AND GMZNO = '1001' AND ENVCODE = 'VanGB'")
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
  EXPECT_EQ(levels, (QStringList{"1", "1", "5"}));
  // The deleted cashier answers its password, so the login can show why it refuses.
  EXPECT_EQ(db->scalar("SELECT CanGB FROM W_Staff WHERE UserID = '1009'").toString(), "1");
  EXPECT_TRUE(VerifyPassword("1111", db->scalar("SELECT PWD FROM W_Staff WHERE UserID = '1009'").toString()));
  const QString cashierPwd = db->scalar("SELECT PWD FROM W_Staff WHERE UserID = '1001'").toString();
  EXPECT_TRUE(VerifyPassword("1111", cashierPwd));
  EXPECT_TRUE(VerifyPassword("9999", db->scalar("SELECT PWD FROM W_Staff WHERE UserID = '9001'").toString()));
  const QString managerRights = db->scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq = 5").toString();
  for (const char* id : {"40007", "40008", "40009", "40015", "40040", "40027"})
    EXPECT_TRUE(managerRights.contains(QString(id) + ", ")) << id;
  const QString cashierRights = db->scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE iSeq = 1").toString();
  EXPECT_TRUE(cashierRights.contains("40007, "));
  EXPECT_FALSE(cashierRights.contains("40040"));
  EXPECT_EQ(db->scalar("SELECT GUBUN FROM W_TimeOrigin WHERE PosNo = '01'").toString(), "0");
}

INSTANTIATE_TEST_SUITE_P(Engine, Schema, ::testing::Values(QUORIN_TEST_ENGINE), datatest::engineParamName);

// ---- stored procedures ----

class Procedures : public EngineTest {};

QVariantMap discount(int iseq, const char* bill) {
  return {{"C", "1000"},     {"G", "1001"},   {"ISEQ", iseq},    {"POS", "01"},       {"MJDT", "20250314"},
          {"CODE", "QZUSEC1"}, {"NAME", "QZ파트너스로열티할인"}, {"RATE", 0}, {"APPRAMT", 28500}, {"DCAMT", 1500},
          {"AMOUNT", 30000}, {"BILL", bill},  {"BIGO", "카드번호:9410123412345678"}};
}

const char* kSaveDC = " exec sp_saveDC :C, :G, :ISEQ, :POS, :MJDT, :CODE, :NAME, :RATE, :APPRAMT, :DCAMT, :AMOUNT, :BILL, :BIGO ";

TEST_P(Procedures, DiscountLinesGetAGroupNumberThatTheBillPassesBack) {
  bool ok = false;
  const int first = db->scalar(kSaveDC, discount(0, "Z01"), &ok).toInt();
  ASSERT_TRUE(ok) << db->lastError().toStdString();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(db->scalar(kSaveDC, discount(first, "Z01"), &ok).toInt(), 1);
  EXPECT_EQ(db->scalar(kSaveDC, discount(0, "Z02"), &ok).toInt(), 2);
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_DCLINE WHERE ISEQ = 1"), 2);
  EXPECT_EQ(db->scalar("SELECT DCNAME FROM W_DCLINE WHERE ISEQ = 2").toString(), "QZ파트너스로열티할인");
  EXPECT_EQ(db->scalar("SELECT MAX(SEQ) FROM W_DCLINE WHERE ISEQ = 1").toInt(), 2);

  QSqlQuery q = db->exec(" exec sp_saveDCcancel :COMP, :GMZ, :MJDT, :ISEQ ",
                         {{"COMP", "1000"}, {"GMZ", "1001"}, {"MJDT", "20250320"}, {"ISEQ", 1}}, &ok);
  ASSERT_TRUE(ok) << db->lastError().toStdString();
  EXPECT_TRUE(q.next()) << "the cancel answers a result set";
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_DCLINE WHERE ISEQ = 1 AND CANGB = '1' AND CANDT = '20250320'"), 2);
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_DCLINE WHERE ISEQ = 2 AND CANGB = '0'"), 1);
}

TEST_P(Procedures, TheCardCheckFindsOnlyTodaysStandingApprovalOfThisTerminal) {
  const auto approval = [&](const char* pos, const char* day, const char* track, const char* trs, const char* cangb) {
    ASSERT_EQ(db->execute("INSERT INTO W_VAN (COMPNO, GMZNO, BILLNO, POSNO, MJDT, TRS, TRKDATA, CANGB) "
                          "VALUES ('1000', '1001', 'Z', :P, :D, :TRS, :T, :CAN)",
                          {{"P", pos}, {"D", day}, {"TRS", trs}, {"T", track}, {"CAN", cangb}}),
              1);
  };
  approval("01", "20250314", "9410123412345678=2912                ", "CB", "0");
  approval("01", "20250314", "5555666677778888=3001", "CB", "1");
  approval("02", "20250314", "4000111122223333=3001", "CB", "0");
  approval("01", "20250313", "3700111122223333=3001", "CB", "0");
  approval("01", "20250314", "6011000011112222=3001", "CD", "0");
  struct Case {
    const char* card;
    const char* answer;
  };
  const Case cases[] = {
      {"9410123412345678", "1"},      {"9410123412345678=2912", "1"}, {"941012341234", "0"},
      {"5555666677778888", "0"},      {"4000111122223333", "0"},      {"3700111122223333", "0"},
      {"6011000011112222", "0"},      {"", "0"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    const QVariant v = db->scalar(" exec sp_CARDCHECK_v2 :COMP, :GMZ, :MJDT, :POSNO, :DATA ",
                                  {{"COMP", "1000"}, {"GMZ", "1001"}, {"MJDT", "20250314"}, {"POSNO", "01"}, {"DATA", c.card}},
                                  &ok);
    ASSERT_TRUE(ok) << db->lastError().toStdString();
    EXPECT_EQ(v.toString(), c.answer) << c.card;
  }
}

TEST_P(Procedures, AWrongCallFailsAndWritesNothing) {
  bool ok = true;
  db->scalar(" exec sp_saveDC :C, :G ", {{"C", "1"}, {"G", "2"}}, &ok);
  EXPECT_FALSE(ok);
  db->scalar(" exec sp_nothing ", {}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM W_DCLINE"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, Procedures, ::testing::Values(QUORIN_TEST_ENGINE), datatest::engineParamName);

// ---- the program's connection: sequences, server check, connect ----

class StoreConnection : public EngineTest {
 protected:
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
  void TearDown() override {
    StoreDb().close();
    EngineTest::TearDown();
  }
  void bill(const char* pos, const char* day, int pseq) {
    ASSERT_EQ(StoreDb().execute("INSERT INTO W_WHSALETOTAL (COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ) "
                                "VALUES ('1000', '1001', :B, :D, :P, :S)",
                                {{"B", QStringLiteral("Z%1%2%3").arg(pos, day).arg(pseq)}, {"D", day}, {"P", pos}, {"S", pseq}}),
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
  EXPECT_EQ(NextPSeq(), 8);
  SaleDate = "20250315";
  EXPECT_EQ(NextPSeq(), 1);
  StoreDb().close();
  EXPECT_EQ(NextPSeq(), -1) << "a query error";
}

TEST_P(StoreConnection, CountersStartAtOneAndReportErrorsTheirOwnWay) {
  EXPECT_EQ(NextSeqNo("W_ReadyAmt", "iSeq"), 1);
  EXPECT_EQ(NextSeqNoOfDay("W_CloseSale", "iSeq", "MJDT"), 1);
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
  EXPECT_EQ(NextSeqNoOfDay("W_CloseSale", "iSeq", "MJDT"), 3);

  EXPECT_EQ(NextSeqNo("NO_SUCH_TABLE", "iSeq"), -1);
  EXPECT_EQ(NextSeqNoOfDay("NO_SUCH_TABLE", "iSeq", "MJDT"), 0);
  EXPECT_EQ(NextSeqNo("W_ReadyAmt; DROP TABLE W_ReadyAmt", "iSeq"), -1);
  EXPECT_EQ(NextSeqNoOfDay("W_CloseSale", "iSeq", "MJDT = MJDT OR 1"), 0);
  EXPECT_EQ(NextSeqNo("W_ReadyAmt", "iSeq"), 5) << "the table is still there";
}

TEST_P(StoreConnection, TheServerCheckPassesSilentlyOnALiveServer) {
  EXPECT_TRUE(CheckServer(true));
  EXPECT_TRUE(CheckServer(false));
  EXPECT_TRUE(m_folder.notices.isEmpty());
  EXPECT_TRUE(StoreDb().isOpen());
}

TEST_P(StoreConnection, AFailedCheckWithoutClosingLeavesTheConnectionAsItWas) {
  StoreDb().close();
  EXPECT_FALSE(CheckServer(false));
  ASSERT_EQ(m_folder.notices.size(), 1);
  EXPECT_TRUE(m_folder.notices[0].startsWith("서버체크오류 \r"));
  EXPECT_FALSE(StoreDb().isOpen());
}

#ifdef QUORIN_TEST_SERVER
// Only a server can die under the program.
TEST_P(StoreConnection, ADeadServerIsReportedOnceAndClosedForTheReconnect) {
  const int pid = StoreDb().scalar("SELECT pg_backend_pid()").toInt();
  Db admin("pg-killer");
  ASSERT_TRUE(admin.open(m_config));
  ASSERT_TRUE(admin.scalar("SELECT pg_terminate_backend(:PID)", {{"PID", pid}}).toBool());

  int disconnected = 0;
  const auto d = QObject::connect(&StoreDb(), &Db::disconnected, [&] { ++disconnected; });
  EXPECT_FALSE(CheckServer(false));
  EXPECT_EQ(disconnected, 0) << "without closing the connection is left as it was";
  EXPECT_FALSE(CheckServer(true));
  ASSERT_EQ(m_folder.notices.size(), 2);
  EXPECT_TRUE(m_folder.notices[1].startsWith("서버와 연결체크 확인을 시도합니다. \r"));
  EXPECT_FALSE(StoreDb().isOpen());
  EXPECT_EQ(disconnected, 1) << "the data module starts its reconnect from this signal";

  int connected = 0;
  const auto c = QObject::connect(&StoreDb(), &Db::connected, [&] { ++connected; });
  EXPECT_TRUE(StoreDb().open());
  EXPECT_EQ(connected, 1);
  QObject::disconnect(d);
  QObject::disconnect(c);
  EXPECT_TRUE(CheckServer(true));
}
#endif

TEST_P(StoreConnection, ConnectingWritesTheDataSourceAndOpensTheStoreDatabase) {
  StoreDb().close();
  DBIP = "127.0.0.1";
  if (GetParam() == DbEngine::Sqlite) {
    DBEngine = "sqlite";
    DBFile = m_config.database;
  } else {
    DBEngine = "postgres";
    DBIP = m_config.host;
    DBPort = m_config.port;
    qputenv("QUORIN_DB_NAME", m_config.database.toUtf8());
    qputenv("QUORIN_DB_USER", m_config.user.toUtf8());
    qputenv("QUORIN_DB_PASSWORD", m_config.password.toUtf8());
  }
  const bool connected = ConnectDatabase();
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
  EXPECT_EQ(odbc.readString("QUORIN", "Database"), "KALDRA");
  EXPECT_FALSE(odbc.value("QUORIN", "Password").has_value()) << "the password is never written";
  EXPECT_FALSE(m_folder.read("config/odbc.ini").contains(m_config.password.toUtf8()) && !m_config.password.isEmpty());
}

TEST_P(StoreConnection, AnUnreachableDatabaseGivesTheNoticeAndFalse) {
  StoreDb().close();
  if (GetParam() == DbEngine::Sqlite) {
    DBEngine = "sqlite";
    DBFile = m_folder.path("no/such/folder/KALDRA.db");
  } else {
    DBEngine = "postgres";
    DBIP = "127.0.0.1";
    DBPort = 1;  // nothing listens there
  }
  EXPECT_FALSE(ConnectDatabase());
  ASSERT_EQ(m_folder.notices.size(), 1);
  EXPECT_EQ(m_folder.notices[0], "데이타베이스 접근할 수 없습니다.\r인터넷을 확인후 구동하십시요..");
  EXPECT_FALSE(StoreDb().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Engine, StoreConnection, ::testing::Values(QUORIN_TEST_ENGINE), datatest::engineParamName);

// ---- store settings from W_ENV ----

class StoreSettingsTest : public StoreConnection {
 protected:
  void env(const char* code, const char* value, const char* store = "1001") {
    ASSERT_EQ(StoreDb().execute("INSERT INTO W_ENV (COMPNO, GMZNO, ENVCODE, ENVNAME) VALUES ('1000', :G, :C, :V)",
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
  EXPECT_EQ(EnvCount, 3);
  EXPECT_EQ(VanGB, 7);
  EXPECT_EQ(CashVanGB, 7);
  EXPECT_EQ(GmzName, "우리식당");
  EXPECT_FALSE(QZ);
  EXPECT_EQ(GetEnv("gmzName", "x"), "우리식당");
  EXPECT_EQ(GetEnv("nothing", "dflt"), "dflt");
}

TEST_P(StoreSettingsTest, ValuesAreConvertedByTheirType) {
  struct Case {
    const char* code;
    const char* value;  // nullptr: no row
    std::function<void()> check;
  };
  const Case cases[] = {
      {"usePointMin", nullptr, [] { EXPECT_EQ(usePointMin, 5000); }},
      {"usePointMin", "abc", [] { EXPECT_EQ(usePointMin, 0); }},
      {"usePointMin", "3000", [] { EXPECT_EQ(usePointMin, 3000); }},
      {"QZ", "Y", [] { EXPECT_TRUE(QZ); }},
      {"QZ", "0", [] { EXPECT_FALSE(QZ); }},
      {"QZ", "", [] { EXPECT_FALSE(QZ); }},
      {"CashRate", "1,5", [] { EXPECT_DOUBLE_EQ(CashRate, 15.0); }},
      {"CashRate", "bad", [] { EXPECT_DOUBLE_EQ(CashRate, 0.0); }},
      {"CashRate", nullptr, [] { EXPECT_DOUBLE_EQ(CashRate, 0.0) << "a readable table without the code gives 0"; }},
      {"RECMSG1", nullptr, [] { EXPECT_EQ(RECMSG[0], "찾아주셔서 감사합니다."); }},
      {"RECMSG20", "끝줄", [] { EXPECT_EQ(RECMSG[19], "끝줄"); }},
      {"QZSALEGB", nullptr, [] { EXPECT_EQ(QZSALEGB, "0"); }},
      {"useGiftRepay", nullptr, [] { EXPECT_EQ(useGiftRepay, 1); }},
      {"noGiftRepay", nullptr, [] { EXPECT_TRUE(noGiftRepay); }},
      {"TermNO", "T123", [] { EXPECT_EQ(CashTermNO, "T123"); }},
  };
  for (const Case& c : cases) {
    ASSERT_GE(StoreDb().execute("DELETE FROM W_ENV"), 0);
    if (c.value) env(c.code, c.value);
    else env("Unrelated", "1");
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
  EXPECT_DOUBLE_EQ(CashRate, 5.0);
  EXPECT_DOUBLE_EQ(CardRate, 2.0);
  EXPECT_EQ(usePointMin, 5000);
  EXPECT_EQ(QZSALEGB, "0");
  EXPECT_EQ(EnvCount, 0);
  EXPECT_TRUE(m_folder.notices.isEmpty());
}

TEST_P(StoreSettingsTest, SomeVansHaveFixedAddresses) {
  qputenv("QUORIN_VAN12_HOST", "van12.example");
  env("VanGB", "12");
  env("VanIP", "10.0.0.1");
  env("VanPort", "9000");
  LoadStoreSettings();
  EXPECT_EQ(VanIP, "van12.example");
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
  EXPECT_EQ(VanPort, 7502);
  EXPECT_EQ(CashVanPort, 7502);
  EXPECT_TRUE(CashVanIP.isEmpty());
}

TEST_P(StoreSettingsTest, UnionPayNeedsAWorkingKeyAndAPinPad) {
  struct Case {
    const char* vangb;
    const char* key;
    bool pad;
    bool stays;
    const char* notice;
  };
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
  const int rc = DownLoadRequest(reply, "T1", "1001000001", "", "07201", "0000000000", "1234567890");
  SetTimeout(15);
  EXPECT_NE(rc, 0);
  EXPECT_TRUE(host.waitForNewConnection(1000)) << "the library connected to VanIP:VanPort";
}
#endif

TEST_P(StoreSettingsTest, OtherVansLeaveTheApprovalLinkAlone) {
  env("VanGB", "1");
  env("VanIP", "127.0.0.1");
  LoadStoreSettings();
  EXPECT_EQ(VanGB, 1);
  EXPECT_FALSE(QFile::exists(AppPath + "log/torvi.txt"));
}

INSTANTIATE_TEST_SUITE_P(Engine, StoreSettingsTest, ::testing::Values(QUORIN_TEST_ENGINE), datatest::engineParamName);

}  // namespace
