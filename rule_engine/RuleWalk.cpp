/*
 * Turns the element tree of one rule file into a campaign record and its rule records in the
 * engine's shared rule table. VT_Tlv2Rule walks the tree depth first, and a false result from any
 * step ends the walk. The validity check runs inside the walk when tag 3 arrives, so the dates of
 * tag 1 and, for a lookup by business number, tag 2 have to come earlier. Conditions are gathered
 * in slots and copied to the named fields afterwards; a file that fails during or after the walk
 * has its rule records cleared again.
 */
#include "rule_engine/RuleWalk.h"

#include <cstring>
#include <string>

#include "rule_engine/EngineLog.h"
#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"
#include "rule_engine/Terminal.h"

namespace vantri {
namespace {

constexpr std::uint32_t kTagHead = 255;
constexpr std::uint32_t kTagBody = 16;
constexpr std::uint32_t kFirstAnomalousTag = 256;
constexpr int kOperandDepth = 5;

// A text field takes the value up to its first zero byte, cut to the width.
template <std::size_t N>
void storeText(char (&field)[N], const std::string& value) {
    std::memset(field, 0, N);
    const std::size_t len = strnlen(value.data(), value.size());
    std::memcpy(field, value.data(), len < N - 1 ? len : N - 1);
}

// Operand values are copied as raw bytes, cut to the width.
template <std::size_t N>
void storeRaw(char (&field)[N], const std::string& value) {
    std::memset(field, 0, N);
    std::memcpy(field, value.data(), value.size() < N - 1 ? value.size() : N - 1);
}

template <std::size_t N, std::size_t M>
void copyText(char (&field)[N], const char (&src)[M]) {
    std::memset(field, 0, N);
    const std::size_t len = strnlen(src, M);
    std::memcpy(field, src, len < N - 1 ? len : N - 1);
}

struct Walk {
    T_VT_CAMPAIGN& campaign;
    RuleTable& rules;
    int validity = 0;  // result of the validity check, once it ran

    // With 7 records in the table, rule tags ahead of the first BODY go to rec[7]; the BODY then
    // takes rec[7], count becomes 8 and count - 1 still names it. This needs a free record at the
    // start, which VT_Tlv2Rule checks.
    T_VT_RULE& currentRule() {
        // Before the first BODY: the record the first BODY will take.
        return campaign.RULE_CNT == 0 ? rules.rec[rules.count] : rules.rec[rules.count - 1];
    }

    bool storeCampaign(std::uint32_t tag, const std::string& v) {
        T_VT_CAMPAIGN& c = campaign;
        switch (tag) {
            case 1: {
                // Start and end date share one value: "2024010120241231" splits into "20240101"
                // and "20241231". An odd last byte is dropped.
                const std::size_t half = v.size() / 2;
                storeText(c.RULE_STRT_DATE, v.substr(0, half));
                storeText(c.RULE_END_DATE, v.substr(half, half));
                return true;
            }
            case 2:
                storeText(c.BUZ_NO, v);
                return true;
            case 3:
                storeText(c.MER_MGMT_NO, v);
                // The check sees only what has been stored so far. An end date not yet stored is
                // all zero bytes, which a real date exceeds, so it would count as expired.
                validity = VT_Load_Valid(c);
                if (validity != 0) {
                    c.VALD_RSLT = validity;
                    return false;
                }
                return true;
            case 4:
                storeText(c.CAMP_ID, v);
                return true;
            case 6:
                storeText(c.CAMP_EXEC_CD, v);
                return true;
            case 7:
                storeText(c.CAMP_KIND_CD, v);
                return true;
            case 8:
                storeText(c.CAMP_TYPE_CD, v);
                return true;
            case 9:
                storeText(c.OFR_USE_SRMY_NM, v);
                return true;
            case 10:
                storeText(c.API_VER, v);
                return true;
            default:
                return true;
        }
    }

