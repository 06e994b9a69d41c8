// The member search statement against real rows on both engines.
#include <gtest/gtest.h>

#include <functional>

#include "StoreFixture.h"
#include "backoffice/MemberSearch.h"

using namespace backoffice;

namespace {

// A fixed day keeps the relative searches repeatable. 365 days before it is 2025-03-15, which lies
// between the last visits of member 2 (20240101) and member 1 (20260101).
const QDate kToday(2026, 3, 15);

// Store 1001 holds the members ending in 1, 2 and 4 that searches may find, plus the placeholder
// card. Number 3 belongs to store 1002. Expected lists below name members by that last digit.
class MemberStore : public backtest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        // A skip or fatal failure inside the base SetUp only leaves that function, so without this
        // check the inserts would run on a store that was never made ready.
        if (IsSkipped() || HasFatalFailure()) return;
        // VISITCNT 5 and NUJUKPT 500 differ on purpose from what the point rows below add up to (3
        // and 30), so a result shows which source it was taken from.
        addMember({{"CARDNO", "0000000000000001"},
                   {"GGNAME", "김철수"},
                   {"HPHONE", "010-1111-2222"},
                   {"TEL", "02-111-2222"},
                   {"EMAIL", "kim@x.com"},
                   {"NUJUKPT", 500},
                   {"GAYONGPT", 300},
                   {"VISITCNT", 5},
                   {"LASTDT", "20260101"},
                   {"ADDR1", "서울시 중구"},
                   {"ADDR2", "100번지"},
                   {"CARNO", "12가3456"},
                   {"COLOR", "20260315"},
                   {"BIRTHDAY", "19900515"}});
        // The typed null variant stores NULL as the mobile number. Member 4 leaves the column out
        // instead, and only the NULL makes a member drop out of the search with an empty mobile
        // text.
        addMember({{"CARDNO", "0000000000000002"},
                   {"GGNAME", "이영희"},
                   {"HPHONE", QVariant(QMetaType(QMetaType::QString))},
                   {"EMAIL", "lee@y.com"},
                   {"GAYONGPT", 50},
                   {"VISITCNT", 2},
                   {"LASTDT", "20240101"},
                   {"ADDR1", "부산시"},
                   {"BIRTHDAY", "19850520"}});
        // The percent sign in the name tests that typed wildcards are taken literally, and the
        // empty LASTDT tests a member without a visit.
        addMember({{"CARDNO", "0000000000000004"},
                   {"GGNAME", "박%민"},
                   {"GUBUN", "사업자"},
                   {"LASTDT", ""},
                   {"BIRTHDAY", "20000101"}});
        addMember({{"CARDNO", kPlaceholderCardNo}, {"GGNAME", "비회원"}});
        // It shares its name with member 1, so a name search that forgot the store would return
        // it.
        addMember({{"CARDNO", "0000000000000003"}, {"GGNAME", "김철수"}, {"GMZNO", "1002"}});
        // Three rows of 10 points with APPRGB 01. The last lies one second before midnight, for
        // the test of a period's final day.
        for (const char* dt : {"20260301120000", "20260305090000", "20260310235959"})
            addPoint("0000000000000001", dt, 10, "01");
        // Both rows of member 2 count as visits, but only the one with APPRGB 01 enters the point
        // sum: 100, not 170 or 30.
        addPoint("0000000000000002", "20250101100000", 100, "01");
        addPoint("0000000000000002", "20250102100000", 70, "02");
        addPoint("0000000000000003", "20260302100000", 10, "01", "1002");
    }
    // Only the given columns are named in the INSERT, so the others take the table's defaults. The
    // entry date falls back to 20200101, on which the join-date cases rely.
    void addMember(QVariantMap values) {
        values.insert("COMPNO", "1000");
        if (!values.contains("GMZNO")) values.insert("GMZNO", "1001");
        values.insert("GGNO", values.value("CARDNO"));
        if (!values.contains("INPUTDT")) values.insert("INPUTDT", "20200101");
        QStringList cols = values.keys();
        QStringList params;
        // Each column name doubles as its placeholder name, which lets the same map serve as the
        // bound values.
        for (const QString& c : cols) params << ":" + c;
        exec("INSERT INTO W_GG (" + cols.join(',') + ") VALUES (" + params.join(',') + ")", values);
    }
    void addPoint(const QString& card, const QString& dt, int points, const QString& apprgb,
                  const QString& store = "1001") {
        // The counter is static and keeps rising across tests, so every point row gets its own
        // BILLNO.
        static int bill = 0;
        exec(
            "INSERT INTO W_POINT (COMPNO, GMZNO, POSNO, BILLNO, CARDNO, INPUTDT, BPOINT, APPRGB) "
            "VALUES ('1000',:G,'01',:B,:C,:D,:P,:A)",
            {{"G", store},
             {"B", QString::number(++bill)},
             {"C", card},
             {"D", dt},
             {"P", points},
             {"A", apprgb}});
    }
    QStringList cards(const MemberResult& r) {
        QStringList out;
        // The order of the rows is kept, so comparing the list checks sorting as well as
        // selection.
        for (qsizetype i = 0; i < r.rows.size(); ++i) out << r.rows.text(i, "CARDNO").right(1);
        return out;
    }
    MemberResult search(const MemberCriteria& c) {
        MemberResult r;
        // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value;
        // after a failed query the caller still compares what r holds.
        EXPECT_TRUE(RunMemberQuery(StoreDb(), BuildMemberSearch(c, kToday), &r))
            << StoreDb().lastError().toStdString();
        return r;
    }
};

