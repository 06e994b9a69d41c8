// The member look-up of the sale screen on both engines: which field
// decides, what each finds, typed text that must match itself, and the
// member panel.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "sale/MemberLookup.h"

using namespace sale;
using datatest::EngineTest;

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// Look-ups are limited to this store; M07 belongs to store 1002 and must stay out of every result.
const QString kSite = QStringLiteral(" WHERE COMPNO = '1000' AND GMZNO = '1001' ");

// Runs each test once per database engine on the same seven members, so a difference in matching
// or sorting between the engines shows up as a failure.
class MemberLookup : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone. Without this
        // check the inserts would run on a database that may not be open.
        if (IsSkipped() || HasFatalFailure()) return;
        struct Row {
            // M04 to M06 have names with a percent sign, plain digits and a quote, for the cases
            // about special characters. M07 shares its telephone number with M01 but is in the
            // other store.
            const char *gmz, *no, *card, *name, *tel, *hp, *addr1, *addr2;
        } rows[] = {
            {"1001", "M01", "1111222233334444", "김철수", "02-555-1234", "010-1234-5678",
             "서울 강남구", "역삼동 1"},
            {"1001", "M02", "5555666677778888", "김영희", "031-777-0000", "010-9999-0001",
             "부산 해운대구", "우동 2"},
            {"1001", "M03", "9999000011112222", "이김치", "02-123-4321", "011-222-3333",
             "대구 역삼로", ""},
            {"1001", "M04", "", "50%할인", "", "", "", ""},
            {"1001", "M05", "", "500원", "", "", "", ""},
            {"1001", "M06", "", "O'Brien", "", "", "", ""},
            {"1002", "M07", "", "김타점", "02-555-1234", "", "", ""},
        };
        for (const Row& r : rows)
            ASSERT_EQ(db->insert(QStringLiteral("W_GG"), {{"COMPNO", "1000"},
                                                          {"GMZNO", r.gmz},
                                                          {"GGNO", r.no},
                                                          {"CARDNO", r.card},
                                                          {"GGNAME", QString::fromUtf8(r.name)},
                                                          {"TEL", r.tel},
                                                          {"HPHONE", r.hp},
                                                          {"ADDR1", QString::fromUtf8(r.addr1)},
                                                          {"ADDR2", QString::fromUtf8(r.addr2)},
                                                          {"GAYONGPT", 3000},
                                                          {"NUJUKPT", 12500},
                                                          {"USEPOINT", 700},
                                                          {"SALEPRICE", 1234567},
                                                          {"VISITCNT", 9},
                                                          {"LASTDT", "20261201"}}),
                      1)
                << db->lastError().toStdString();
    }

    // Returns the member numbers in the order found. The text (none) means that no query was built
    // because all fields were blank; an empty list means that a query ran and found nobody.
    QStringList find(const MemberFindFields& f) {
        const auto q = BuildMemberFind(f, kSite);
        if (!q) return {QStringLiteral("(none)")};
        QList<MemberHit> hits;
        QString error;
        EXPECT_TRUE(FindMembers(*db, *q, &hits, &error)) << error.toStdString();
        QStringList nos;
        for (const MemberHit& h : hits) nos << h.ggNo;
        return nos;
    }
};

}  // namespace