    void storeRule(std::uint32_t tag, const std::string& v) {
        T_VT_RULE& r = currentRule();
        switch (tag) {
            case 17:
                copyText(r.FILE_NM, campaign.FILE_NM);
                storeText(r.CAMP_RULE_NO, v);
                break;
            case 18:
                storeText(r.TGT_TYPE_CD, v);
                break;
            case 19:
                storeText(r.RFM_YN, v);
                break;
            // Tags 20, 21 and 22 share one field, so the last one met wins.
            case 20:
            case 21:
            case 22:
                storeText(r.CARD_PRDT_INFO, v);
                break;
            case 33:
                storeText(r.OFR_KIND_CD, v);
                break;
            case 34:
                storeText(r.DC_INFO, v);
                break;
            case 35:
                storeText(r.OFR_TITL, v);
                break;
            case 36:
                storeText(r.OFR_NM, v);
                break;
            case 37:
                storeText(r.GUID_MSG, v);
                break;
            case 38:
                storeText(r.ISSU_MSG, v);
                break;
            case 39:
                storeText(r.GP_CAMP_YN, v);
                break;
            case 40:
                storeText(r.MSG_PRT_POS, v);
                break;
            default:
                break;
        }
    }

    // tag selects the slot and ownTag the operand: tag 50 maps to OFR_COND[2], tag 66 to
    // USE_COND[2]. An element 11 at depth 5 under condition 50 arrives as tag 50 with ownTag 11
    // and lands in VALUE1 of OFR_COND[2].
    void storeCondition(std::uint32_t tag, std::uint32_t ownTag, int depth, const std::string& v) {
        T_VT_RULE& r = currentRule();
        T_VT_BODY_OPER& slot = tag <= 60 ? r.OFR_COND[tag - 48] : r.USE_COND[tag - 64];
        // Set even for a condition without operands, because later steps take a nonzero TAG as the
        // mark that the condition was present.
        slot.TAG = static_cast<std::int32_t>(tag);
        if (depth != kOperandDepth) return;
        if (ownTag == 10) storeRaw(slot.OPER, v);
        if (ownTag == 11) storeRaw(slot.VALUE1, v);
        if (ownTag == 12) storeRaw(slot.VALUE2, v);
    }

    bool openBody() {
        // A false result gives up the whole file, not just this rule. The table limit of 50 is met
        // before the campaign limit of 100, since a campaign's rules all live in that table.
        if (rules.count >= kMaxRules || campaign.RULE_CNT >= kMaxRulesPerCampaign) return false;
        campaign.RULE_PTR[campaign.RULE_CNT++] = &rules.rec[rules.count++];
        return true;
    }

    bool store(const TlvElement& e, std::uint32_t dispatch, int depth) {
        if (dispatch >= 1 && dispatch <= 10 && dispatch != 5)
            return storeCampaign(dispatch, e.value);
        if (dispatch == kTagBody) return openBody();
        if ((dispatch >= 17 && dispatch <= 22) || (dispatch >= 33 && dispatch <= 40)) {
            storeRule(dispatch, e.value);
        } else if ((dispatch >= 49 && dispatch <= 60) || (dispatch >= 65 && dispatch <= 71)) {
            storeCondition(dispatch, e.tag, depth, e.value);
        }
        return true;
    }

