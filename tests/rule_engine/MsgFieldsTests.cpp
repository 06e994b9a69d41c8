// Where the receipt record's fields come from: preview values by tag, and the
// campaign and rule records of a decision, read through one field table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "rule_engine/MsgFields.h"

namespace {

using vantri::MsgBasInfo;

std::string n(int v) {
    return std::to_string(v);
}

// read turns one field, or two joined by a slash, into text, so numbers and strings share one
// comparison. A missing second part stays visible, as in "0900/".
struct FieldCase {
    const char* what;
    std::function<std::string(const MsgBasInfo&)> read;
    std::string expected;
};

struct PreviewCase {
    int tag;
    std::string value;
    FieldCase field;
};

// Where a tag feeds two fields, its value is split by position: "0001000000050000" is two amounts
// of eight digits, 10000 and 50000. For the ages, characters 1 to 3 of "020030" give 020 and
// characters 3 to 5 give 003. Each offer code gets a leading 0, so a missing second code leaves
// just "0". Blanks inside a number are skipped, but one other character makes the whole number 0,
// so "5x" is not 5.
TEST(MsgFields, PreviewValuesFillTheFieldsOfTheirTag) {
    const PreviewCase cases[] = {
        {10, "V2.00", {"api version, 4 wide", [](auto& m) { return m.apiVersion; }, "V2.0"}},
        {33,
         "32",
         {"offer codes", [](auto& m) { return m.offerKind + "/" + m.c_OfrType; }, "03/02"}},
        {33,
         "3",
         {"offer type missing", [](auto& m) { return m.offerKind + "/" + m.c_OfrType; }, "03/0"}},
        {34, "12345678", {"offer value, first 6", [](auto& m) { return n(m.discount); }, "123456"}},
        // The ages overlap at the third character: "020030" is 20 and 3.
        {50, "020030", {"ages", [](auto& m) { return n(m.ageMin) + "/" + n(m.ageMax); }, "20/3"}},
        {51,
         "003007",
         {"birthday", [](auto& m) { return n(m.birthBefore) + "/" + n(m.birthAfter); }, "3/7"}},
        {52,
         "0001000000050000",
         {"sale amounts", [](auto& m) { return n(m.l_SaleMinAmt) + "/" + n(m.l_SaleMaxAmt); },
          "10000/50000"}},
        {52,
         "00010000",
         {"second amount missing",
          [](auto& m) { return n(m.l_SaleMinAmt) + "/" + n(m.l_SaleMaxAmt); }, "10000/0"}},
        {53,
         "09001800",
         {"sale hours", [](auto& m) { return m.saleStartHm + "/" + m.saleEndHm; }, "0900/1800"}},
        {53,
         "0900",
         {"sale end missing", [](auto& m) { return m.saleStartHm + "/" + m.saleEndHm; }, "0900/"}},
        {56, " 1 2", {"blanks skipped", [](auto& m) { return n(m.rfmAmount); }, "12"}},
        {57, "5x", {"a non-digit gives 0", [](auto& m) { return n(m.l_TrnsCntMltp); }, "0"}},
        {60,
         "002012",
         {"instalments", [](auto& m) { return n(m.instMin) + "/" + n(m.instMax); }, "2/12"}},
        {66,
         "2026010120261231",
         {"validity dates", [](auto& m) { return m.c_VtrmStrtDate + "/" + m.c_VtrmEndDate; },
          "20260101/20261231"}},
        {68,
         "10002200",
         {"use hours", [](auto& m) { return m.useStartHm + "/" + m.useEndHm; }, "1000/2200"}},
        {71, "005000", {"discount limit", [](auto& m) { return n(m.l_DcMaxAmt); }, "5000"}},
        {99, "123", {"unknown tag", [](auto& m) { return m.apiVersion + n(m.discount); }, "0"}},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.field.what);
        // A new record for each row, so a 0 or an empty part cannot be left over from the row
        // before.
        MsgBasInfo m;
        vantri::StorePreviewValue(m, c.tag, c.value.c_str(), static_cast<int>(c.value.size()));
        EXPECT_EQ(c.field.read(m), c.field.expected);
    }
}

