#pragma once
// Where the fields of a MsgBasInfo come from: a preview value given under a
// rule-file tag, or the campaign and rule records a decision matched. One
// table (MsgFields.cpp) holds both positions of every field.
#include "rule_engine/MsgBasInfo.h"
#include "rule_engine/RuleRecords.h"

namespace vantri {

// Stores one preview value of size bytes (its length) under its tag; tags 0
// and 255 clear the record, unknown tags change nothing.
void StorePreviewValue(MsgBasInfo& m, int tag, const char* value, int size);

// Fills every field a decision takes from the campaign and the rule record.
void FillFromRecords(MsgBasInfo& m, const T_VT_CAMPAIGN& campaign, const T_VT_RULE& rule);

}  // namespace vantri
