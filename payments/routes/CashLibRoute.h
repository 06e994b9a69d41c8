#pragma once
// The cash-receipt route of CashVanGB 15 ("GOOF"): a fixed-width request
// sent through the CashLib library, which the program binds at start.
#include <QString>
#include <string>

#include "payments/CardState.h"

namespace payments::routes {

class OutsideLibrary;

// Loads the library and keeps it for the life of the process; false when it
// is missing.
bool BindCashLib();
// The request of the dialog's case 15 ("1" issue, else cancel); now14 is
// YYYYMMDDhhmmss.
std::string CashLibRequest(const CashState& d, const QString& kind, const QString& now14);
// The texts of CashApproval's result codes (empty for others).
QString CashLibResultText(int code);

// The dialog's case 15: builds RequestText and sends it.
void CashLibCashStep(CashState& d, const QString& kind);
void SendCashLibCashReceipt(CashState& d, const std::string& request, const QString& kind);
void ParseCashLibCashReply(CashState& d, const std::string& part, const QString& kind);

void setCashLibLibrary(OutsideLibrary* library);

}  // namespace payments::routes
