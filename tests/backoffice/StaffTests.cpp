// Staff records and level rights, and what the login reads back of them.
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "backoffice/Staff.h"
#include "core/session/LoginCheck.h"
#include "core/session/Password.h"
#include "core/session/Rights.h"

using namespace backoffice;

namespace {

// Turns screen ids into check marks in ScreenTable order. The order of ids has no effect, and an
// id the table lacks is dropped without a sign.
QList<bool> rowsFor(const QStringList& ids) {
    QList<bool> checked(ScreenTable().size(), false);
    for (int i = 0; i < ScreenTable().size(); ++i)
        checked[i] = ids.contains(ScreenTable()[i].first);
    return checked;
}

// A member that passes RegisterRefusal as it stands, so a test changes only what it is about.
StaffMember member(const QString& id, const QString& password, int level) {
    StaffMember m;
    m.userId = id;
    m.userName = QStringLiteral("김직원");
    m.password = password;
    m.level = level;
    m.sigub = QStringLiteral("3");
    // Zero is a set time, midnight; the refusal cases below use -1 for a time left unset.
    m.shour = m.smin = m.ehour = m.emin = 0;
    return m;
}

// Adds level rows to the opened store. exec and scalar go through the fixture's db, while the
// staff functions get StoreDb(), so the checks read the tables over a connection of their own.
class StaffStore : public backtest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function. Without this
        // check the inserts would run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        // Level 3 is left out on purpose: LevelWithoutRowShowsNothingAndSavesNothing needs a level
        // that has no row.
        for (int level : {1, 2, 5})
            exec(
                "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
                "('1000','1001',:L,'')",
                {{"L", level}});
        // Another store's level 2 must never change.
        exec(
            "INSERT INTO W_AUTHORITY (COMPNO, GMZNO, iSeq, AU_ScreenID) VALUES "
            "('1000','1002',2,'40011, ')");
    }
};

TEST_P(StaffStore, SavedLevelRightsAreWhatTheLoginGrants) {
    const QString text = RightsText(CheckedIds(rowsFor({"40007", "40040"})));
    EXPECT_EQ(text, "40040, 40007, ");  // list order, not click order
    // The result is the number of rows changed: 1 here, and 0 for a level without a row.
    ASSERT_EQ(SaveLevelRights(StoreDb(), 2, text), 1);
    EXPECT_EQ(ReadLevelRights(StoreDb(), 2).value_or("?"), "40040, 40007, ");
    EXPECT_EQ(
        scalar("SELECT AU_ScreenID FROM W_AUTHORITY WHERE GMZNO='1002' AND iSeq=2").toString(),
        "40011, ");
    // Parsing the saved text gives back the same check marks, so the text survives the way from
    // screen to table and back.
    EXPECT_EQ(CheckedRows(text), rowsFor({"40040", "40007"}));

    ASSERT_TRUE(InsertStaff(StoreDb(), member("k2", "1234", 2), "20260101120000"));
    // The member has level 2, so a login must load the rights just saved for that level; 40008 was
    // not among them.
    ASSERT_EQ(TryLogin("k2", "1234", 2), LoginOutcome::Ok) << notices().join('|').toStdString();
    EXPECT_TRUE(HasScreenRight("40040"));
    EXPECT_TRUE(HasScreenRight("40007"));
    EXPECT_FALSE(HasScreenRight("40008"));
}

