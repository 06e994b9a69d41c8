/*
 * Fills a MsgBasInfo from two kinds of source through one table, so a preview and a real decision
 * give the same fields. StorePreviewValue takes one tagged value at a time and builds the record
 * up over several calls; FillFromRecords reads all mapped fields at once from a campaign and a
 * rule record. Both hand each matching row to place, which cuts the piece out and stores it as
 * text or number.
 */
#include "rule_engine/MsgFields.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "rule_engine/Routines.h"
#include "text/Fields.h"

namespace vantri {
namespace {

// Rows with this tag are filled by FillFromRecords alone; their preview position and width are 0.
constexpr int kNoTag = -1;  // not given in a preview

enum class Record { None, Campaign, Rule };

// A character field of the campaign or rule record, by position, so one
// table can name fields of both.
struct RecordField {
    // The defaults describe a field without a record source, which FillFromRecords skips.
    Record record = Record::None;
    std::size_t offset = 0;
    std::size_t room = 0;
};

// Takes offset and size from the struct itself, so the table follows when a record's layout
// changes. The size later limits how far place reads.
#define CAMPAIGN(f)                                                            \
    RecordField {                                                              \
        Record::Campaign, offsetof(T_VT_CAMPAIGN, f), sizeof(T_VT_CAMPAIGN::f) \
    }
#define RULE(f)                                                    \
    RecordField {                                                  \
        Record::Rule, offsetof(T_VT_RULE, f), sizeof(T_VT_RULE::f) \
    }
#define NO_RECORD \
    RecordField {}

// Exactly one of the two member pointers is set; place treats a row as text when text is set,
// otherwise as a number.
struct Target {
    std::string MsgBasInfo::*text = nullptr;
    int MsgBasInfo::*number = nullptr;
    const char* prefix = "";  // the offer codes are "0" and one character
};

Target text(std::string MsgBasInfo::*t) {
    return {t, nullptr, ""};
}
// Puts "0" before the character read: "A" becomes "0A". An empty source still gives "0", not an
// empty text.
Target code(std::string MsgBasInfo::*t) {
    return {t, nullptr, "0"};
}
Target number(int MsgBasInfo::*n) {
    return {nullptr, n, ""};
}

// Positions are 0-based characters, widths the characters read: up to the
// first NUL for texts, decimal with blanks skipped for numbers. Preview and
// record widths differ on purpose for the ages: the editor sends both three
// wide and overlapping (characters 1-3 and 3-5) where the rule keeps two.
struct FieldRow {
    Target field;
    int tag;
    int previewAt;
    int previewWidth;
    RecordField source;
    int sourceAt;
    int sourceWidth;
};

// Several rows may share a tag, each cutting its own piece from the value. Tag 33 with "12" sets
// offerKind to "01" and c_OfrType to "02". Tag 50 with "02039" reads "020" and "039", giving ages
// 20 and 39, as the middle character serves both.
const FieldRow kFields[] = {
    // field                          tag    at  width  decision source            at  width
    {text(&MsgBasInfo::apiVersion), 10, 0, 4, CAMPAIGN(API_VER), 0, 4},
    {text(&MsgBasInfo::eventStartDate), kNoTag, 0, 0, CAMPAIGN(CAMP_ID), 11, 8},
    {text(&MsgBasInfo::eventEndDate), kNoTag, 0, 0, CAMPAIGN(CAMP_ID), 20, 8},
    {text(&MsgBasInfo::storeNameChoice), kNoTag, 0, 0, CAMPAIGN(CAMP_KIND_CD), 0, 2},
    {text(&MsgBasInfo::c_MerNm), kNoTag, 0, 0, CAMPAIGN(OFR_USE_SRMY_NM), 0, 40},
    {text(&MsgBasInfo::ruleId), 17, 0, 10, RULE(CAMP_RULE_NO), 0, 10},
    {text(&MsgBasInfo::c_CardNm), 20, 0, 40, RULE(CARD_PRDT_INFO), 0, 40},
    {code(&MsgBasInfo::offerKind), 33, 0, 1, RULE(OFR_KIND_CD), 0, 1},
    {code(&MsgBasInfo::c_OfrType), 33, 1, 1, RULE(OFR_KIND_CD), 1, 1},
    {number(&MsgBasInfo::discount), 34, 0, 6, NO_RECORD, 0, 0},
    {text(&MsgBasInfo::c_OfrTitl), 35, 0, 40, RULE(OFR_TITL), 0, 40},
    {text(&MsgBasInfo::c_OfrNm), 36, 0, 40, RULE(OFR_NM), 0, 40},
    {text(&MsgBasInfo::c_GuidMsg), 37, 0, 270, RULE(GUID_MSG), 0, 270},
    {text(&MsgBasInfo::c_IssuMsg), 38, 0, 270, RULE(ISSU_MSG), 0, 270},
    {text(&MsgBasInfo::c_GpCampYn), kNoTag, 0, 0, RULE(GP_CAMP_YN), 0, 1},
    {text(&MsgBasInfo::msgPlacement), 40, 0, 2, RULE(MSG_PRT_POS), 0, 2},
    {text(&MsgBasInfo::gender), 49, 0, 1, RULE(SEX_CLSS), 0, 1},
    {number(&MsgBasInfo::ageMin), 50, 0, 3, RULE(AGE_MIN), 0, 2},
    {number(&MsgBasInfo::ageMax), 50, 2, 3, RULE(AGE_MAX), 0, 2},
    {number(&MsgBasInfo::birthBefore), 51, 0, 3, RULE(BIRTH_DAY1), 0, 3},
    {number(&MsgBasInfo::birthAfter), 51, 3, 3, RULE(BIRTH_DAY2), 0, 3},
    {number(&MsgBasInfo::l_SaleMinAmt), 52, 0, 8, RULE(SALE_MIN_AMT), 0, 8},
    {number(&MsgBasInfo::l_SaleMaxAmt), 52, 8, 8, RULE(SALE_MAX_AMT), 0, 8},
    {text(&MsgBasInfo::saleStartHm), 53, 0, 4, RULE(SALE_STRT_HM), 0, 4},
    {text(&MsgBasInfo::saleEndHm), 53, 4, 4, RULE(SALE_END_HM), 0, 4},
    {number(&MsgBasInfo::saleWeekdays), 54, 0, 3, RULE(SALE_DWK), 0, 3},
    {number(&MsgBasInfo::rfmCount), 55, 0, 5, RULE(TRNS_ACML_CNT), 0, 5},
    {number(&MsgBasInfo::rfmAmount), 56, 0, 10, RULE(TRNS_ACML_AMT), 0, 10},
    {number(&MsgBasInfo::l_TrnsCntMltp), 57, 0, 2, RULE(TRNS_CNT_MULT), 0, 2},
    {number(&MsgBasInfo::l_TotOfrCnt), 58, 0, 2, RULE(TOT_OFR_CNT), 0, 2},
    {number(&MsgBasInfo::l_DlyOfrCnt), 59, 0, 2, RULE(DLY_OFR_CNT), 0, 2},
    {number(&MsgBasInfo::instMin), 60, 0, 3, RULE(INST_MIN), 0, 3},
    {number(&MsgBasInfo::instMax), 60, 3, 3, RULE(INST_MAX), 0, 3},
    {text(&MsgBasInfo::validityKind), 65, 0, 2, RULE(VALD_CD), 0, 2},
    {text(&MsgBasInfo::c_VtrmStrtDate), 66, 0, 8, RULE(VALD_STRT_DATE), 0, 8},
    {text(&MsgBasInfo::c_VtrmEndDate), 66, 8, 8, RULE(VALD_END_DATE), 0, 8},
    {number(&MsgBasInfo::l_OfrValdNday), 67, 0, 3, RULE(VALD_NDAY), 0, 3},
    {text(&MsgBasInfo::useStartHm), 68, 0, 4, RULE(USE_STRT_HM), 0, 4},
    {text(&MsgBasInfo::useEndHm), 68, 4, 4, RULE(USE_END_HM), 0, 4},
    {number(&MsgBasInfo::useWeekdays), 69, 0, 3, RULE(USE_DWK), 0, 3},
    {number(&MsgBasInfo::l_PurcMinAmt), 70, 0, 6, RULE(PURC_MIN_AMT), 0, 6},
    {number(&MsgBasInfo::l_DcMaxAmt), 71, 0, 6, RULE(DC_MAX_AMT), 0, 6},
};

#undef CAMPAIGN
#undef RULE
#undef NO_RECORD

// Reads one field from text, whose length is at most room; a position at or
// past its end reads as empty.
void place(MsgBasInfo& m, const Target& field, const char* text, std::size_t room, int at,
           int width) {
    // Testing the start against the real length keeps a short value from being read past its end.
    // A tag 66 value of just 8 characters sets the start date and leaves the end date empty,
    // because position 8 is not below length 8.
    const bool inside = static_cast<std::size_t>(at) < strnlen(text, room);
    if (field.text != nullptr) {
        m.*field.text =
            field.prefix + (inside ? qtext::boundedText(text + at, static_cast<std::size_t>(width))
                                   : std::string());
    } else {
        // A missing number is stored as 0, which also overwrites an earlier value.
        m.*field.number = inside ? VT_atoi(text + at, width) : 0;
    }
}

}  // namespace

void StorePreviewValue(MsgBasInfo& m, int tag, const char* value, int size) {
    // These two tags clear the whole record, so they must not come between the values of one
    // preview. The value is not read here.
    if (tag == 0 || tag == 255) {
        m = MsgBasInfo{};
        return;
    }
    // Goes through the whole table without stopping at a match, since one tag can fill several
    // fields. A tag without a row changes nothing.
    for (const FieldRow& row : kFields) {
        if (row.tag == tag)
            place(m, row.field, value, static_cast<std::size_t>(size), row.previewAt,
                  row.previewWidth);
    }
}

// Overwrites the fields that have a record source and leaves the rest alone, such as recordType,
// c_OfrIssuNo and storeName, which the caller has to set itself.
void FillFromRecords(MsgBasInfo& m, const T_VT_CAMPAIGN& campaign, const T_VT_RULE& rule) {
    for (const FieldRow& row : kFields) {
        const RecordField& f = row.source;
        // Applies to discount, which a preview can set but neither record supplies.
        if (f.record == Record::None) continue;
        const char* base = f.record == Record::Campaign ? reinterpret_cast<const char*>(&campaign)
                                                        : reinterpret_cast<const char*>(&rule);
        // The room matters because a completely filled field may have no NUL; without it the
        // length search would run into the next field.
        place(m, row.field, base + f.offset, f.room, row.sourceAt, row.sourceWidth);
    }
}

}  // namespace vantri