    bool visit(const TlvElement& e, std::uint32_t parentTag, int depth) {
        if (depth > kMaxWalkDepth) return false;
        // Below a condition, tags 10 to 12 are operands. Dispatching on the parent keeps such a
        // tag 10 from overwriting API_VER, which tag 10 fills at other depths.
        const std::uint32_t dispatch = depth == kOperandDepth ? parentTag : e.tag;
        // Such a tag is logged and not stored, but the walk goes on into its children.
        if (dispatch >= kFirstAnomalousTag) {
            LogLine("[Tag:%3u/0x%02x][0x%02x][size:%u][data:%s]테그이상", dispatch, dispatch,
                    e.firstByte, e.length, e.value.c_str());
        } else {
            if (logOn()) {
                const std::string tabs(static_cast<std::size_t>(depth), '\t');
                LogLine("%s 0x%02x[%02x][%d] [%s]", tabs.c_str(), dispatch,
                        depth == kOperandDepth ? e.tag : 0u, depth, e.value.c_str());
            }
            // Stored ahead of the children: a BODY has to open its record before its fields arrive
            // through currentRule.
            if (!store(e, dispatch, depth)) return false;
        }
        for (const TlvElement& child : e.children) {
            if (!visit(child, e.tag, depth + 1)) return false;
        }
        return true;
    }
};

// Fills the fixed condition fields of one rule from its slots.
void copyConditions(T_VT_RULE& r) {
    // Returned as an array reference so that copyText can take the source size of 11 from the
    // type; a plain pointer would not match its parameter.
    const auto v1 = [&r](int tag) -> const char(&)[11] {
        return tag <= 60 ? r.OFR_COND[tag - 48].VALUE1 : r.USE_COND[tag - 64].VALUE1;
    };
    const auto v2 = [&r](int tag) -> const char(&)[11] {
        return tag <= 60 ? r.OFR_COND[tag - 48].VALUE2 : r.USE_COND[tag - 64].VALUE2;
    };
    copyText(r.SEX_CLSS, v1(49));
    copyText(r.AGE_MIN, v1(50));
    copyText(r.AGE_MAX, v2(50));
    copyText(r.BIRTH_DAY1, v1(51));
    copyText(r.BIRTH_DAY2, v2(51));
    copyText(r.SALE_MIN_AMT, v1(52));
    copyText(r.SALE_MAX_AMT, v2(52));
    copyText(r.SALE_STRT_HM, v1(53));
    copyText(r.SALE_END_HM, v2(53));
    copyText(r.SALE_DWK, v1(54));
    copyText(r.TRNS_ACML_CNT, v1(55));
    copyText(r.TRNS_ACML_AMT, v1(56));
    copyText(r.TRNS_CNT_MULT, v1(57));
    copyText(r.TOT_OFR_CNT, v1(58));
    copyText(r.DLY_OFR_CNT, v1(59));
    copyText(r.INST_MIN, v1(60));
    copyText(r.INST_MAX, v2(60));
    copyText(r.VALD_CD, v1(65));
    if (r.USE_COND[66 - 64].TAG != 0) {
        copyText(r.VALD_STRT_DATE, v1(66));
        copyText(r.VALD_END_DATE, v2(66));
    }
    if (r.USE_COND[67 - 64].TAG != 0) copyText(r.VALD_NDAY, v1(67));
    copyText(r.USE_STRT_HM, v1(68));
    copyText(r.USE_END_HM, v2(68));
    copyText(r.USE_DWK, v1(69));
    copyText(r.PURC_MIN_AMT, v1(70));
    copyText(r.DC_MAX_AMT, v1(71));
}

// Clears the records from first up to the one a file may have written
// without opening it, and sets the count back.
void rollBack(RuleTable& rules, int first) {
    // With first 7 and count 9, records 7, 8 and 9 are cleared; with count 50 the end is held at
    // 49, the last record. Those below first belong to files stored earlier and are not touched.
    const int last = rules.count < kMaxRules ? rules.count : kMaxRules - 1;
    for (int i = first; i <= last; ++i) std::memset(&rules.rec[i], 0, sizeof rules.rec[i]);
    rules.count = first;
}

}  // namespace

int VT_Tlv2Rule(const TlvElement& root, const char* fileName, T_VT_CAMPAIGN& campaign) {
    std::memset(&campaign, 0, sizeof campaign);
    campaign.VALD_RSLT = kValidKept;
    std::snprintf(campaign.FILE_NM, sizeof campaign.FILE_NM, "%.25s", fileName);
    LogLine("VT_Tlv2Rule [%s]", campaign.FILE_NM);
    RuleTable& rules = engine().rules;
    // Checked before the walk because currentRule may write to rec[count] even when no BODY
    // follows.
    if (rules.count >= kMaxRules) {
        LogLine("등록 개수 초과  [max:%d] [%d]", kMaxRules, rules.count);
        return kValidKept;
    }
    const int before = rules.count;
    Walk walk{campaign, rules};
    if (!walk.visit(root, 0, 1)) {
        rollBack(rules, before);
        // Only a delete verdict from the check passes through; running into a table limit or the
        // depth limit leaves validity at 0 and ends as kept.
        campaign.VALD_RSLT = walk.validity == kValidDelete ? kValidDelete : kValidKept;
        return campaign.VALD_RSLT;
    }
    // Elements before a BODY that never came must not linger in a free record.
    if (campaign.RULE_CNT == 0 && rules.count < kMaxRules)
        std::memset(&rules.rec[rules.count], 0, sizeof rules.rec[rules.count]);

    bool periodSeen = false;  // condition 66 or 67 met in this rule or an earlier one
    for (int i = 0; i < campaign.RULE_CNT; ++i) {
        T_VT_RULE& r = *campaign.RULE_PTR[i];
        copyConditions(r);
        periodSeen = periodSeen || r.USE_COND[66 - 64].TAG != 0 || r.USE_COND[67 - 64].TAG != 0;
        // The second character decides: "01" gives '1' and "02" gives '2'. An empty code gives a
        // zero byte and asks for no period condition.
        const char kind = r.VALD_CD[1];
        if ((kind == '1' || kind == '2') && !periodSeen) {
            if (kind == '1')
                SetLastErrorText(-7101, "유효기간구분코드가 01이고 유효일수 태그가 없다");
            else
                SetLastErrorText(-7102, "유효기간구분코드가 02이고 유효기간 태그가 없다");
            // One failing rule takes back the file's other rules too, including those already
            // copied.
            rollBack(rules, before);
            campaign.VALD_RSLT = kValidKept;
            return kValidKept;
        }
    }
    campaign.VALD_RSLT = kValidLoaded;
    return kValidLoaded;
}

// Checks the id, then the clock, the end date and the start date. A mismatched id or a passed end
// date gives 3; a failing clock call or a future start date gives 1, which keeps the file.
int VT_Load_Valid(T_VT_CAMPAIGN& campaign) {
    const Engine& e = engine();
    const bool byMerchant = e.load.idType == 1;
    const char* ruleId = byMerchant ? campaign.MER_MGMT_NO : campaign.BUZ_NO;
    if (std::strcmp(ruleId, e.load.storeId) != 0) {
        const char* fmt = byMerchant ? "조회한 가맹점관리번호가 같지 않습니다.[regid:%s][rule:%s]"
                                     : "조회한 사업자번호가 같지 않습니다.[regid:%s][rule:%s]";
        LogLine(fmt, e.load.storeId, ruleId);
        SetLastErrorText(siteCode(kFidLoadValid, 2), fmt, e.load.storeId, ruleId);
        return kValidDelete;
    }
    char now[21] = {};
    if (VT_IMP_GetDateTime(now) != 0) {
        LogLine("현재시간을 가져올수 없습니다.[idtype:%d][RegID:%s]", e.load.idType,
                e.load.storeId);
        return kValidKept;
    }
    // Eight-digit dates with the year first sort as bytes in calendar order. The end day still
    // counts: on 20241231 an end date of 20241231 compares equal and passes, on 20250101 it has
    // expired.
    if (std::memcmp(now, campaign.RULE_END_DATE, 8) > 0) {
        LogLine("기간만료된 룰파일 입니다. [idtype:%d][RegID:%s]", e.load.idType, e.load.storeId);
        SetLastErrorText(siteCode(kFidLoadValid, 4), "기간만료된 룰파일[%s][date:%s]",
                         campaign.FILE_NM, campaign.RULE_END_DATE);
        return kValidDelete;
    }
    if (std::memcmp(now, campaign.RULE_STRT_DATE, 8) < 0) return kValidKept;
    return kValidLoaded;
}

int VT_GetRuleFile_MER_MGMT_NO_Ic(char* out) {
    const Engine& e = engine();
    const char* merchant = e.campaigns.count > 0 ? e.campaigns.rec[0].MER_MGMT_NO : "";
    // The load's store id can stand in only with id type 1, when it is a merchant number.
    if (std::strlen(merchant) != 9 && e.load.idType == 1) merchant = e.load.storeId;
    if (std::strlen(merchant) == 9) {
        // One '0', nine characters and the terminator fill the 11 bytes: "123456789" becomes
        // "0123456789". On failure out is left untouched.
        out[0] = '0';
        std::memcpy(out + 1, merchant, 9);
        out[10] = '\0';
        return 0;
    }
    return siteCode(kFidGetRuleFileMerMgmtNoIc, 1);
}

}  // namespace vantri