// Tags 0 and 255 reset the record and their own value is not used. A text field and a number are
// filled first, so that both kinds have something to lose.
TEST(MsgFields, ClearingTagsEmptyTheRecord) {
    for (int tag : {0, 255}) {
        SCOPED_TRACE(tag);
        MsgBasInfo m;
        vantri::StorePreviewValue(m, 36, "name", 4);
        vantri::StorePreviewValue(m, 50, "020030", 6);
        vantri::StorePreviewValue(m, tag, "x", 1);
        EXPECT_EQ(m.c_OfrNm, "");
        EXPECT_EQ(m.ageMin, 0);
    }
}

// N is deduced from the array, so this works on real char arrays and not on pointers. Longer text
// is cut to N - 1 characters and always terminated.
template <std::size_t N>
void put(char (&field)[N], const char* text) {
    std::snprintf(field, N, "%s", text);
}

// The decision reads the ages two wide from the rule record, where a preview
// reads them three wide; every other field has the same width in both.
TEST(MsgFields, DecisionTakesTheCampaignAndRuleFields) {
    vantri::T_VT_CAMPAIGN c;
    vantri::T_VT_RULE r;
    // Zeroed records make the fields not set below read as empty text. The upper sale amount then
    // comes out as 0 and the end of the sale hours as an empty string.
    std::memset(&c, 0, sizeof c);
    std::memset(&r, 0, sizeof r);
    put(c.API_VER, "V2.0");
    // The event dates have no field of their own here: they are taken from the two dates after the
    // underscores.
    put(c.CAMP_ID, "C000000001_20260101_20261231");
    put(c.CAMP_KIND_CD, "02");
    put(c.OFR_USE_SRMY_NM, "STORE");
    put(r.CAMP_RULE_NO, "R000000001");
    put(r.CARD_PRDT_INFO, std::string(60, 'K').c_str());
    // Split into single characters, each with a leading 0, the same way as the preview's tag 33:
    // "3A" gives 03 and 0A.
    put(r.OFR_KIND_CD, "3A");
    // Differs from the 7 preset in m.discount, so copying it by mistake would be noticed.
    put(r.DC_INFO, "999999");
    put(r.GP_CAMP_YN, "Y");
    put(r.AGE_MIN, "20");
    put(r.AGE_MAX, "35");
    put(r.SALE_MIN_AMT, "00010000");
    put(r.SALE_STRT_HM, "0900");
    put(r.TRNS_ACML_AMT, "0000123456");
    put(r.VALD_END_DATE, "20261231");
    put(r.DC_MAX_AMT, "5000");
    MsgBasInfo m;
    // A decision must leave this value alone, whereas a preview fills it from tag 34.
    m.discount = 7;
    vantri::FillFromRecords(m, c, r);

    // Amounts lose their leading zeros when read as numbers, so "0000123456" is 123456, while
    // hours and dates stay text. The card name is cut from 60 characters to 40.
    const FieldCase fields[] = {
        {"api version", [](auto& m) { return m.apiVersion; }, "V2.0"},
        {"event dates", [](auto& m) { return m.eventStartDate + "/" + m.eventEndDate; },
         "20260101/20261231"},
        {"store choice and name", [](auto& m) { return m.storeNameChoice + "/" + m.c_MerNm; },
         "02/STORE"},
        {"rule id", [](auto& m) { return m.ruleId; }, "R000000001"},
        {"card name, 40 of 60", [](auto& m) { return m.c_CardNm; }, std::string(40, 'K')},
        {"offer codes", [](auto& m) { return m.offerKind + "/" + m.c_OfrType; }, "03/0A"},
        {"offer value not taken", [](auto& m) { return n(m.discount); }, "7"},
        {"group campaign", [](auto& m) { return m.c_GpCampYn; }, "Y"},
        {"ages", [](auto& m) { return n(m.ageMin) + "/" + n(m.ageMax); }, "20/35"},
        {"sale amounts", [](auto& m) { return n(m.l_SaleMinAmt) + "/" + n(m.l_SaleMaxAmt); },
         "10000/0"},
        {"sale hours", [](auto& m) { return m.saleStartHm + "/" + m.saleEndHm; }, "0900/"},
        {"purchase amount", [](auto& m) { return n(m.rfmAmount); }, "123456"},
        {"validity end", [](auto& m) { return m.c_VtrmEndDate; }, "20261231"},
        {"discount limit", [](auto& m) { return n(m.l_DcMaxAmt); }, "5000"},
    };
    for (const FieldCase& f : fields) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(f.read(m), f.expected);
    }
}

}  // namespace
