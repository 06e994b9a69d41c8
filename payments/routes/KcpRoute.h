#pragma once
// The route of VanGB 10: card approvals and cancels, cash receipts, the pad
// read of a customer number and the cheque inquiry through the KCP client
// library (loaded by name at each use), whose pad functions capture the
// signature and the typed number.
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"
#include "payments/ChequeInquiry.h"
#include "payments/routes/KsnetRoute.h"

namespace payments::routes {

class OutsideLibrary;

// The card request: STX, FS-closed fields, "N", ETX. Approval "1104"/"1100",
// cancel "1114"/"1102" by whether signature data is there. Texts are UTF-8;
// amounts are the 8-digit texts the layout writes.
struct KcpCardFields {
    bool cancel = false;
    QString termNo, encTrack, months, amount, service, vat, date, apprNo;
    QString signData;
};
VanRequest KcpCardRequest(const KcpCardFields& f);
// The cash-receipt request ("7600" issue, "7602" cancel) from the dialog;
// OrgApprNo and OrgApprDate as the step has set them.
std::string KcpCashRequest(const CashState& d, const QString& kind);
// The cheque request ("3310"); today is YYYYMMDD.
std::string KcpChequeRequest(const payments::ChequeFields& c, const QString& today);

void ApproveKCP(CardState& d, const QString& track, int months, std::int64_t amount);
void MapKcpReply(CardState& d, const std::string& reply);
bool CancelKCP(CancelState& d);
bool ReadPinKCP(CashState& d, bool cancel);
void SendKcpCashReceipt(CashState& d, const QString& kind);
void ParseKcpCashReply(CashState& d, const std::string& reply, const QString& kind);
// Sends the cheque inquiry; the status-line text, or empty when no answer came.
QString InquireChequeKcp(const payments::ChequeFields& c);

// The library the route loads ("KCPDLL"); tests put another in its place
// (nullptr puts the usual one back).
void setKcpLibrary(OutsideLibrary* library);

}  // namespace payments::routes
