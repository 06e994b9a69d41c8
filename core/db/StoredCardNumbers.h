#pragma once
// The card numbers an older program left in the store, brought to the form
// the program keeps them in (text/Mask.h): at most the first eight and the
// last four digits, whatever their length or spelling. Run by a schema step
// on both engines, so the step and the program's writers share one rule.
#include <QString>

#include "core/db/Db.h"

// The tables that hold card numbers: the approvals' TRKDATA, and the cash
// receipts' customer number in TRACKII with its first 16 characters in
// CARDNO.
inline constexpr const char* kCardNumberTables[] = {"W_VAN", "W_CASHR", "HCASHRECPAPPR"};

// Rewrites every value of those columns that is not in its kept form; the
// caller's transaction makes it whole. False (error set) on a failed
// statement.
bool MaskStoredCardNumbers(Db& db, QString* error);
