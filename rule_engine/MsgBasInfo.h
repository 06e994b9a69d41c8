#pragma once
// One applied rule as the receipt sees it: filled from an offer record of the
// loyalty response, the campaign and rule records it names and, for a
// reissue, the card coupon it matches. Texts are CP949 bytes.
#include <string>

namespace vantri {

struct MsgBasInfo {
    int recordType = 0;       // the offer record's type character
    int l_RFMCsfct = 0;       // 1 count, 2 amount, 3 both known
    std::string c_OfrIssuNo;  // 10
    int l_TrnsAcmlCnt = 0;
    int l_TrnsAcmlAmt = 0;
    std::string apiVersion;       // 4
    std::string eventStartDate;   // 8
    std::string eventEndDate;     // 8
    std::string storeNameChoice;  // 2, "01".."04"
    std::string c_MerNm;          // 40
    std::string ruleId;           // 10
    std::string c_CardNm;         // 40
    std::string offerKind;        // 2, "01" .. "0A"
    std::string c_OfrType;        // 2
    std::string c_OfrTitl;        // 40
    std::string c_OfrNm;          // 40
    std::string c_GuidMsg;        // 270
    std::string c_IssuMsg;        // 270
    std::string c_GpCampYn;       // 1
    std::string msgPlacement;     // 2: guide, issue ("1" = part 2 at the top)
    std::string gender;           // 1
    int ageMin = 0, ageMax = 0;
    int birthBefore = 0, birthAfter = 0;
    int l_SaleMinAmt = 0, l_SaleMaxAmt = 0;
    std::string saleStartHm, saleEndHm;  // 4 + 4
    int saleWeekdays = 0;
    int rfmCount = 0, rfmAmount = 0, l_TrnsCntMltp = 0;
    int l_TotOfrCnt = 0, l_DlyOfrCnt = 0;
    int instMin = 0, instMax = 0;
    std::string validityKind;                   // 2, "02" = days from today
    std::string c_VtrmStrtDate, c_VtrmEndDate;  // 8 + 8
    int l_OfrValdNday = 0;
    std::string useStartHm, useEndHm;  // 4 + 4
    int useWeekdays = 0;
    int l_PurcMinAmt = 0;
    int l_DcMaxAmt = 0;
    std::string storeName;  // the store name given to VT_Load, 40
    int discount = 0;       // kept, never printed
};

// What the composer needs besides the record.
struct ReceiptSettings {
    int lineWidth = 0;       // 0 = none, else 1..100
    bool ruleInfo = false;   // a rule-number line on every record
    std::string webAddress;  // the card company's web address, CP949
    std::string today;       // YYYYMMDD of the computer's clock
};

}  // namespace vantri
