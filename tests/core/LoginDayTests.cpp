// Login refusals and rights, and the business day, on both engines.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "DataTestSupport.h"
#include "core/Lookups.h"
#include "core/StoreConnection.h"
#include "core/session/BusinessDay.h"
#include "core/session/Globals.h"
#include "core/session/LoginCheck.h"
#include "core/session/Password.h"
#include "core/session/Rights.h"
#include "core/settings/TerminalSettings.h"
#include "platform/SystemClock.h"

namespace {

using datatest::EngineTest;

// A store database opened as the program's own, with this terminal's
// identity and site filters, staff of every kind and two rights lists.
class StoreTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        CompCode = "1000";
        gmzno = "1001";
        PosNo = "01";
        DBIP = "127.0.0.1";
        MakeSiteFilters();
        ASSERT_TRUE(StoreDb().open(m_config)) << StoreDb().lastError().toStdString();
        // The settings file repeats the identity held in the globals above, so both sources name
        // the same terminal.
        m_folder.write("Quorin.ini",
                       "[Quorin]\nPosNo=01\nCompCode=1000\ngmzno=1001\nDBIP=127.0.0.1\n");
        addStaff("1001", "이계산", HashPassword("1111"), "1", "0");
        addStaff("2001", "옛직원", "2222", "1", "0");                // legacy clear password
        addStaff("3001", "퇴사자", HashPassword("3333"), "1", "1");  // deleted
        // A level that is not a number, for the login step that converts it.
        addStaff("4001", "레벨오류", HashPassword("4444"), "x", "0");
        addStaff("5001", "무권한", HashPassword("5555"), "7", "0");  // no W_AUTHORITY row
        addStaff("9001", "박점장", HashPassword("9999"), "5", "0");
        // The same id as the cashier of store 1001, with another password and level. A query that
        // forgets the store filter can then pick up the wrong person, and the tests notice.
        addStaff("1001", "다른매장", HashPassword("0000"), "5", "0", "1002");
        // iSeq is matched with the staff level: level 1 gets this list and level 5 the next one.
        // Screen ids are separated by a comma and a blank, with one more after the last.
        exec(
            "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
            "('1000','1001',1,'40007, 40008, ')");
        exec(
            "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
            "('1000','1001',5,'40040, 40007, 40008, 40009, ')");
        // Drops whatever the set-up reported, so tests can count notices from zero.
        m_folder.notices.clear();
    }
    void TearDown() override {
        // Tests install clocks that live on their own stack. If an assertion leaves a test early,
        // this is what removes the pointer to the dead clock.
        qplatform::SystemClock::install(nullptr);
        StoreDb().close();
        EngineTest::TearDown();
    }
    // Only a negative result is a failure; zero rows is fine, as when a DELETE meets an empty
    // table. ASSERT_GE ends just this helper, so the calling test goes on after a failed
    // statement.
    void exec(const QString& sql, const QVariantMap& p = {}) {
        ASSERT_GE(db->execute(sql, p), 0)
            << sql.toStdString() << " " << db->lastError().toStdString();
    }
    void addStaff(const QString& id, const QString& name, const QString& pwd, const QString& lvl,
                  const QString& canGb, const QString& store = "1001") {
        exec(
            "INSERT INTO W_Staff (COMPNO, GMZNO, UserID, UserName, PWD, LVL, CanGB) "
            "VALUES ('1000', :G, :ID, :N, :P, :L, :C)",
            {{"G", store}, {"ID", id}, {"N", name}, {"P", pwd}, {"L", lvl}, {"C", canGb}});
    }
    // The store is fixed in the query, because id 1001 exists in two stores.
    QString storedPwd(const QString& id) {
        return db
            ->scalar("SELECT PWD FROM W_Staff WHERE COMPNO='1000' AND GMZNO='1001' AND UserID=:ID",
                     {{"ID", id}})
            .toString();
    }
    QStringList& notices() { return m_folder.notices; }
};

struct Refusal {
    const char* id;
    const char* pwd;
    LoginOutcome outcome;
    const char* notice;
};

