// VT_SetPreviewRuleData and VT_GetPreviewReceipt: a campaign editor fills one
// rule field by field and reads the receipt it would print from the dump.
#include <cstdio>
#include <cstring>
#include <string>

#include "rule_engine/EngineLog.h"
#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"
#include "rule_engine/MsgBasInfo.h"
#include "rule_engine/MsgFields.h"
#include "rule_engine/ReceiptComposer.h"
#include "rule_engine/ReceiptOutput.h"
#include "rule_engine/Routines.h"
#include "rule_engine/Vantri.h"

using namespace vantri;

namespace {

// Longest value accepted, in bytes. The length scan goes one byte further, so 256 stands for "too
// long".
constexpr int kPreviewValueMax = 255;

// The one record both exports share. It is built on first use and lives until the process ends, so
// fields set by separate calls add up to one rule.
MsgBasInfo& preview() {
    static MsgBasInfo record;
    return record;
}

}  // namespace

// Answers 0 on every path; a refused value shows only in pcp_ErrText, and only if the caller
// passed that buffer. A null value ends the call before the buffer is touched.
extern "C" int VT_SetPreviewRuleData(char* pcp_ErrText, const char* pcp_Value, int ip_Size,
                                     int ip_Tag) {
    BeginExport("VT_SetPreviewRuleData");
    LogLine("[Tag:%d][size:%d]", ip_Tag, ip_Size);
    if (pcp_Value == nullptr) return 0;
    const int length = static_cast<int>(strnlen(pcp_Value, kPreviewValueMax + 1));
    // The stated size must equal the real length: "abc" passes with 3 and is refused with 2 or 4,
    // and an empty string passes with 0. A negative size never matches. The error text needs a
    // buffer of 41 bytes, terminator included.
    if (ip_Size > kPreviewValueMax || ip_Size != length) {
        // The editor's error buffer: the text is at most 40 characters.
        if (pcp_ErrText != nullptr)
            std::snprintf(pcp_ErrText, 41, "[Tag:%d %x][size:%d]", ip_Tag,
                          static_cast<unsigned>(ip_Tag), ip_Size);
        return 0;
    }
    MsgBasInfo& m = preview();
    StorePreviewValue(m, ip_Tag, pcp_Value, ip_Size);
    LogLine("[Tag:%d/0x%x][size:%d][data:%s] --> [size:%d][data:%s]", ip_Tag,
            static_cast<unsigned>(ip_Tag), ip_Size, pcp_Value,
            static_cast<int>(m.apiVersion.size()), m.apiVersion.c_str());
    return 0;
}

// Builds one record for each character of pcp_Kinds, in the order given, and joins them. The text
// leaves only through the dump, and the answer is 0 whatever was built.
extern "C" int VT_GetPreviewReceipt(const char*, const char* pcp_Kinds, int ip_TrnsAcmlCnt,
                                    int ip_TrnsAcmlAmt, int ip_DiscountPrice,
                                    const char* pcp_CouponNum, int ip_LogOn) {
    BeginExport("VT_GetPreviewReceipt");
    if (ip_LogOn != 0) SetLogName("PREVIEW_RECEIPT");
    MsgBasInfo& m = preview();
    // These three amounts and the coupon number are replaced on each call, while the rest of the
    // shared record stays as it was.
    m.l_TrnsAcmlCnt = ip_TrnsAcmlCnt;
    m.l_TrnsAcmlAmt = ip_TrnsAcmlAmt;
    m.discount = ip_DiscountPrice;
    if (pcp_CouponNum != nullptr) {
        char number[16];
        // Gives exactly 10 characters: "123" gets seven blanks in front, and a longer number is
        // cut after its tenth character.
        std::snprintf(number, sizeof number, "%10.10s", pcp_CouponNum);
        m.c_OfrIssuNo = number;
    } else {
        m.c_OfrIssuNo.clear();
    }

    const ReceiptSettings settings = engineReceiptSettings();
    std::string receipt;
    // The scan stops at 5, so five or more kinds all count as 5 and the loop condition then builds
    // no record at all. "12" gives a benefit record followed by a coupon record.
    const std::size_t kinds = pcp_Kinds != nullptr ? strnlen(pcp_Kinds, 5) : 0;
    for (std::size_t i = 0; kinds <= 4 && i < kinds; ++i) {
        const char kind = pcp_Kinds[i];
        const int digit = kind - '0';
        // Stays empty for '7', for an unknown kind and when a builder gives nothing. That position
        // is then logged as failed and the loop goes on with the next one.
        std::optional<std::string> text;
        switch (kind) {
            case '1':
                LogLine("VT_Make_Receipt2_Type1[%d]", digit);
                text = buildBenefit(m, settings);
                break;
            case '2':
                LogLine("VT_Make_Receipt2_Type2[%d]", digit);
                text = buildCouponIssue(m, settings);
                break;
            case '6':
                LogLine("VT_Make_Receipt2_Type7[%d]", digit);
                text = buildCouponReissue(m, settings);
                break;
            case '8':
                LogLine("VT_Make_Receipt2_Type8[%d]", digit);
                text = buildGuidance(m, settings);
                break;
            case '9':
                LogLine("VT_Make_Receipt2_Type9[%d]", digit);
                text = buildGuidance(m, settings);
                break;
            case '7':
                LogLine("사용하지 않음  [%d]", digit);
                break;
            default:
                break;
        }
        if (text && !text->empty()) {
            appendRecord(receipt, *text);
            LogLine("영수증 처리 성공[%d]", static_cast<int>(i + 1));
        } else {
            LogLine("영수증 처리 실패[%d]", static_cast<int>(i + 1));
        }
    }
    // outputForm runs once over the joined text, because what it adds after an LF depends on the
    // characters that follow, which may belong to the next record.
    dumpReceiptIfArmed(outputForm(receipt), "");
    return 0;
}
