#pragma once
// Campaign and rule records filled from the rule files. Text fields are
// CP949, zero-terminated, zero-filled when absent; each array holds the
// field's width plus the terminator.
#include <cstdint>

namespace vantri {

inline constexpr int kMaxCampaigns = 50;
inline constexpr int kMaxRules = 50;
inline constexpr int kMaxRulesPerCampaign = 100;
inline constexpr int kConditionSlots = 15;
inline constexpr int kFileNameWidth = 25;  // FILE_NM keeps the name's first 25 characters

// One condition of a rule (offer condition 49-60 or coupon-use condition
// 65-71), slot n for tag 48 + n or 64 + n.
struct T_VT_BODY_OPER {
    std::int32_t TAG;  // the condition's tag once met in the file, else 0
    char OPER[2 + 1];
    char VALUE1[10 + 1];
    char VALUE2[10 + 1];
};

struct T_VT_RULE {
    char FILE_NM[50];
    char CAMP_RULE_NO[10 + 1];
    char TGT_TYPE_CD[2 + 1];
    char RFM_YN[1 + 1];
    char CARD_PRDT_INFO[83 + 1];
    char OFR_KIND_CD[2 + 1];
    char DC_INFO[6 + 1];
    char OFR_TITL[40 + 1];
    char OFR_NM[40 + 1];
    char GUID_MSG[270 + 1];
    char ISSU_MSG[270 + 1];
    char GP_CAMP_YN[1 + 1];
    char MSG_PRT_POS[2 + 1];
    // Offer conditions, copied from OFR_COND after the file was walked.
    char SEX_CLSS[1 + 1];
    char AGE_MIN[2 + 1];
    char AGE_MAX[2 + 1];
    char BIRTH_DAY1[3 + 1];
    char BIRTH_DAY2[3 + 1];
    char SALE_MIN_AMT[8 + 1];
    char SALE_MAX_AMT[8 + 1];
    char SALE_STRT_HM[4 + 1];
    char SALE_END_HM[4 + 1];
    char SALE_DWK[3 + 1];
    char TRNS_ACML_CNT[5 + 1];
    char TRNS_ACML_AMT[10 + 1];
    char TRNS_CNT_MULT[2 + 1];
    char TOT_OFR_CNT[2 + 1];
    char DLY_OFR_CNT[2 + 1];
    char INST_MIN[3 + 1];
    char INST_MAX[3 + 1];
    T_VT_BODY_OPER OFR_COND[kConditionSlots];
    // Coupon-use conditions, copied from USE_COND.
    char VALD_CD[2 + 1];
    char VALD_STRT_DATE[8 + 1];
    char VALD_END_DATE[8 + 1];
    char VALD_NDAY[3 + 1];
    char USE_STRT_HM[4 + 1];
    char USE_END_HM[4 + 1];
    char USE_DWK[3 + 1];
    char PURC_MIN_AMT[6 + 1];
    char DC_MAX_AMT[6 + 1];
    T_VT_BODY_OPER USE_COND[kConditionSlots];
};

// Outcome of storing one rule file.
enum ValidResult : std::int32_t {
    kValidLoaded = 0,
    kValidKept = 1,    // not loaded (yet); the file stays
    kValidDelete = 3,  // foreign or expired
};

struct T_VT_CAMPAIGN {
    char FILE_NM[50];
    std::int32_t VALD_RSLT;
    char RULE_STRT_DATE[8 + 1];
    char RULE_END_DATE[8 + 1];
    char BUZ_NO[10 + 1];
    char MER_MGMT_NO[9 + 1];
    char API_VER[4 + 1];
    char CAMP_ID[28 + 1];
    char CAMP_EXEC_CD[2 + 1];
    char CAMP_KIND_CD[2 + 1];
    char CAMP_TYPE_CD[2 + 1];
    char OFR_USE_SRMY_NM[40 + 1];
    std::int32_t RULE_CNT;
    T_VT_RULE* RULE_PTR[kMaxRulesPerCampaign];  // into the rule table, file order
};

struct CampaignTable {
    int count;
    T_VT_CAMPAIGN rec[kMaxCampaigns];
};

struct RuleTable {
    int count;
    T_VT_RULE rec[kMaxRules];
};

}  // namespace vantri