// The checks run in the order id, password, deleted mark, level. User 3001 shows it: with "0000"
// the answer is a wrong password, and only the right "3333" reveals that the account is deleted.
// The id with quotes in it is looked up as plain text and matches nobody.
TEST_P(StoreTest, LoginRefusalsInTheirOrderChangeNoIdentity) {
    const Refusal cases[] = {
        {"8888", "1111", LoginOutcome::NoSuchId, "ID가 존재하지않습니다."},
        {"1001", "1112", LoginOutcome::WrongPassword, "패스워드가 맞지않습니다."},
        {"3001", "0000", LoginOutcome::WrongPassword,
         "패스워드가 맞지않습니다."},  // before "deleted"
        {"3001", "3333", LoginOutcome::Deleted, "삭제된 사용자 입니다."},
        {"4001", "4444", LoginOutcome::BadLevel, "'x' is not a valid integer value."},
        {"1001' OR '1'='1", "1111", LoginOutcome::NoSuchId, "ID가 존재하지않습니다."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts as if someone were already logged in. A refusal must leave that
        // person's id, password, level, name and rights as they were, so every one of them gets a
        // value that differs from the case's own.
        LoginID = "prev";
        LoginPwd = "prevpwd";
        LoginLevel = "9";
        LoginName = "이전";
        ScreenRights = ParseScreenRights("40040, ");
        notices().clear();
        EXPECT_EQ(TryLogin(c.id, c.pwd, 1), c.outcome);
        // Comparing the whole list also proves that a refusal shows exactly one notice.
        EXPECT_EQ(notices(), QStringList{QString::fromUtf8(c.notice)});
        EXPECT_EQ(LoginID, "prev");
        EXPECT_EQ(LoginPwd, "prevpwd");
        EXPECT_EQ(LoginLevel, "9");
        EXPECT_EQ(LoginName, "이전");
        EXPECT_TRUE(HasScreenRight("40040"));
    }
    EXPECT_TRUE(ReadTerminalString("SaveLoginID").isEmpty());
}

// With 0 as the third argument the id is also kept in SaveLoginID. LoginPwd holds the password as
// typed, not the stored hash.
TEST_P(StoreTest, LoginSetsIdentityAndRightsTogether) {
    EXPECT_EQ(TryLogin("1001", "1111", 0), LoginOutcome::Ok);
    EXPECT_TRUE(notices().isEmpty());
    EXPECT_EQ(LoginID, "1001");
    EXPECT_EQ(LoginPwd, "1111");
    EXPECT_EQ(LoginLevel, "1");
    EXPECT_EQ(LoginName, "이계산");
    EXPECT_TRUE(HasScreenRight("40007"));
    EXPECT_TRUE(HasScreenRight("40008"));
    // 40040 is only in the level 5 list, so this shows that the row was chosen by level.
    EXPECT_FALSE(HasScreenRight("40040"));
    EXPECT_EQ(ReadTerminalString("SaveLoginID"), "1001");
}

TEST_P(StoreTest, LevelWithoutRightsRowHasNoRights) {
    EXPECT_EQ(TryLogin("5001", "5555", 1), LoginOutcome::Ok);
    EXPECT_FALSE(HasScreenRight("40007"));
    // CheckScreenRight gives the same answer as HasScreenRight but also tells the user, which the
    // notice below confirms.
    EXPECT_FALSE(CheckScreenRight("40007"));
    EXPECT_EQ(notices().last(), "권한이 없습니다.");
}

TEST_P(StoreTest, ConfirmationLoginKeepsSaveLoginId) {
    ASSERT_EQ(TryLogin("1001", "1111", 0), LoginOutcome::Ok);
    // With 2 as the third argument the identity and rights move to user 9001, as 40040 shows, but
    // the remembered id stays that of the first login.
    ASSERT_EQ(TryLogin("9001", "9999", 2), LoginOutcome::Ok);
    EXPECT_EQ(ReadTerminalString("SaveLoginID"), "1001");
    EXPECT_TRUE(HasScreenRight("40040"));
}

TEST_P(StoreTest, LegacyClearPasswordIsReplacedByItsHash) {
    ASSERT_EQ(storedPwd("2001"), "2222");
    EXPECT_EQ(TryLogin("2001", "2222", 1), LoginOutcome::Ok);
    const QString stored = storedPwd("2001");
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(VerifyPassword("2222", stored));
    // The clear value is gone: it works only through the hash now.
    EXPECT_EQ(TryLogin("2001", "2222", 1), LoginOutcome::Ok);
    // Typing the stored hash itself must fail: once the column holds a hash, it is no longer
    // compared as clear text.
    EXPECT_EQ(TryLogin("2001", stored, 1), LoginOutcome::WrongPassword);
}

TEST_P(StoreTest, DeadServerRefusesLoginWithItsNotice) {
    // Closing the shared connection stands in for a server that is down. Nobody has logged in yet,
    // so LoginID must still be empty afterwards.
    StoreDb().close();
    EXPECT_EQ(TryLogin("1001", "1111", 0), LoginOutcome::ServerFailed);
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices()[0].startsWith("서버와 연결체크")) << notices()[0].toStdString();
    EXPECT_TRUE(LoginID.isEmpty());
}

