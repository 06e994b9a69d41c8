// VT_ProcBefore and VT_ProcTran: the 50-character loyalty request field that
// rides on a card approval or a stand-alone loyalty transaction.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "rule_engine/EngineLog.h"
#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"
#include "rule_engine/Vantri.h"

using namespace vantri;

namespace {

constexpr int kFieldWidth = 50;
constexpr const char* kVersion = "V2.00";

// Lays the built text over 50 blanks and writes it with its NUL.
void writeField(char* out, const std::string& text) {
    // The caller's buffer needs 51 bytes. Longer text is cut at 50, and shorter text keeps blanks
    // up to the NUL.
    std::memset(out, ' ', kFieldWidth);
    std::memcpy(out, text.data(), std::min<std::size_t>(text.size(), kFieldWidth));
    out[kFieldWidth] = '\0';
}

// Starts every request with 9 characters: 5 of version, 2 of request code and "00". A 10-character
// coupon therefore fills positions 10 to 19, and writeField blanks the other 31.
std::string build(const char* code, const std::string& rest) {
    return std::string(kVersion) + code + "00" + rest;
}

// The format must hold exactly one %d, which takes the site code. The log shows that site, while
// the caller gets its public code.
int nullArgument(int site, const char* logFormat) {
    LogLine(logFormat, site);
    return failCheck(site);
}

}  // namespace

extern "C" int VT_ProcBefore(int, const char* pcp_CouponNum, int ip_InTransType, int,
                             char* pcp_OutAddMsgLen, char* pcp_OutAddMsg, char* pcp_OutErrMsgLen,
                             char* pcp_OutErrMsg, int, int, char*) {
    BeginExport("VT_ProcBefore");
    if (pcp_OutAddMsgLen == nullptr)
        return nullArgument(siteCode(kFidProcBefore, 1),
                            "pcp_OutAddMsgLen는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_OutAddMsg == nullptr)
        return nullArgument(siteCode(kFidProcBefore, 2),
                            "pcp_OutAddMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_OutErrMsgLen == nullptr)
        return nullArgument(siteCode(kFidProcBefore, 3),
                            "pcp_OutErrMsgLen는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    if (pcp_OutErrMsg == nullptr)
        return nullArgument(siteCode(kFidProcBefore, 4),
                            "pcp_OutErrMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]");

    // A null or empty coupon number is allowed and travels as ten blanks, which keeps the field's
    // layout. Any other length but 10 is refused, for transaction types that send no coupon as
    // well.
    std::string coupon(10, ' ');
    if (pcp_CouponNum != nullptr) {
        const std::size_t len = strnlen(pcp_CouponNum, 11);
        if (len == 10)
            coupon.assign(pcp_CouponNum, 10);
        else if (len != 0)
            return failCheck(siteCode(kFidProcBefore, 9));
    }

    std::string text;
    // Without a campaign the transaction type is not checked, so an unknown type also gets the
    // code 90 request and a return of 0.
    const bool loaded = engine().campaigns.count > 0;
    if (!loaded) {
        // No campaign: the host is told so whatever the transaction.
        text = build("90", coupon);
    } else if (ip_InTransType == 10) {
        text = build("01", coupon);
    } else if (ip_InTransType == 20) {
        // Sends no coupon number: the 9 leading characters are followed by 41 blanks.
        text = build("30", "");
    } else if (ip_InTransType == 30 || ip_InTransType == 40) {
        text = build("20", coupon);
    } else {
        LogLine("ip_InTransType(%d)는 10,20,30,40값만 가질수 있다", ip_InTransType);
        return failCheck(siteCode(kFidProcBefore, 6));
    }
    // The outputs are first written here, after all checks, so a refused call leaves them as they
    // were.
    writeField(pcp_OutAddMsg, text);
    // Room for "50" and its NUL.
    std::snprintf(pcp_OutAddMsgLen, 3, "%d", kFieldWidth);
    // The status moves on only when a campaign is loaded; a code 90 request leaves it unchanged.
    if (loaded) VT_SetStatus(PROC_BEFORE_ED);
    return 0;
}

// Builds the stand-alone request. Each type checks just the arguments it sends, so the others may
// be null; type 50 needs none besides the output.
extern "C" int VT_ProcTran(int ip_TransType, const char* pcp_InCouponNum,
                           const char* pcp_InTransNum, const char* pcp_InTransDate,
                           char* pcp_OutAddMsg) {
    BeginExport("VT_ProcTran");
    if (pcp_OutAddMsg == nullptr)
        return nullArgument(siteCode(kFidProcTran, 1),
                            "pcp_OutAddMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]");
    std::string text;
    if (ip_TransType == 10) {
        if (pcp_InCouponNum == nullptr)
            return nullArgument(siteCode(kFidProcTran, 4),
                                "pcp_InCouponNum는 NULL 값을 가질수 없다. i_CD_A=[%d]");
        // Reading stops at 11 characters, so the logged length of a longer number is 11, not its
        // real length.
        const int len = static_cast<int>(strnlen(pcp_InCouponNum, 11));
        if (len != 10) {
            const int site = siteCode(kFidProcTran, 5);
            LogLine("strlen(pcp_InCouponNum)=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", len,
                    10, 10, site);
            return failCheck(site);
        }
        // Values left by fillSummary at the last load; the campaign id and date are those of the
        // newest campaign.
        const LoadSummary& s = engine().summary;
        char rest[64];
        // Fixed widths of 10, 3, 10 and 8 give 31 characters, or 40 with the leading 9. The clamp
        // keeps the count at three digits: 7 becomes "007", and 1200 becomes "999". Without it a
        // longer count would shift the id and date behind it.
        std::snprintf(rest, sizeof rest, "%.10s%03d%-10.10s%-8.8s", pcp_InCouponNum,
                      std::clamp(s.count, 0, 999), s.campaignId, s.fileDate);
        text = build("60", rest);
    } else if (ip_TransType == 20) {
        if (pcp_InTransNum == nullptr)
            return nullArgument(siteCode(kFidProcTran, 6),
                                "pcp_InTransNum는 NULL 값을 가질수 없다. i_CD_A=[%d]");
        if (pcp_InTransDate == nullptr)
            return nullArgument(siteCode(kFidProcTran, 7),
                                "pcp_InTransDate는 NULL 값을 가질수 없다. i_CD_A=[%d]");
        // Nine is one more than the allowed 8, enough to notice a number that is too long.
        const int numLen = static_cast<int>(strnlen(pcp_InTransNum, 9));
        if (numLen != 8) {
            const int site = siteCode(kFidProcTran, 8);
            LogLine("strlen(pcp_InTransNum)=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", numLen,
                    8, 8, site);
            return failCheck(site);
        }
        const int dateLen = static_cast<int>(strnlen(pcp_InTransDate, 9));
        if (dateLen != 8) {
            const int site = siteCode(kFidProcTran, 9);
            LogLine("strlen(pcp_InTransDate)=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]",
                    dateLen, 8, 8, site);
            return failCheck(site);
        }
        // Both lengths are proven to be 8 by now, so the request has 9 + 8 + 8 = 25 characters
        // before the blanks.
        text = build("51", std::string(pcp_InTransNum, 8) + std::string(pcp_InTransDate, 8));
    } else if (ip_TransType == 50) {
        text = build("50", "");
    } else {
        LogLine("ip_TransType(%d)는 10~20,50값만 가질수 있다", ip_TransType);
        return failCheck(siteCode(kFidProcTran, 3));
    }
    writeField(pcp_OutAddMsg, text);
    return 0;
}
