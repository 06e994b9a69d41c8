#pragma once
// The route of VanGB 4 (NCVAN): the card track or the cash-receipt number
// encrypted by the NCPOS client library under a random key number, and a
// fixed-width request exchanged through the same library, which is loaded
// for each transaction and freed after it. Cash receipts are "JTNET".
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"

namespace payments::routes {

class OutsideLibrary;

// The card approval: "19" with the signature part when signData is given
// (the pad's data: its 18 header bytes, then the signature), else "10".
std::string NcvanApprovalRequest(const QString& stamp, const std::string& encryptedTrack,
                                 int months, std::int64_t amount, int key,
                                 const QByteArray* signData, int signLength);
// The card cancel "20" of the approval the dialog holds.
std::string NcvanCancelRequest(const CancelState& d, const QString& stamp,
                               const std::string& encryptedTrack, int key);
// The text given to cryptCard for a cash receipt.
std::string NcvanCashPlainText(const CashState& d);
// The cash receipt "50" (kind "1") or "51", with its own supply value and VAT.
std::string NcvanCashRequest(const CashState& d, const QString& kind, const QString& stamp,
                             const std::string& encryptedNumber, int key);

void ApproveNCVAN(CardState& d, const QString& track, int months, std::int64_t amount);
void MapNcvanReply(CardState& d, const std::string& reply);
bool CancelNCVAN(CancelState& d);
bool ReadPinNCVAN(CashState& d, bool cancel);
void SendJtnetCashReceipt(CashState& d, const QString& kind);
void ParseJtnetCashReply(CashState& d, const std::string& reply, const QString& kind);

void setNcvanLibrary(OutsideLibrary* library);

}  // namespace payments::routes
