#pragma once
// The route of VanGB 3 (NICE): card approvals and cancels and cash receipts
// through the NICE client library's Pos_Send and Pos_Ack, with the NICE pad.
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"
#include "payments/routes/NiceFamily.h"

namespace payments::routes {

// The NICE card request: "0257TAX" ... "N", or with a signature its
// length + 295, "SIG" ... "Y" and the signature extension.
std::string NiceCardRequest(const NiceBody& body, const NiceSignature& sig);
// A network cancel or cash receipt: "0256TAX" and the body.
std::string NicePlainRequest(const NiceBody& body);
// The signature of the NICE pad's data: its length in the first 4
// characters, the data from the 5th on.
NiceSignature NiceSignatureOf(const QString& padData);

void ApproveNICE(CardState& d, const QString& track, int months, std::int64_t amount);
void MapNiceReply(CardState& d, const std::string& reply);
bool CancelNICE(CancelState& d);
bool ReadPinNICE(CashState& d, bool cancel);
// The dialog's NICE case: builds RequestText and sends it.
void NiceCashStep(CashState& d, const QString& kind);
void SendNiceCashReceipt(CashState& d, const std::string& request, const QString& kind);
void ParseNiceCashReply(CashState& d, const std::string& reply, const QString& kind);

void setNiceLibrary(OutsideLibrary* library);

}  // namespace payments::routes