TEST_P(MemberLookup, CriteriaOfTheFirstFilledField) {
    // Longer than any stored name; it must give an empty result and not a database error, which
    // find checks too.
    const QString longText(600, QLatin1Char('x'));
    // The first field that is not blank decides and the rest are ignored: 이 with M01's card number
    // finds M03. Dashes do not count in telephone numbers, so 01099990001 finds 010-9999-0001.
    struct Case {
        const char* what;
        MemberFindFields fields;
        QStringList found;  // by name order
    } cases[] = {
        {"name prefix", {"김", "", "", "", ""}, {"M02", "M01"}},
        {"name not inside", {"치", "", "", "", ""}, {}},
        {"card exact", {"", "1111222233334444", "", "", ""}, {"M01"}},
        {"card part finds nothing", {"", "11112222", "", "", ""}, {}},
        {"tel suffix", {"", "", "1234", "", ""}, {"M01"}},
        {"tel typed with '-'", {"", "", "555-1234", "", ""}, {"M01"}},
        {"tel not a suffix", {"", "", "555", "", ""}, {}},
        {"mobile suffix", {"", "", "", "5678", ""}, {"M01"}},
        {"mobile whole number", {"", "", "", "01099990001", ""}, {"M02"}},
        {"address in either line", {"", "", "", "", "역삼"}, {"M01", "M03"}},
        {"blank name, then tel", {"  ", "", "4321", "", ""}, {"M03"}},
        {"name before card", {"이", "1111222233334444", "", "", ""}, {"M03"}},
        {"percent matches itself", {"50%", "", "", "", ""}, {"M04"}},
        {"underscore matches itself", {"5_0", "", "", "", ""}, {}},
        {"quote", {"O'B", "", "", "", ""}, {"M06"}},
        {"very long text", {longText, "", "", "", ""}, {}},
        {"all blank", {" ", "", " ", "", ""}, {"(none)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Typed wildcards must match themselves: if % or _ kept its SQL meaning, 50% would also
        // find 500원 (M05), and 5_0 would find it instead of nothing.
        EXPECT_EQ(find(c.fields), c.found);
    }
}

TEST_P(MemberLookup, ResultRowsAndPanel) {
    const auto q = BuildMemberFind({"", "", "", "5678", ""}, kSite);
    ASSERT_TRUE(q);
    // Fields are numbered from 1 in the order of the struct, so the mobile number is 4.
    EXPECT_EQ(q->field, 4);
    QList<MemberHit> hits;
    // The error pointer may be null when the caller does not need the text.
    ASSERT_TRUE(FindMembers(*db, *q, &hits, nullptr));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].name, "김철수");
    EXPECT_EQ(hits[0].points, "3,000");
    EXPECT_EQ(hits[0].addr2, "역삼동 1");
    // The hit list keeps the date as stored, while the panel below shows it with dashes; the
    // points are already grouped by thousands in both.
    EXPECT_EQ(hits[0].lastDt, "20261201");

    Bill bill;
    // The panel fields are part of the bill, so it is brought to its empty state for POS 01 before
    // a member is filled in.
    bill.clear("01");
    ASSERT_TRUE(FillMemberPanel(*db, bill, "M01", kSite));
    EXPECT_EQ(bill.lCardNO, "M01");
    EXPECT_EQ(bill.memberNo, "M01");
    EXPECT_TRUE(bill.hasMember());
    EXPECT_EQ(bill.lGGNAME, "김철수");
    EXPECT_EQ(bill.lTEL, "02-555-1234");
    EXPECT_EQ(bill.lHP, "010-1234-5678");
    // Amounts are stored as plain numbers and grouped for display: 1234567 becomes 1,234,567.
    EXPECT_EQ(bill.lSALE, "1,234,567");
    EXPECT_EQ(bill.lNUJUK, "12,500");
    EXPECT_EQ(bill.lGAYONG, "3,000");
    EXPECT_EQ(bill.lUSE, "700");
    EXPECT_EQ(bill.lVISIT, "9");
    EXPECT_EQ(bill.lLAST, "2026-12-01");
    // Another store's member is not there; the panel stays.
    EXPECT_FALSE(FillMemberPanel(*db, bill, "M07", kSite));
    EXPECT_EQ(bill.memberNo, "M01");
}

INSTANTIATE_TEST_SUITE_P(Engines, MemberLookup,
                         ::testing::Values(DbEngine::Sqlite, DbEngine::Postgres),
                         datatest::engineParamName);

// Only the first @ splits the text: @12@34 gives 12@34. Text without an @ comes back unchanged,
// and empty text stays empty.
TEST(MemberLookupText, EnterKeepsWhatFollowsTheFirstAt) {
    const struct {
        const char* typed;
        const char* card;
    } cases[] = {{"01012345678", "01012345678"},
                 {"abc@1111222233334444", "1111222233334444"},
                 {"@12@34", "12@34"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(CardTextOf(c.typed), c.card) << c.typed;
}
