#pragma once
// The loyalty decision after an approval: which loaded rules the host
// applied, and their receipt text.
#include "rule_engine/LoyaltyResponse.h"
#include "rule_engine/MsgBasInfo.h"
#include "rule_engine/RuleRecords.h"

namespace vantri {

// The response parsed by the last VT_ProcDecide (the chip-card update reads it).
const ParsedResponse& lastDecisionResponse();

// Fills the record of one offer from the rule it names and its campaign.
MsgBasInfo fillMsgBasInfo(const ParsedResponse& r, int offerOffset, const T_VT_CAMPAIGN& campaign,
                          const T_VT_RULE& rule, const char* storeName);

}  // namespace vantri
