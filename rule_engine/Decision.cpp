// VT_ProcDecide: reads the loyalty response of an approval, finds the rules
// the host applied among the loaded ones and composes their receipt text.
#include "rule_engine/Decision.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "rule_engine/EngineLog.h"
#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"
#include "rule_engine/MsgFields.h"
#include "rule_engine/ReceiptComposer.h"
#include "rule_engine/ReceiptOutput.h"
#include "rule_engine/Routines.h"
#include "rule_engine/Vantri.h"
#include "text/Fields.h"

namespace vantri {
namespace {

// One byte of the caller's room is kept for the terminator.
constexpr std::size_t kPrintMsgMax = VT_PRINT_MSG_ROOM - 1;

struct DecisionWork {
    ParsedResponse response;
};

// Keeps the response alive after the call, for lastDecisionResponse. The first use zeroes it and
// registers the reset that ClearWorkAreas runs; that reset calls work() again, which works because
// it runs after this initialisation has ended. DecisionWork must stay a plain struct, since memset
// clears it.
DecisionWork& work() {
    static DecisionWork* w = [] {
        static DecisionWork d;
        std::memset(&d, 0, sizeof d);
        RegisterWorkAreaReset([] { std::memset(&work(), 0, sizeof(DecisionWork)); });
        return &d;
    }();
    return *w;
}

// A reissued coupon takes its conditions from the card coupon it names; the
// last matching card coupon wins.
void applyCardCoupon(const ParsedResponse& r, MsgBasInfo& m) {
    for (int i = 0; i < r.cardCoupons; ++i) {
        const char* c = cardCouponRecord(r, i);
        // Both numbers must have ten characters before they are compared, so a short or empty
        // record cannot match.
        if (strnlen(c, 10) < 10 || m.c_OfrIssuNo.size() < 10 ||
            std::memcmp(c, m.c_OfrIssuNo.data(), 10) != 0)
            continue;
        // One character widens to a two-character code: '5' becomes "05", the form composeRecord
        // compares with. A zero byte leaves just "0".
        m.offerKind = std::string("0") + (c[10] ? std::string(1, c[10]) : std::string());
        m.c_OfrType = std::string("0") + (c[11] ? std::string(1, c[11]) : std::string());
        m.validityKind = "01";
        m.c_VtrmStrtDate = "20" + qtext::boundedText(c + 18, 6);
        m.c_VtrmEndDate = "20" + qtext::boundedText(c + 24, 6);
        // The card holds whole hours, so "09" becomes "0900".
        m.useStartHm = qtext::boundedText(c + 30, 2) + "00";
        m.useEndHm = qtext::boundedText(c + 32, 2) + "00";
        m.useWeekdays = HexTextValue(c + 34, 2);
        m.l_DcMaxAmt = HexTextValue(c + 36, 6);
    }
}

// Types '3', '4', '5' and '7' have no builder and yield no text. Type '9' is split by offerKind,
// so the record must be filled before this call.
std::optional<std::string> composeRecord(char type, const MsgBasInfo& m, const ReceiptSettings& s) {
    switch (type) {
        case '1':
            return buildBenefit(m, s);
        case '2':
            return buildCouponIssue(m, s);
        case '6':
            return buildCouponReissue(m, s);
        case '8':
            return buildGuidance(m, s);
        case '9':
            return m.offerKind == "05" ? buildBenefit(m, s) : buildGuidance(m, s);
        default:
            return std::nullopt;
    }
}

// The first match in table order wins, and *campaign is written just on a match. It points into
// the engine's tables, which ResetLoadState zeroes, so it must not be kept across a load.
const T_VT_RULE* findRule(const char* ruleId, const T_VT_CAMPAIGN** campaign) {
    const Engine& e = engine();
    for (int c = 0; c < e.campaigns.count && c < kMaxCampaigns; ++c) {
        const T_VT_CAMPAIGN& camp = e.campaigns.rec[c];
        for (int i = 0; i < camp.RULE_CNT && i < kMaxRulesPerCampaign; ++i) {
            const T_VT_RULE* rule = camp.RULE_PTR[i];
            // strncmp alone would also accept a longer id with the same first ten characters; the
            // strnlen test demands exactly ten.
            if (rule != nullptr && std::strncmp(rule->CAMP_RULE_NO, ruleId, 10) == 0 &&
                strnlen(rule->CAMP_RULE_NO, 11) == 10) {
                *campaign = &camp;
                return rule;
            }
        }
    }
    return nullptr;
}

// Copies the terminator too. The callers here pass one-character texts, so out needs two bytes.
void writeText(char* out, const char* text) {
    std::memcpy(out, text, std::strlen(text) + 1);
}

}  // namespace

// Refers to the shared record: the next VT_ProcDecide parses into it and ClearWorkAreas zeroes it,
// so a caller must copy what has to last longer.
const ParsedResponse& lastDecisionResponse() {
    return work().response;
}

// An offer has its type at 0, the ten-character rule id at 1 and data that depends on the type
// from 11 on. offerOffset must be a valid offset into r.text.
MsgBasInfo fillMsgBasInfo(const ParsedResponse& r, int offerOffset, const T_VT_CAMPAIGN& c,
                          const T_VT_RULE& rule, const char* storeName) {
    const char* offer = r.text + offerOffset;
    const char type = offer[0];
    MsgBasInfo m;
    m.recordType = static_cast<unsigned char>(type);
    if (type == '8') {
        m.l_TrnsAcmlAmt = HexTextValue(offer + 11, 8);
        m.l_TrnsAcmlCnt = VT_atoi(offer + 19, 4);
        // The amount adds 2 and the count adds 1: amount 5000 with count 0 gives 2, both give 3,
        // neither gives 0.
        m.l_RFMCsfct = (m.l_TrnsAcmlAmt != 0 ? 2 : 0) + (m.l_TrnsAcmlCnt != 0 ? 1 : 0);
    }
    // For type '6' applyCardCoupon compares this number, so it has to be set before that call.
    if (type == '2' || type == '6') m.c_OfrIssuNo = qtext::boundedText(offer + 11, 10);
    FillFromRecords(m, c, rule);
    m.storeName = qtext::boundedText(storeName, 40);
    // Must follow FillFromRecords, so that the card coupon's conditions replace the ones taken
    // from the rule.
    if (type == '6') applyCardCoupon(r, m);
    return m;
}

}  // namespace vantri