TEST_P(MemberStore, CriteriaSelectTheStoresMembers) {
    struct Case {
        const char* what;
        // Changes default criteria, so a case states only what it is about.
        std::function<void(MemberCriteria&)> set;
        QStringList expected;  // last digit of each card number, in result order
    };
    // With nothing armed, AND has no condition to fail and finds the whole store, while OR has no
    // condition to meet and finds nobody. Percent signs and quotes in a name are matched as plain
    // characters.
    const Case cases[] = {
        {"AND, nothing armed", [](MemberCriteria&) {}, {"1", "2", "4"}},
        {"OR, nothing armed", [](MemberCriteria& c) { c.orMode = true; }, {}},
        {"OR, name or e-mail",
         [](MemberCriteria& c) {
             // 김 fits member 1 and lee fits member 2. Joined by AND the same two texts would find
             // nobody.
             c.orMode = true;
             c.name = "김";
             c.email = "lee";
         },
         {"1", "2"}},
        {"show all in OR mode",
         [](MemberCriteria& c) {
             // showAll wins over the OR mode and over the name, which alone would leave member 1.
             c.orMode = c.showAll = true;
             c.name = "김";
         },
         {"1", "2", "4"}},
        {"blank name adds nothing", [](MemberCriteria& c) { c.name = "  "; }, {"1", "2", "4"}},
        {"empty mobile needs a mobile", [](MemberCriteria& c) { c.mobile = ""; }, {"1", "4"}},
        {"mobile part", [](MemberCriteria& c) { c.mobile = "1111"; }, {"1"}},
        {"telephone", [](MemberCriteria& c) { c.tel = "111"; }, {"1"}},
        {"card number part", [](MemberCriteria& c) { c.cardNo = "04"; }, {"4"}},
        {"points with letters use the defaults",
         [](MemberCriteria& c) {
             // Bounds that are no numbers are replaced by defaults wide enough for everyone,
             // instead of failing the search.
             c.points = {true, "abc", "x"};
         },
         {"1", "2", "4"}},
        {"points range",
         [](MemberCriteria& c) {
             c.points = {true, "400", "600"};
         },
         {"1"}},
        {"join dates with letters use the defaults",
         [](MemberCriteria& c) {
             c.joined = {true, "x", "y"};
         },
         {"1", "2", "4"}},
        {"join dates before everyone",
         [](MemberCriteria& c) {
             // Everyone joined on 20200101, one day after the upper bound.
             c.joined = {true, "19990101", "20191231"};
         },
         {}},
        {"e-mail begins with", [](MemberCriteria& c) { c.email = "kim"; }, {"1"}},
        {"e-mail only from its start", [](MemberCriteria& c) { c.email = "im@"; }, {}},
        {"visits",
         [](MemberCriteria& c) {
             // Member 2 has exactly 2 visits, so the lower bound is inclusive; member 1 with 5
             // lies above the range.
             c.visits = {true, "2", "4"};
         },
         {"2"}},
        {"available points",
         [](MemberCriteria& c) {
             // The empty upper bound sets no limit that matters here: 300 passes, and 50 is below
             // the lower bound.
             c.available = {true, "100", ""};
         },
         {"1"}},
        {"address in either line", [](MemberCriteria& c) { c.address = "100번"; }, {"1"}},
        {"last visit a year ago", [](MemberCriteria& c) { c.lastVisit = 13; }, {"2", "4"}},
        {"blank last-visit item", [](MemberCriteria& c) { c.lastVisit = 15; }, {"1", "2", "4"}},
        {"percent sign matches itself", [](MemberCriteria& c) { c.name = "박%"; }, {"4"}},
        {"quote in a name", [](MemberCriteria& c) { c.name = "O'Br"; }, {}},
        {"kind", [](MemberCriteria& c) { c.kind = "사업자"; }, {"4"}},
        {"car text",
         [](MemberCriteria& c) {
             // The text is found inside 12가3456, not just at its start.
             c.carOn = true;
             c.car = "가34";
         },
         {"1"}},
        {"date parts",
         [](MemberCriteria& c) {
             // The parts are year, month and day of the stored 20260315. The blank after 15 must
             // not prevent the match.
             c.carOn = true;
             c.colorParts[0] = "2026";
             c.colorParts[1] = "03";
             c.colorParts[2] = "15 ";
         },
         {"1"}},
        {"date month elsewhere",
         [](MemberCriteria& c) {
             // 15 occurs in 20260315 only as the day. Given as the month it finds nobody, so each
             // part is compared at its own place.
             c.carOn = true;
             c.colorParts[1] = "15";
         },
         {}},
        {"sorted by name", [](MemberCriteria& c) { c.sort = 4; }, {"1", "4", "2"}},
        {"sorted by visits", [](MemberCriteria& c) { c.sort = 1; }, {"1", "2", "4"}},
        {"period keeps its last day",
         [](MemberCriteria& c) {
             // The matching point row is stamped 20260310235959. Compared as text it is greater
             // than 20260310, so the upper bound has to reach to the end of that day.
             c.period = {true, "20260310", "20260310"};
         },
         {"1"}},
        {"period with criteria",
         [](MemberCriteria& c) {
             // Both members 1 and 2 have point rows in these years; the name then narrows the
             // result to member 2.
             c.period = {true, "20250101", "20261231"};
             c.name = "이";
         },
         {"2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh criteria for each case, so no setting carries over to the next.
        MemberCriteria criteria;
        c.set(criteria);
        EXPECT_EQ(cards(search(criteria)), c.expected);
    }
}

TEST_P(MemberStore, VisitCountAndPointSumSearches) {
    MemberCriteria c;
    // Armed with empty bounds, the search takes its default range. Member 4 has no point rows and
    // does not appear.
    c.visitCount = {true, "", ""};
    MemberResult r = search(c);
    ASSERT_EQ(cards(r), QStringList({"1", "2"}));
    // The visits are counted from the point rows: 3, not the 5 stored with the member.
    EXPECT_EQ(r.rows.value(0, "VISITCNT").toInt(), 3);
    EXPECT_EQ(r.rows.value(1, "VISITCNT").toInt(), 2);
    for (const char* absent : {"GGNO", "BIRTHDAY", "SALEPRICE", "REGDT", "LASTDT"}) {
        SCOPED_TRACE(absent);
        // column() gives -1 for a name the result lacks. This search returns fewer columns than
        // the plain one, so code showing it cannot count on these.
        EXPECT_EQ(r.rows.column(absent), -1);
    }
    EXPECT_EQ(r.rows.value(0, "ADDR").toString(), "서울시 중구 100번지");

    // The unreadable upper bound falls back to its default while the lower bound of 3 still holds
    // and excludes member 2.
    c.visitCount = {true, "3", "zz"};
    EXPECT_EQ(cards(search(c)), QStringList({"1"}));
    // The period limits which rows are counted. Both rows of member 2 are from 2025, so that
    // member disappears.
    c.period = {true, "20260101", "20261231"};
    c.visitCount = {true, "", ""};
    EXPECT_EQ(cards(search(c)), QStringList({"1"}));

    // New criteria, because c still has the visit count and the period armed.
    MemberCriteria p;
    p.pointSum = {true, "", ""};
    r = search(p);
    // The larger sum, 100, comes before 30.
    ASSERT_EQ(cards(r), QStringList({"2", "1"}));
    EXPECT_EQ(r.rows.value(0, "NUJUKPT").toInt(), 100);
    EXPECT_EQ(r.rows.value(1, "NUJUKPT").toInt(), 30);
    // In the point-sum search VISITCNT is the stored 5 again, unlike the counted 3 above.
    EXPECT_EQ(r.rows.value(1, "VISITCNT").toInt(), 5);
    p.period = {true, "20260301", "20260331"};
    EXPECT_EQ(cards(search(p)), QStringList({"1"}));
}

TEST_P(MemberStore, TotalsOfAResult) {
    MemberCriteria c;
    const MemberResult r = search(c);
    EXPECT_EQ(r.totals.rows, 3);
    // 5 + 2 visits and 300 + 50 available points; member 4 has no values of its own and adds only
    // to the row count.
    EXPECT_DOUBLE_EQ(r.totals.visits, 7);
    EXPECT_DOUBLE_EQ(r.totals.available, 350);
    EXPECT_DOUBLE_EQ(r.totals.accumulated, 500);
    // OR with nothing armed gives an empty result, whose totals must be zero.
    c.orMode = true;
    const MemberResult none = search(c);
    EXPECT_EQ(none.totals.rows, 0);
    EXPECT_DOUBLE_EQ(none.totals.visits, 0);
}

TEST_P(MemberStore, BirthdaySearch) {
    struct Case {
        int choice;
        const char* day;
        int month;
        const char* kind;
        bool showAll;
        QDate today;
        QStringList expected;
    };
    // Choice 0 takes today's month and day, 1 today's month, 2 the typed MMDD and 3 the month
    // number. So 2026-05-15 finds only the birthday 0515, while any day in May finds 0515 and
    // 0520. showAll lifts the date condition but not the kind.
    const Case cases[] = {
        {0, "", 0, "", false, QDate(2026, 5, 15), {"1"}},
        {1, "", 0, "", false, QDate(2026, 5, 1), {"1", "2"}},
        {2, "0520", 0, "", false, kToday, {"2"}},
        {3, "", 1, "", false, kToday, {"4"}},
        {1, "", 0, "", true, kToday, {"1", "2", "4"}},
        {1, "", 0, "사업자", true, kToday, {"4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const auto q = BuildBirthdaySearch(c.choice, c.day, c.month, c.kind, c.showAll, c.today);
        // Must hold before *q is read: the function returns no query when its input is incomplete.
        ASSERT_TRUE(q.has_value());
        MemberResult r;
        ASSERT_TRUE(RunMemberQuery(StoreDb(), *q, &r)) << StoreDb().lastError().toStdString();
        EXPECT_EQ(cards(r), c.expected);
    }
    // Choice 2 needs a day and choice 3 a month; a blank day or month 0 gives no query at all.
    EXPECT_FALSE(BuildBirthdaySearch(2, " ", 0, "", false, kToday).has_value());
    EXPECT_FALSE(BuildBirthdaySearch(3, "", 0, "", false, kToday).has_value());
}

TEST_P(MemberStore, HappyGroupsOfTheStore) {
    exec("UPDATE W_GG SET HAPPYGB = 'VIP' WHERE CARDNO = '0000000000000001'");
    // Card 3 is in store 1002, so GOLD must stay out of the list. Members without a group add no
    // empty entry either.
    exec("UPDATE W_GG SET HAPPYGB = 'GOLD' WHERE CARDNO = '0000000000000003'");
    QStringList groups;
    ASSERT_TRUE(LoadHappyGroups(StoreDb(), &groups));
    EXPECT_EQ(groups, QStringList{"VIP"});
}

INSTANTIATE_TEST_SUITE_P(Engines, MemberStore,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

TEST(MemberSearchRules, LastVisitDays) {
    EXPECT_EQ(LastVisitItems().size(), 18);
    EXPECT_EQ(LastVisitDays(13), 365);
    EXPECT_EQ(LastVisitDays(14), 730);
    EXPECT_EQ(LastVisitDays(2), 30);
    // Zero days means no condition on the last visit; the blank items at the end and an index of
    // -1, nothing chosen, all lead there.
    for (int blank : {15, 16, 17, -1}) EXPECT_EQ(LastVisitDays(blank), 0);
}

// The query is only built and never run, so no database is needed: typed text may appear in the
// bound values but not in the SQL.
TEST(MemberSearchRules, TypedTextNeverEntersTheStatement) {
    MemberCriteria c;
    c.name = "x'; DROP TABLE W_GG; --";
    c.points = {true, "1 OR 1=1", "5"};
    const MemberQuery q = BuildMemberSearch(c, kToday);
    EXPECT_FALSE(q.sql.contains("DROP"));
    EXPECT_FALSE(q.sql.contains("1=1"));
    // The name is wrapped in percent signs and the underscore of W_GG is escaped, so LIKE does not
    // take it for any one character.
    EXPECT_EQ(q.params.value("NAME").toString(), "%x'; DROP TABLE W\\_GG; --%");
    // The bound contains letters, so it is replaced by the default 0 as a whole; the leading 1 is
    // not picked out of it.
    EXPECT_EQ(q.params.value("NUJUKF").toLongLong(), 0);
}

}  // namespace
