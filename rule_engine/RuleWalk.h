#pragma once
// Storing a decoded rule file into the campaign and rule tables, and the
// validity of a file against the store and the date.
#include "rule_engine/RuleFileTlv.h"
#include "rule_engine/RuleRecords.h"

namespace vantri {

// Fills the campaign record (cleared first) and appends the file's rule
// records to the rule table. 0 loaded, 1 kept, 3 foreign or expired; the
// value is also left in VALD_RSLT. On failure the rule table is as before.
int VT_Tlv2Rule(const TlvElement& root, const char* fileName, T_VT_CAMPAIGN& campaign);

// 0 valid, 1 not (yet) usable, 3 foreign or expired. Runs when tag 3 is
// stored; reads the terminal library's clock.
int VT_Load_Valid(T_VT_CAMPAIGN& campaign);

// The card store id for the chip card: "0" and the merchant number of the
// first campaign (or of VT_Load with id type 1) into out (11 bytes); 0 or
// site code -8044001.
int VT_GetRuleFile_MER_MGMT_NO_Ic(char* out);

}  // namespace vantri