TEST_P(StaffStore, LevelWithoutRowShowsNothingAndSavesNothing) {
    bool ok = false;
    // An empty result alone could also mean a failed read. The ok flag tells the two apart: true
    // here, as the query ran and found no row.
    EXPECT_FALSE(ReadLevelRights(StoreDb(), 3, &ok).has_value());
    EXPECT_TRUE(ok);
    // Saving only updates. A missing level gives 0 and no row is added, which the count below
    // confirms.
    EXPECT_EQ(SaveLevelRights(StoreDb(), 3, "40040, "), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM W_AUTHORITY WHERE iSeq=3").toInt(), 0);
}

TEST_P(StaffStore, RegisteredPasswordIsAHashTheLoginAccepts) {
    ASSERT_TRUE(InsertStaff(StoreDb(), member("k1", "4321", 1), "20260101120000"));
    const QString stored =
        scalar("SELECT PWD FROM W_Staff WHERE GMZNO='1001' AND UserID='k1'").toString();
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_EQ(TryLogin("k1", "9999", 2), LoginOutcome::WrongPassword);
    EXPECT_EQ(TryLogin("k1", "4321", 2), LoginOutcome::Ok);
    EXPECT_EQ(scalar("SELECT UPDT FROM W_Staff WHERE UserID='k1'").toString(), "20260101120000");
}

TEST_P(StaffStore, DeletedIdIsFoundAndModifyRevivesIt) {
    ASSERT_TRUE(InsertStaff(StoreDb(), member("k3", "1111", 1), "20260101120000"));
    // Deleting only marks the row. The list leaves it out and the login answers Deleted, but
    // FindStaff still finds it and its id stays taken.
    ASSERT_TRUE(MarkStaffDeleted(StoreDb(), "k3", "20260102"));
    QList<StaffMember> listed;
    ASSERT_TRUE(LoadStaffList(StoreDb(), &listed));
    EXPECT_TRUE(listed.isEmpty());
    EXPECT_EQ(TryLogin("k3", "1111", 2), LoginOutcome::Deleted);

    // Registering the id again is refused because the deleted member still holds it.
    EXPECT_TRUE(FindStaff(StoreDb(), "k3").has_value());
    // The refused insert must leave the old row alone: the login further down still accepts 1111,
    // not 2222.
    EXPECT_FALSE(InsertStaff(StoreDb(), member("k3", "2222", 1), "20260103120000"));

    StaffMember changed = member("k3", "", 5);  // no new password typed: the old one stays
    changed.userName = "이름변경";
    changed.gubyu = PayFigure("abc");
    ASSERT_TRUE(UpdateStaff(StoreDb(), changed));
    // Modifying clears both cancel columns to NULL, which brings the member back into the list and
    // lets the login through again.
    EXPECT_TRUE(scalar("SELECT CanGB FROM W_Staff WHERE UserID='k3'").isNull());
    EXPECT_TRUE(scalar("SELECT CanDT FROM W_Staff WHERE UserID='k3'").isNull());
    EXPECT_EQ(scalar("SELECT GUBYU FROM W_Staff WHERE UserID='k3'").toInt(), 0);
    ASSERT_TRUE(LoadStaffList(StoreDb(), &listed));
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].userName, "이름변경");
    EXPECT_EQ(listed[0].level, 5);
    EXPECT_EQ(TryLogin("k3", "1111", 2), LoginOutcome::Ok);
    // The login takes the level from the modified record, 5, not from the 1 it was registered
    // with.
    EXPECT_EQ(LoginLevel, "5");

    // A password that is not empty replaces the stored one, so the old one stops working at once.
    changed.password = "7777";
    ASSERT_TRUE(UpdateStaff(StoreDb(), changed));
    EXPECT_EQ(TryLogin("k3", "1111", 2), LoginOutcome::WrongPassword);
    EXPECT_EQ(TryLogin("k3", "7777", 2), LoginOutcome::Ok);
}

