#pragma once
// What the card routes other than VanGB 5 share at their end, and the
// built-in route table the dialogs' dispatch falls back to.
#include <QString>
#include <cstdint>
#include <functional>

#include "payments/CardApproval.h"
#include "payments/CardCancel.h"
#include "payments/CashReceipt.h"

namespace payments::routes {

// After the approval was recorded: the remainder, the cleared card field,
// the log line (its request masked) and the close path when nothing is left
// to pay.
void CompleteApproval(CardState& d, const QString& logLine);
// The same with the usual line "신용승인[status]" + the request (masked).
void CompleteApproval(CardState& d, int status, const QString& requestLog);

// KICC and STAR tell an error while an approval is recorded (and its slip
// finished) with this text before the error's own.
inline const QString kRecordFailure = QStringLiteral("신용정보 저장과 출력중 ");
// Runs one step of recording an approval; the text of an exception it
// raised, empty when it ran through. The steps after it still run: the
// approval exists at the VAN.
QString RecordStepError(const std::function<void()>& step);

// The built-in steps of the VANs whose routes live here; empty for others.
CardRoute BuiltInCardRoute(int vanGB);
CancelRoute BuiltInCancelRoute(int vanGB);
CashRoute BuiltInCashRoute(int cashVanGB);
// The pad read of a cash-receipt customer number for a VanGB; empty when
// that VAN reads none here. False ends the press.
using PadNumberRead = bool (*)(CashState&, bool cancel);
PadNumberRead BuiltInPadRead(int vanGB);

}  // namespace payments::routes
