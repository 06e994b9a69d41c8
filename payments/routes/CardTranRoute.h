#pragma once
// The route of VanGB 13 (cards) and CashVanGB 14 (cash receipts, "CSQ"):
// the CardTran library takes the transaction as arguments and answers
// through output texts it owns; there is no pad.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "payments/CardState.h"

namespace payments::routes {

class OutsideLibrary;

// The customer number a cash-receipt cancel sends, by identification kind.
QString CsqCancelCustomer(const CashState& d);
// The customer number a cash-receipt issue sends.
QString CsqIssueCustomer(const CashState& d);
// Answer values joined the way the mappings read them: each followed by FS
// except the last.
QString JoinCardTranOutputs(const QStringList& values);

void ApproveCardTran(CardState& d, const QString& track, int months, std::int64_t amount);
void MapCardTranReply(CardState& d, const QString& joined);
bool CancelCardTran(CancelState& d);
// The dialog's case 14: issue ("1") or cancel.
void CsqCashStep(CashState& d, const QString& kind);
void SendCsqCashReceipt(CashState& d, const QString& kind);
void CancelCsqCashReceipt(CashState& d, const QString& kind);
void ParseCsqCashReply(CashState& d, const QString& joined, const QString& kind);

void setCardTranLibrary(OutsideLibrary* library);

}  // namespace payments::routes