TEST_P(StaffStore, StaffOfAnotherStoreStaysApart) {
    exec(
        "INSERT INTO W_Staff (COMPNO, GMZNO, UserID, UserName, PWD, LVL) VALUES "
        "('1000','1002','k9','남','x','1')");
    // The same id may exist once in each store: the lookup misses the other store's k9, and the
    // insert below does not collide with it.
    EXPECT_FALSE(FindStaff(StoreDb(), "k9").has_value());
    ASSERT_TRUE(InsertStaff(StoreDb(), member("k9", "1234", 1), "20260101120000"));
    ASSERT_TRUE(MarkStaffDeleted(StoreDb(), "k9", "20260102"));
    // The row was inserted without CanGB, so '0' is the column's default, still there after k9 was
    // deleted in store 1001.
    EXPECT_EQ(scalar("SELECT CanGB FROM W_Staff WHERE GMZNO='1002' AND UserID='k9'").toString(),
              "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, StaffStore,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

// Row 0 keeps its state in both calls. In the second half 40040 is row 0 and stays checked, 40010
// is row 1 and gets unchecked, and the rest become checked, which again makes the table's size
// less one.
TEST(StaffRights, CheckAllAndInvertLeaveTheFirstRow) {
    QList<bool> rows = rowsFor({"40010"});
    CheckAllButFirst(rows);
    EXPECT_FALSE(rows[0]);
    EXPECT_EQ(rows.count(true), ScreenTable().size() - 1);
    rows = rowsFor({"40040", "40010"});
    InvertAllButFirst(rows);
    EXPECT_TRUE(rows[0]);
    EXPECT_FALSE(rows[1]);
    EXPECT_EQ(rows.count(true), ScreenTable().size() - 1);
}

TEST(StaffRights, ParsingStopsAtTheFirstEmptyEntryAndTrims) {
    // The blank third entry ends the reading, so 40009 after it is not checked. Blanks around an
    // id are trimmed.
    EXPECT_EQ(CheckedRows(" 40010 ,40008, , 40009, "), rowsFor({"40010", "40008"}));
    // An id counts only when a comma follows it, which is why the saved text ends in one.
    EXPECT_EQ(CheckedRows("40010, 40008"), rowsFor({"40010"}));  // the last id lacks its comma
    // An unknown id is skipped and, unlike a blank entry, does not end the reading.
    EXPECT_EQ(CheckedRows("99999, 40016, "), rowsFor({"40016"}));
}

// Each refusal case but the last also breaks the field checked next, so the expected text proves
// the order of the checks as well as the check itself. An empty text means the member is accepted.
TEST(StaffRecords, RegisterRefusalsInTheirOrder) {
    struct Case {
        const char* what;
        std::function<void(StaffMember&)> change;
        const char* refusal;
    };
    const Case cases[] = {
        {"complete", [](StaffMember&) {}, ""},
        {"no id",
         [](StaffMember& m) {
             m.userId.clear();
             m.userName.clear();
         },
         "아이디를 입력하십시요."},
        {"no name",
         [](StaffMember& m) {
             m.userName.clear();
             m.password.clear();
         },
         "사원명을 입력하십시요."},
        {"no password",
         [](StaffMember& m) {
             m.password.clear();
             m.level = -1;
         },
         "패스워드를 입력하십시요."},
        {"no level",
         [](StaffMember& m) {
             m.level = -1;
             m.sigub.clear();
         },
         "권한을 입력하십시요."},
        {"no grade",
         [](StaffMember& m) {
             m.sigub.clear();
             m.gubgb = 1;
             m.emin = -1;
         },
         "시급을 입력하십시요."},
        {"pay without end minute",
         [](StaffMember& m) {
             // With gubgb 3 a single unset time is enough for a refusal. The last case leaves
             // gubgb at its default and passes with all four times unset.
             m.gubgb = 3;
             m.emin = -1;
         },
         "급여를 설정할 경우 출/퇴근 기준 시각을 명확히 입력하십시요."},
        {"no pay, times unset", [](StaffMember& m) { m.shour = m.smin = m.ehour = m.emin = -1; },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh member, so no change carries over into the next.
        StaffMember m = member("k1", "1234", 1);
        c.change(m);
        EXPECT_EQ(RegisterRefusal(m), QString::fromUtf8(c.refusal));
    }
}

TEST(StaffRecords, PayFigureIsZeroUnlessAWholeNumber) {
    // Surrounding blanks are allowed, but the rest must be a whole number that fits an int: a
    // thousands comma, a fraction or sixteen nines give 0, not a part of the number.
    const std::pair<const char*, int> cases[] = {
        {"1500", 1500}, {" 200 ", 200},         {"", 0}, {"abc", 0}, {"12,000", 0},
        {"1.5", 0},     {"9999999999999999", 0}};
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(PayFigure(text), value);
    }
}

TEST(StaffRecords, CardLengthIsReadBackAtStart) {
    datatest::ProgramFolder folder;
    LoadStaffCardLen();
    // Nothing has been saved yet, so this is the default length.
    EXPECT_EQ(StaffCardLen, 16);
    ASSERT_TRUE(SaveStaffCardLen(12));
    EXPECT_TRUE(folder.read("Drovek.ini").contains("StaffCardLen=12"));
    // Puts the length back to 16, so the 12 expected at the end can only come from the saved file.
    resetGlobals();
    EXPECT_EQ(StaffCardLen, 16);
    // Names the test's folder again after the reset, so that the load reads the file saved there.
    AppPath = folder.path(QString());
    LoadStaffCardLen();
    EXPECT_EQ(StaffCardLen, 12);
}

}  // namespace
