#pragma once
// The route of VanGB 8: card approvals and cancels and cash receipts whose
// requests the program lays out and the KICC pad control exchanges with the
// host (fmSignPad_kicc), and the customer number typed on the KICC pad.
#include <QDate>
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"

namespace payments::routes {

// The 307-character card requests ("D1= 44"; "D2= 44" on the approval's
// day, else "D4= 44") and the 89-character cash request ("B1"/"B2").
std::string KiccApprovalRequest(const QString& track, int months, std::int64_t amount,
                                std::int64_t service, std::int64_t vat);
std::string KiccCancelRequest(const CancelState& d, const QDate& today);
std::string KiccCashRequest(const CashState& d, const QString& kind);

void ApproveKICC(CardState& d, const QString& track, int months, std::int64_t amount);
void MapKiccReply(CardState& d, const std::string& reply);
bool CancelKICC(CancelState& d);
bool ReadPinKICC(CashState& d, bool cancel);
// The dialog's case 8: builds RequestText and sends it.
void KiccCashStep(CashState& d, const QString& kind);
void SendKiccCashReceipt(CashState& d, const std::string& request, const QString& kind);
void ParseKiccCashReply(CashState& d, const std::string& reply, const QString& kind);

}  // namespace payments::routes