TEST_P(StoreTest, FirstStartInsertsTheDayRowClosed) {
    SaleDate.clear();
    // The call that inserts the row answers with a shorter text than later calls. From then on the
    // text has three parts, and without a closing the last two are empty, giving "0::".
    EXPECT_EQ(GetBusinessDay(), "0:");
    QSqlQuery q = db->exec("SELECT GUBUN, SALEORIGIN FROM W_TimeOrigin WHERE PosNo = '01'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "0");
    EXPECT_EQ(q.value(1).toString(), "");
    EXPECT_FALSE(q.next());
    EXPECT_EQ(GetBusinessDay(), "0::");  // the row exists now: GUBUN 0, no closing yet
}

// The parts are state, day and last closing day. Open ("1") takes the day from SALEORIGIN; closed
// ("0") repeats the closing day. CloseDAY is cut to its date, so 20261215223000 becomes 20261215.
// An empty GUBUN counts as closed with no dates, and an unknown one gives an empty text.
TEST_P(StoreTest, DayStateTexts) {
    exec(
        "INSERT INTO W_TimeOrigin (COMPNO, GMZNO, PosNo, SALEORIGIN, GUBUN, OpenDay, CloseDAY) "
        "VALUES ('1000','1001','01','20261216','1','20261216083000','20261215223000')");
    const struct {
        const char* gubun;
        const char* state;
    } cases[] = {{"1", "1:20261216:20261215"}, {"0", "0:20261215:20261215"}, {"", "0:"}, {"9", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gubun);
        exec("UPDATE W_TimeOrigin SET GUBUN = :G", {{"G", QString::fromLatin1(c.gubun)}});
        EXPECT_EQ(GetBusinessDay(), c.state);
    }
}

TEST_P(StoreTest, OpeningTheDay) {
    // The real time of this machine is what the server is expected to report; the FakeClock below
    // plays the PC, three days behind when the dates should differ.
    const QDateTime server = QDateTime::currentDateTime();
    const QString serverDate = server.date().toString("yyyyMMdd");
    const QString otherDate = server.date().addDays(-3).toString("yyyyMMdd");
    struct Case {
        const char* name;
        bool pcDiffers;
        bool dspChangeDate;
        const char* answer;
        bool asked;
        bool expectServerDate;
    };
    // The question comes only when the dates differ and DspChangeDate is off. With the flag on,
    // the PC date is taken without asking.
    const Case cases[] = {
        {"same date", false, false, "mrOK", false, true},
        {"flag takes PC date", true, true, "mrOK", false, false},
        {"OK takes server date", true, false, "mrOK", true, true},
        {"Cancel takes PC date", true, false, "mrCancel", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the day open, so each one starts from a fresh closed row.
        exec("DELETE FROM W_TimeOrigin");
        exec(
            "INSERT INTO W_TimeOrigin (COMPNO, GMZNO, PosNo, GUBUN) VALUES "
            "('1000','1001','01','0')");
        qplatform::FakeClock pc(c.pcDiffers ? server.addDays(-3) : server);
        qplatform::SystemClock::install(&pc);
        DspChangeDate = c.dspChangeDate;
        OpenState = "0";
        QStringList asked;
        setMsgBoxPresenter([&](const QString& t, int) {
            asked << t;
            return QString::fromLatin1(c.answer);
        });
        ASSERT_TRUE(OpenBusinessDay());
        EXPECT_EQ(asked.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_TRUE(
                asked[0].startsWith("현재일(" + serverDate + ") 과 컴퓨터일(" + otherDate + ")"));
        }
        const QString expected =
            c.expectServerDate ? serverDate : (c.pcDiffers ? otherDate : serverDate);
        EXPECT_EQ(SaleDate, expected);
        // LastSaleDate follows the server even when SaleDate takes the PC date: after Cancel the
        // two are three days apart.
        EXPECT_EQ(LastSaleDate, serverDate);
        EXPECT_EQ(OpenState, "1");
        QSqlQuery q = db->exec("SELECT GUBUN, SALEORIGIN, OpenDay FROM W_TimeOrigin");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), "1");
        EXPECT_EQ(q.value(1).toString(), expected);
        // The opening stamp also comes from the server, in the 14-digit form yyyyMMddHHmmss,
        // whichever date was chosen for SALEORIGIN.
        EXPECT_TRUE(q.value(2).toString().startsWith(serverDate));
        EXPECT_EQ(q.value(2).toString().size(), 14);
        // The clock goes out of scope at the end of this pass, so it is uninstalled first.
        qplatform::SystemClock::install(nullptr);
    }
}