using namespace vantri;

// Parses the response into the work area, then builds one receipt: the notice on a used coupon
// first, then a text per offer whose rule is loaded. ip_IcType plays no part in that text; it
// decides on the record number, the follow-up flag and the state set at the end.
extern "C" int VT_ProcDecide(int, int ip_TransType, int ip_IcType, const char* pucp_AddAmount,
                             char* pucp_AfterProcFlag, char* pucp_RecordNum, char* pucp_PrintMsgLen,
                             char* pcp_PrintMsg, int ip_DiscountPrice) {
    (void)ip_DiscountPrice;
    BeginExport("VT_ProcDecide");
    struct NullCheck {
        const void* p;
        int n;
        const char* log;
    } checks[] = {
        {pucp_AfterProcFlag, 1, "pucp_AfterProcFlag는 NULL 값을 가질수 없다. i_CD_A=[%d]"},
        {pucp_RecordNum, 2, "pucp_RecordNum는 NULL 값을 가질수 없다. i_CD_A=[%d]"},
        {pucp_PrintMsgLen, 3, "pucp_PrintMsgLen는 NULL 값을 가질수 없다. i_CD_A=[%d]"},
        {pcp_PrintMsg, 4, "pcp_PrintMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]"},
    };
    for (const NullCheck& c : checks) {
        if (c.p == nullptr) {
            const int site = siteCode(kFidProcDecide, c.n);
            LogLine(c.log, site);
            return failCheck(site);
        }
    }
    // Set before the remaining checks, so a rejected transaction type leaves empty but terminated
    // outputs.
    writeText(pucp_AfterProcFlag, "0");
    pucp_RecordNum[0] = '\0';
    writeText(pucp_PrintMsgLen, "0");
    pcp_PrintMsg[0] = '\0';
    if (ip_TransType != 10 && ip_TransType != 20 && ip_TransType != 30 && ip_TransType != 40) {
        LogLine("ip_TransType(%d)는 10~40값만 가질수 있다", ip_TransType);
        return failCheck(siteCode(kFidProcBefore, 6));
    }

    DecisionWork& w = work();
    ParsedResponse& r = w.response;
    parseLoyaltyResponse(pucp_AddAmount, r);
    const ReceiptSettings settings = engineReceiptSettings();
    std::string receipt;
    // With result code 30 a notice needs block flags 2 or 3; with other codes it needs a block
    // offset that is not negative.
    if (r.blockFlags > 0) {
        std::optional<std::string> notice;
        if (r.resultCode == 30) {
            if (r.blockFlags == 2 || r.blockFlags == 3)
                notice = cancellationNotice(blockCouponNumber(r), settings);
        } else if (r.blockOffset >= 0) {
            notice = couponUseNotice(blockCouponNumber(r), blockResult(r), settings);
        }
        if (notice) appendRecord(receipt, *notice);
    }
    // Both characters must be digits, as in "07"; otherwise pucp_RecordNum stays empty. The output
    // needs three bytes.
    if (ip_IcType == 1 || ip_IcType == 2) {
        // The record to write back; VT_ProcAfter takes it as a number 1..30.
        if (r.text[13] >= '0' && r.text[13] <= '9' && r.text[14] >= '0' && r.text[14] <= '9') {
            pucp_RecordNum[0] = r.text[13];
            pucp_RecordNum[1] = r.text[14];
            pucp_RecordNum[2] = '\0';
        }
    }

    LogLine("영수증 출력 갯수 [%d] ", r.offers);
    // The offer count may exceed the offsets noted while parsing. With 5 offers and 3 offsets the
    // loop handles three and logs them as 1/5 to 3/5.
    const int handled = std::min(r.offers, r.notedCount);
    for (int i = 0; i < handled; ++i) {
        const char* offer = r.text + r.noted[i];
        const char type = offer[0];
        char ruleId[11] = {};
        std::memcpy(ruleId, offer + 1, 10);
        LogLine("[%d/%d]번째영수증 출력 [CampRuleNo:%s]", i + 1, r.offers, ruleId);
        // A zero byte inside the id makes it shorter than ten, and findRule could not match it.
        if (std::strlen(ruleId) < 10) continue;
        const T_VT_CAMPAIGN* campaign = nullptr;
        const T_VT_RULE* rule = findRule(ruleId, &campaign);
        // An offer whose rule is not loaded is skipped without an error, so the other offers still
        // print.
        if (rule == nullptr || type < '1' || type > '9') continue;
        const MsgBasInfo m =
            fillMsgBasInfo(r, r.noted[i], *campaign, *rule, engine().load.storeName);
        if (auto text = composeRecord(type, m, settings)) appendRecord(receipt, *text);
    }

    const std::string out = outputForm(receipt);
    // The copy below relies on n being at most kPrintMsgMax and at most out.size().
    const std::size_t n = receiptCutLength(out, kPrintMsgMax);
    std::memcpy(pcp_PrintMsg, out.data(), n);
    pcp_PrintMsg[n] = '\0';
    std::snprintf(pucp_PrintMsgLen, 5, "%zu", n);
    dumpReceiptIfArmed(std::string_view(out.data(), n),
                       std::string_view(r.text, strnlen(r.text, kResponseUsed)));

    // Type 0 has no follow-up step: the flag stays "0" and LOAD_ED replaces the state word. Types
    // 1 and 2 set the flag to "1" and add PROC_DECIDE_ED.
    if (ip_IcType == 0) {
        VT_SetStatus(LOAD_ED);
        return 0;
    }
    if (ip_IcType == 1 || ip_IcType == 2) {
        writeText(pucp_AfterProcFlag, "1");
        VT_SetStatus(PROC_DECIDE_ED);
        return 0;
    }
    // Other values fail here, with the receipt text and its length already in the outputs and the
    // state flags unchanged.
    LogLine("ip_IcType(%d)는 0~2값만 가질수 있다", ip_IcType);
    return failCheck(siteCode(kFidProcDecide, 7));
}
