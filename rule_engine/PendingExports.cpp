// Decision, coupon-list and preview exports: the argument checks that do
// not depend on the decision code. Until that code is in, a call that passes
// its checks answers -7199 and says so in the last error; it never hands
// out a made-up result.
#include <cstring>

#include "rule_engine/EngineLog.h"
#include "rule_engine/Errors.h"
#include "rule_engine/Vantri.h"

using namespace vantri;

namespace {

// Records the reason as the last error text and returns the same code, so a caller can find it
// either way. The preview exports below drop the return value, which leaves the text as the sign
// of the missing result.
int notAvailable() {
    SetLastErrorText(kErrNoPublicCode, "%s", "not available in this build");
    return kErrNoPublicCode;
}

// Logs the message and turns the site code into the export's return value through failCheck.
// utf8Fmt receives site as its single argument, so it must contain exactly one %d.
int nullOutput(int site, const char* utf8Fmt) {
    LogLine(utf8Fmt, site);
    return failCheck(site);
}

}  // namespace

// The output pointers are tested in parameter order and the first null one ends the call. Its
// check number, 1 to 4, goes into the site code, so the order and the numbers belong together. No
// output buffer is written here, even when all four are present.
extern "C" int VT_ProcBefore(int, const char*, int, int, char* pcp_OutAddMsgLen,
                             char* pcp_OutAddMsg, char* pcp_OutErrMsgLen, char* pcp_OutErrMsg, int,
                             int, char*) {
    BeginExport("VT_ProcBefore");
    if (pcp_OutAddMsgLen == nullptr)
        return nullOutput(siteCode(kFidProcBefore, 1),
                          "pcp_OutAddMsgLen는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_OutAddMsg == nullptr)
        return nullOutput(siteCode(kFidProcBefore, 2), "pcp_OutAddMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_OutErrMsgLen == nullptr)
        return nullOutput(siteCode(kFidProcBefore, 3),
                          "pcp_OutErrMsgLen는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_OutErrMsg == nullptr)
        return nullOutput(siteCode(kFidProcBefore, 4), "pcp_OutErrMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    return notAvailable();
}

// All four null checks have to come before the clearing below, which writes through each of the
// pointers.
extern "C" int VT_ProcDecide(int, int ip_TransType, int, const char*, char* pucp_AfterProcFlag,
                             char* pucp_RecordNum, char* pucp_PrintMsgLen, char* pcp_PrintMsg, int) {
    BeginExport("VT_ProcDecide");
    if (pucp_AfterProcFlag == nullptr)
        return nullOutput(siteCode(kFidProcDecide, 1),
                          "pucp_AfterProcFlag는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pucp_RecordNum == nullptr)
        return nullOutput(siteCode(kFidProcDecide, 2), "pucp_RecordNum는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pucp_PrintMsgLen == nullptr)
        return nullOutput(siteCode(kFidProcDecide, 3),
                          "pucp_PrintMsgLen는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_PrintMsg == nullptr)
        return nullOutput(siteCode(kFidProcDecide, 4), "pcp_PrintMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    // Copies two bytes, the digit and its terminator, so both length buffers need room for at
    // least two characters. The outputs are cleared before the transaction type is tested, so a
    // refused type still leaves the caller with empty results.
    std::memcpy(pucp_AfterProcFlag, "0", 2);
    pucp_RecordNum[0] = '\0';
    std::memcpy(pucp_PrintMsgLen, "0", 2);
    pcp_PrintMsg[0] = '\0';
    // Exactly these four values pass; 15 is refused although it lies between 10 and 40.
    if (ip_TransType != 10 && ip_TransType != 20 && ip_TransType != 30 && ip_TransType != 40) {
        LogLine("ip_TransType(%d)는 10~40값만 가질수 있다", ip_TransType);
        return failCheck(siteCode(kFidProcBefore, 6));
    }
    return notAvailable();
}

// Four checks run in a fixed order, and the first that fails decides the site code: with a bad
// type and a bad card number, the caller sees check 1.
extern "C" int VT_ProcAfter(int ip_TransType, int ip_IcType, int ip_RecordNum,
                            const char* pcp_CardNum) {
    BeginExport("VT_ProcAfter");
    if (ip_TransType != 10 && ip_TransType != 20 && ip_TransType != 30 && ip_TransType != 40)
        return failCheck(siteCode(kFidProcAfter, 1));
    if (ip_IcType < 0 || ip_IcType > 2) {
        LogLine("ip_IcType=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", ip_IcType, 0, 2,
                siteCode(kFidProcAfter, 2));
        return failCheck(siteCode(kFidProcAfter, 2));
    }
    // Both ends are allowed: 1 and 30 pass, 0 and 31 are refused.
    if (ip_RecordNum < 1 || ip_RecordNum > 30) {
        LogLine("ip_RecordNum=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", ip_RecordNum, 1, 30,
                siteCode(kFidProcAfter, 3));
        return failCheck(siteCode(kFidProcAfter, 3));
    }
    // Reading one character past the expected 16 is enough to tell a full number from a longer
    // one: 20 characters count as 17 and fail. A null pointer counts as length 0 and fails the
    // same test, so it needs no check of its own.
    const int len = pcp_CardNum == nullptr ? 0 : static_cast<int>(strnlen(pcp_CardNum, 17));
    if (len != 16) {
        LogLine("strlen(pcp_CardNum)=[%d]는 [%d]인 값만 가질수 있다. i_CD_A=[%d]", len, 16,
                siteCode(kFidProcAfter, 4));
        return failCheck(siteCode(kFidProcAfter, 4));
    }
    return notAvailable();
}

extern "C" int VT_ProcTran(int, const char*, const char*, const char*, char* pcp_OutAddMsg) {
    BeginExport("VT_ProcTran");
    if (pcp_OutAddMsg == nullptr)
        return nullOutput(siteCode(kFidProcTran, 1), "pcp_OutAddMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    return notAvailable();
}

// Checks the three pointers first, then the two ranges. The outputs are cleared only after all
// five checks pass, so unlike VT_ProcDecide a refused range leaves the caller's buffers untouched.
extern "C" int VT_GetCouponList(int ip_SearchType, int ip_IcType, int, const char*,
                                char* pcp_DisplayMsgLen, char* pcp_DisplayMsg, char* pcp_CouponCnt) {
    BeginExport("VT_GetCouponList");
    if (pcp_DisplayMsgLen == nullptr)
        return nullOutput(siteCode(kFidGetCouponList, 1),
                          "pcp_DisplayMsgLen는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_DisplayMsg == nullptr)
        return nullOutput(siteCode(kFidGetCouponList, 2), "pcp_DisplayMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_CouponCnt == nullptr)
        return nullOutput(siteCode(kFidGetCouponList, 3), "pcp_CouponCnt는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (ip_SearchType < 1 || ip_SearchType > 5) {
        LogLine("ip_SearchType=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", ip_SearchType, 1, 5,
                siteCode(kFidGetCouponList, 4));
        return failCheck(siteCode(kFidGetCouponList, 4));
    }
    if (ip_IcType < 0 || ip_IcType > 2) {
        LogLine("ip_IcType=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", ip_IcType, 0, 2,
                siteCode(kFidGetCouponList, 5));
        return failCheck(siteCode(kFidGetCouponList, 5));
    }
    std::memcpy(pcp_DisplayMsgLen, "0", 2);
    pcp_DisplayMsg[0] = '\0';
    std::memcpy(pcp_CouponCnt, "0", 2);
    return notAvailable();
}

// The result of notAvailable is dropped on purpose of the fixed answer 0, so the caller has to
// look at the last error text.
extern "C" int VT_SetPreviewRuleData(char*, const char*, int, int) {
    BeginExport("VT_SetPreviewRuleData");
    notAvailable();
    return 0;  // this export always answers 0
}

extern "C" int VT_GetPreviewReceipt(const char*, const char*, int, int, int, const char*, int) {
    BeginExport("VT_GetPreviewReceipt");
    notAvailable();
    return 0;  // this export always answers 0
}
