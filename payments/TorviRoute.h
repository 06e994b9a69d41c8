#pragma once
// The route of VanGB 5: card approvals with or without the loyalty
// programme, UnionPay, cancels and cash receipts through Draskel, with the
// pad library for signatures, PINs and customer numbers.
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"
#include "payments/VanRecord.h"

namespace payments {

void ApproveTorvi(CardState& d, const QString& track, int months, std::int64_t amount);
void ApproveTorviUnionPay(CardState& d, const QString& track, int months, std::int64_t amount);
// The reply mapping into W_VAN; reply is the reply text (CP949).
void MapTorviReply(CardState& d, const std::string& reply);
// The W_VAN values of an approved reply, without storing them.
VanRecordValues TorviVanValues(const CardState& d, const std::string& reply);
// The VanGB 5 cancel step; true when the VAN cancelled.
bool CancelTorvi(CancelState& d);
// The pad read of a cash-receipt customer number; false ends the press.
bool ReadPadNumberTorvi(CashState& d, bool cancel);
void SendTorviCashReceipt(CashState& d, const QString& kind);
void ParseTorviCashReply(CashState& d, const std::string& reply, const QString& kind);

// Text of a sign_callA result, and of a pin_callA / keypad_callA result.
QString SignResultText(int code);
QString PinResultText(int code);

}  // namespace payments
