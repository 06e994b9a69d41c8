#pragma once
// Builders of the request families besides the card and loyalty approvals:
// phone, 3-D secure, PayBack, certification, switch card, AuthT, points,
// debit, cash receipts, cheque inquiry, downloads, inquiries, membership,
// taxi and rule-file requests. Each writes a record of its family's length
// (the caller passes a Record of that size) and returns 0, or -1 when the
// encryption failed. The flows have already checked the arguments.
#include <cstddef>

#include "approval_link/families/FamilyFields.h"

namespace draskel::fam {

// The eleven card header arguments, in export order.
struct CardArgs {
    const char* trdType = nullptr;
    const char* termId = nullptr;
    const char* mchData = nullptr;
    const char* track = nullptr;
    const char* swipe = nullptr;
    const char* month = nullptr;
    const char* tradeAmt = nullptr;
    const char* svcAmt = nullptr;
    const char* taxAmt = nullptr;
    const char* auNo = nullptr;
    const char* auDate = nullptr;
};

// Arguments of the cash-receipt families (CashBillRequest4 adds the last three).
struct CashArgs {
    const char* trdType = nullptr;
    const char* termId = nullptr;
    const char* mchData = nullptr;
    const char* track = nullptr;
    const char* tradeAmt = nullptr;
    const char* svcAmt = nullptr;
    const char* taxAmt = nullptr;
    const char* insYn = nullptr;
    const char* swipe = nullptr;
    const char* auNo = nullptr;
    const char* auDate = nullptr;
    const char* cancelCode = nullptr;
};

struct BillArgs {
    const char* termId = nullptr;
    const char* mchData = nullptr;
    const char* chkType = nullptr;
    const char* chkNoHead = nullptr;
    const char* chkNoTail = nullptr;
    const char* chkKind = nullptr;
    const char* chkAmt = nullptr;
    const char* issueDate = nullptr;
    const char* chkExtra = nullptr;
};

// Request lengths.
inline constexpr std::size_t kPhoneLen = 324, kAuthTLen = 324, kCavvLen = 380, kPayBackLen = 332,
                             kQzCertLen = 329, kSwitchLen = 400, kPointLen = 193, kPoint2Len = 198,
                             kDebitLen = 211, kCashLen = 173, kCash3Len = 178, kBillLen = 175,
                             kDownLoadLen = 101, kDongleLen = 100, kChkCardBlLen = 108,
                             kChkTradeLen = 153, kChkTrade2Len = 155, kChkTrade3Len = 136,
                             kMemberLen = 200, kTaxiLen = 234, kRuleLen = 76, kRule2Len = 106;

int BuildPhoneRequest(Record& r, VanMessage& msg, const CardArgs& a, int nCryptFlag);
// f[0..7]: family arguments 1-8.
int BuildAuthTRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                      const char* mchData, const char* track, const char* const f[8],
                      int nCryptFlag);
// The two family arguments are accepted and not placed.
int BuildCAVVRequest(Record& r, VanMessage& msg, const CardArgs& a, int nCryptFlag);
int BuildPayBackRequest(Record& r, VanMessage& msg, const CardArgs& a, const char* f1,
                        int nCryptFlag);
int BuildQZCertAuthRequest(Record& r, VanMessage& msg, const CardArgs& a, const char* f1,
                           const char* f2, const char* f3, int nCryptFlag);
int BuildSwitchRequest(Record& r, VanMessage& msg, const CardArgs& a, const char* f1,
                       const char* f2, int nCryptFlag);

// f: 7 family arguments (PointRequest, 193 bytes, group "OC") or 12
// (PointRequest2, 198 bytes, group "PD").
int BuildPointRequest(Record& r, VanMessage& msg, bool second, const char* trdType,
                      const char* termId, const char* mchData, const char* track,
                      const char* const* f, int nCryptFlag);
// f[0..5]: family arguments 1-6.
int BuildDebitRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                      const char* mchData, const char* track, const char* const f[6],
                      int nCryptFlag);

// CashBillRequest and CashBillRequest2 (173 bytes).
int BuildCashBillRequest(Record& r, VanMessage& msg, const CashArgs& a, int nCryptFlag);
// CashBillRequest3 (178 bytes), f[0..4]: family arguments 1-5.
int BuildCashBillRequest3(Record& r, VanMessage& msg, const CashArgs& a, const char* const f[5],
                          int nCryptFlag);
// CashBillRequest4 (173 bytes) with the cancelled receipt's number and date.
int BuildCashBillRequest4(Record& r, VanMessage& msg, const CashArgs& a, int nCryptFlag);
int BuildBillRequest(Record& r, VanMessage& msg, const BillArgs& a);

int BuildDownLoadRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                         const char* mchData, const char* downCode, const char* serialNo,
                         const char* bizNo);
// f[0..4]: family arguments 1-5.
int BuildDongleLogRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                          const char* mchData, const char* const f[5]);
int BuildChkCardBl(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                   const char* mchData, const char* track, int nCryptFlag);
// f: family arguments 1-5 (ChkTradeRequest, 153 bytes) or 1-6 (ChkTradeRequest2, 155).
int BuildChkTradeRequest(Record& r, VanMessage& msg, bool second, const char* trdType,
                         const char* termId, const char* mchData, const char* track,
                         const char* const* f, int nCryptFlag);
int BuildChkTradeRequest3(Record& r, VanMessage& msg, const char* termId, const char* mchData,
                          const char* f1, const char* f2, const char* track, const char* f3,
                          int nCryptFlag);

struct MemberArgs {
    const char* trdType = nullptr;
    const char* termId = nullptr;
    const char* mchData = nullptr;
    const char* track = nullptr;
    const char* swipe = nullptr;
    const char* tradeAmt = nullptr;
    const char* auNo = nullptr;
    const char* auDate = nullptr;
    const char* goodCode = nullptr;
    int isDongleUse = 0;
    const char* dongleComType = nullptr;
    const char* mobileType = nullptr;
    const char* cardType = nullptr;
};
int BuildUniMemberShipRequest(Record& r, VanMessage& msg, const MemberArgs& a, int nCryptFlag);
// f[0..18]: family arguments 1-19 (the 19th is not placed).
int BuildTaxiRequest2(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                      const char* mchData, const char* const f[19]);
// lastFile null: the one-part request (76 bytes); otherwise the 106-byte
// request with at most 30 characters of lastFile.
int BuildRuleRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                     const char* mchData, const char* bizNo, const char* lastFile);

}  // namespace draskel::fam
