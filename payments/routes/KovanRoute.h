#pragma once
// The route of VanGB 12 (KOVAN): the NICE layout with "0240" in front, sent
// through the KOVAN client library's Kovan_Send2 and Kovan_Ack, with the
// signature data only as a call argument and the KOVAN pad.
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"
#include "payments/routes/NiceFamily.h"

namespace payments::routes {

// "0240TAX", the body and "N" (card approval and cancel).
std::string KovanCardRequest(const NiceBody& body);
// "0240TAX" and the body (network cancel and cash receipt).
std::string KovanPlainRequest(const NiceBody& body);

void ApproveKOVAN(CardState& d, const QString& track, int months, std::int64_t amount);
void MapKovanReply(CardState& d, const std::string& reply);
bool CancelKOVAN(CancelState& d);
bool ReadPinKOVAN(CashState& d, bool cancel);
void KovanCashStep(CashState& d, const QString& kind);
void SendKovanCashReceipt(CashState& d, const std::string& request, const QString& kind);
void ParseKovanCashReply(CashState& d, const std::string& reply, const QString& kind);

void setKovanLibrary(OutsideLibrary* library);

}  // namespace payments::routes