TEST_P(StoreTest, OpeningRefusedWhenServerIsDown) {
    exec("INSERT INTO W_TimeOrigin (COMPNO, GMZNO, PosNo, GUBUN) VALUES ('1000','1001','01','0')");
    StoreDb().close();
    OpenState = "0";
    EXPECT_FALSE(OpenBusinessDay());
    EXPECT_EQ(OpenState, "0");
    // The failed connection and the refused opening each give a notice; the second one is the
    // opening's own.
    ASSERT_EQ(notices().size(), 2);
    EXPECT_EQ(notices()[1],
              "데이터베이스에 접근제한되었습니다. 인터넷을 확인 후 다시 시도하십시요.");
}

// Up to two questions are asked. The first chooses between server and PC date; only after OK does
// the second offer to set the PC clock. Cancel at the first therefore ends with one question and
// the PC date, and Cancel at the second still returns the server date.
TEST_P(StoreTest, SaleDateBranches) {
    const QDateTime server = QDateTime::currentDateTime();
    const QString serverDate = server.date().toString("yyyyMMdd");
    const QString pcDate = server.date().addDays(1).toString("yyyyMMdd");
    struct Case {
        const char* name;
        bool pcDiffers;
        bool flag;
        QStringList answers;
        const char* result;  // "S" server, "P" PC
        int questions;
        bool clockSet;
    };
    const Case cases[] = {
        {"equal", false, false, {}, "S", 0, false},
        {"flag", true, true, {}, "P", 0, false},
        {"cancel", true, false, {"mrCancel"}, "P", 1, false},
        {"ok, keep clock", true, false, {"mrOK", "mrCancel"}, "S", 2, false},
        {"ok, set clock", true, false, {"mrOK", "mrOK"}, "S", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qplatform::FakeClock pc(c.pcDiffers ? server.addDays(1) : server);
        qplatform::SystemClock::install(&pc);
        DspChangeDate = c.flag;
        QStringList answers = c.answers;
        int asked = 0;
        setMsgBoxPresenter([&](const QString&, int) {
            ++asked;
            // takeFirst needs a non-empty list. Once the answers run out an extra box gets mrOK,
            // so it shows up as a wrong count instead of a crash.
            return answers.isEmpty() ? QStringLiteral("mrOK") : answers.takeFirst();
        });
        EXPECT_EQ(GetSaleDate(), QString::fromLatin1(c.result) == "S" ? serverDate : pcDate);
        EXPECT_EQ(asked, c.questions);
        // lastSet stays invalid until something sets the clock, so this tells apart a clock that
        // was set from one left alone.
        EXPECT_EQ(pc.lastSet().isValid(), c.clockSet);
        if (c.clockSet) {
            // Only the date is compared, because time passes between the test's reading and the
            // moment the clock is set.
            EXPECT_EQ(pc.lastSet().date(), server.date());
        }
        qplatform::SystemClock::install(nullptr);
    }
    StoreDb().close();
    // An empty text marks a failed server, so a caller must not take the result for a date
    // unchecked.
    EXPECT_EQ(GetSaleDate(), "");
}

TEST_P(StoreTest, PasswordChange) {
    // The change applies to the logged-in user, so a login has to come first.
    ASSERT_EQ(TryLogin("1001", "1111", 1), LoginOutcome::Ok);
    notices().clear();
    EXPECT_FALSE(ChangeLoginPassword(""));
    // Nine characters are refused as too long. Both refusals must leave the stored hash and
    // LoginPwd alone.
    EXPECT_FALSE(ChangeLoginPassword("123456789"));
    ASSERT_EQ(notices().size(), 2);
    EXPECT_EQ(notices()[0], "패스워드를 입력하십시요.");
    EXPECT_TRUE(VerifyPassword("1111", storedPwd("1001")));
    EXPECT_EQ(LoginPwd, "1111");

    EXPECT_TRUE(ChangeLoginPassword("4321"));
    // LoginPwd follows the change at once, so the session matches the database without a new
    // login.
    EXPECT_EQ(LoginPwd, "4321");
    EXPECT_TRUE(IsPasswordHash(storedPwd("1001")));
    EXPECT_EQ(TryLogin("1001", "1111", 1), LoginOutcome::WrongPassword);
    EXPECT_EQ(TryLogin("1001", "4321", 1), LoginOutcome::Ok);
    // The other store's user with the same id is untouched.
    EXPECT_TRUE(VerifyPassword(
        "0000", db->scalar("SELECT PWD FROM W_Staff WHERE GMZNO='1002'").toString()));
}

TEST_P(StoreTest, LookUps) {
    // CutPos counts CP949 bytes, two for each Korean syllable. A cut at 10 keeps five syllables; a
    // cut at 9 falls inside the fifth, so four syllables, 8 bytes, remain.
    exec(
        "INSERT INTO post (postcod, Address, CutPos) VALUES ('100011', '서울특별시 중구 세종대로', "
        "10)");
    exec(
        "INSERT INTO W_HCUST (COMPNO, GMZNO, CUSTCODE, CUSTNAME) VALUES "
        "('1000','1001','C01','한빛상사')");
    exec(
        "INSERT INTO W_HCUST (COMPNO, GMZNO, CUSTCODE, CUSTNAME) VALUES "
        "('1000','1002','C02','다른매장거래처')");
    exec(
        "INSERT INTO post (postcod, Address, CutPos) VALUES ('100012', '서울특별시 중구 세종대로', "
        "9)");
    EXPECT_EQ(GetPostAddress("100011"), "서울특별시");  // 10 bytes
    EXPECT_EQ(GetPostAddress("100012"), "서울특별");    // 9 bytes would split a syllable
    EXPECT_EQ(GetPostAddress("999999"), "");
    EXPECT_EQ(GetCustName("C01"), "한빛상사");
    EXPECT_EQ(GetCustName("C02"), "");  // another store's
    EXPECT_EQ(GetCustName("' OR ''='"), "");
    // Staff names are given only while someone is logged in; the same call finds the name once
    // LoginID is set.
    EXPECT_EQ(GetStaffName("1001"), "");  // nobody logged in
    LoginID = "9001";
    EXPECT_EQ(GetStaffName("1001"), "이계산");
    EXPECT_EQ(GetStaffName("7777"), "");
    StoreDb().close();
    // "-1" means the server failed, while an empty text means there is no such customer. Callers
    // must keep the two apart.
    EXPECT_EQ(GetCustName("C01"), "-1");
}

TEST_P(StoreTest, DiscountLineProcedure) {
    // A first argument of 0 asks for a new line and returns its number, which is above zero. In
    // each call the last amount is the sum of the two before it: 28500 + 1500 = 30000.
    const int first = SaveDiscountLine(0, "Z01261217 0001", "20261217", "QZ",
                                       "QZ파트너스로열티할인", 0, 28500, 1500, 30000, "");
    EXPECT_GT(first, 0);
    // Passing the number back addresses the existing line, and the same number is returned.
    EXPECT_EQ(
        SaveDiscountLine(first, "Z01261217 0001", "20261217", "QZ", "할인", 0, 1000, 100, 1100, ""),
        first);
    StoreDb().close();
    // Without a server the result is 0, which cannot be mistaken for a line number.
    EXPECT_EQ(SaveDiscountLine(0, "B", "20261217", "QZ", "N", 0, 1, 1, 2, ""), 0);
}

// Every StoreTest runs once on each engine, so SQL used by the fixture and the code under test has
// to work on both.
INSTANTIATE_TEST_SUITE_P(Engines, StoreTest,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(LoginSaleDate, DateChangeAfterConfirmationAsks) {
    datatest::ProgramFolder folder;
    const QDateTime now(QDate(2026, 12, 17), QTime(9, 0));
    // The time is passed in, so no clock or database is needed. Before any confirmation the day is
    // taken without a question, and CloseDay becomes the day before.
    EXPECT_EQ(GetLoginSaleDate(now), "20261217");
    EXPECT_EQ(CloseDay, "20261216");
    EXPECT_TRUE(folder.notices.isEmpty());

    // A confirmed sale date and a LastSaleDate that differs from today are what bring up the
    // question.
    SaleDateConfirmed = true;
    LastSaleDate = "20261216";
    SaleDate = "20261216";
    // Captured by reference, so assigning a new answer later changes the reply without setting
    // another presenter.
    QString answer = "mrCancel";
    setMsgBoxPresenter([&](const QString& t, int) {
        folder.notices << t;
        return answer;
    });
    // Cancel keeps the old SaleDate. It does not settle the matter: the same call with OK then
    // moves on to the new day and stores it in LastSaleDate.
    EXPECT_EQ(GetLoginSaleDate(now), "20261216");
    ASSERT_EQ(folder.notices.size(), 1);
    EXPECT_TRUE(folder.notices[0].startsWith("2026-12-17일로 매출일이 변경되었습니다."));
    answer = "mrOK";
    EXPECT_EQ(GetLoginSaleDate(now), "20261217");
    EXPECT_EQ(LastSaleDate, "20261217");
}

// The two buttons exclude each other. A closed day offers opening and shows CloseDay; an open day
// offers sales and shows SaleDate. Stored dates such as 20261216 are displayed as 2026-12-16.
TEST(LauncherView, DayStateAndPosLine) {
    datatest::ProgramFolder folder;
    OpenState = "0";
    CloseDay = "20261216";
    SaleDate = "20261217";
    PosNo = "01";
    LoginName = "이계산";
    LoginID = "1001";
    LauncherDayView v = DayView();
    EXPECT_FALSE(v.saleVisible);
    EXPECT_TRUE(v.openVisible);
    EXPECT_EQ(v.dateLine, "마감일자 : 2026-12-16");
    OpenState = "1";
    v = DayView();
    EXPECT_TRUE(v.saleVisible);
    EXPECT_FALSE(v.openVisible);
    EXPECT_EQ(v.dateLine, "영업일자 : 2026-12-17");
    EXPECT_EQ(PosLine(), "포스번호 : [ 01 ]  담당자 : 이계산 [ 1001 ]");
}

TEST(Passwords, HashFormatAndDemoLogins) {
    const QString h = HashPassword("1111");
    EXPECT_TRUE(h.startsWith("pbkdf2-sha256$10000$"));
    // The salt differs on each call, so hashes cannot be compared with each other; VerifyPassword
    // has to work from the salt inside the stored text.
    EXPECT_NE(h, HashPassword("1111"));  // salted
    EXPECT_TRUE(VerifyPassword("1111", h));
    EXPECT_FALSE(VerifyPassword("1112", h));
    EXPECT_FALSE(VerifyPassword("", h));
    // The flag reports that the stored value was clear text. It is how a caller can learn that the
    // password should be replaced by its hash.
    bool legacy = false;
    EXPECT_TRUE(VerifyPassword("abc", "abc", &legacy));
    EXPECT_TRUE(legacy);
    // Text with the hash prefix but a broken iteration count is refused, not thrown on.
    EXPECT_FALSE(VerifyPassword("abc", "pbkdf2-sha256$x$y$z"));
    EXPECT_FALSE(VerifyPassword("abc", "pbkdf2-sha256$10000$AAAA$AAAA"));
    // The demo cashier's stored hash (db/demo) answers its documented password.
    EXPECT_TRUE(VerifyPassword("1111",
                               "pbkdf2-sha256$10000$H7HRq8ofuFMQ0F8pTJ7ndA==$rjMW5hJ+"
                               "badoUsWRmtTkOMXgSAQjbycMSCMbSEM2pls="));
}

}  // namespace
