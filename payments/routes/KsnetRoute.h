#pragma once
// The route of VanGB 1: card approvals and cancels, cash receipts and the
// cheque inquiry through the KSNET client library's RequestApproval, with
// the KSNET pad for signatures and customer numbers.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>

#include "payments/CardState.h"

namespace payments::routes {

class OutsideLibrary;

// A built request and where its signature data starts (for the log).
struct VanRequest {
    std::string bytes;
    std::size_t signatureAt = std::string::npos;
};

// The card request ("NA" approval, "NC" cancel) with its 4-digit length
// prefix. Texts are UTF-8; the amounts are the 9-digit texts the Part
// writes (the approval's zero-filled, the cancel's as stored).
struct KsnetCardFields {
    bool cancel = false;
    QString termNo, track, months, amount, service, apprNo, apprDate;
    QString signData;
};
VanRequest KsnetCardRequest(const KsnetCardFields& f);
// The cash-receipt request of the dialog's KSNET case ("bq" issue, "bs"
// cancel), framing 1.
std::string KsnetCashRequest(const CashState& d, const QString& kind);
// The cheque request ("DK"), framing 1.
struct ChequeFields {
    QString number, kindCode, issueDate;
    double amount = 0;
};
std::string KsnetChequeRequest(const ChequeFields& c);

void ApproveKSNET(CardState& d, const QString& track, int months, std::int64_t amount);
void MapKsnetReply(CardState& d, const std::string& reply);
bool CancelKSNET(CancelState& d);
bool ReadPinKSNET(CashState& d, bool cancel);
// The dialog's KSNET case: builds RequestText and sends it.
void KsnetCashStep(CashState& d, const QString& kind);
void SendKsnetCashReceipt(CashState& d, const std::string& request, const QString& kind);
void ParseKsnetCashReply(CashState& d, const std::string& reply, const QString& kind);
// Sends the cheque request and shows the answer; the answer's lMsg text, or
// an empty text when the exchange failed.
QString InquireChequeKsnet(const std::string& request);

// The campaign rule download: page requests ("JU", framing 2) from 1 up to
// the host's page count, each page's file decoded into the program folder by
// GZIPToolKit's decodeRullFile, then the rule engine is loaded (loadEngine)
// and the final message (page 0) names up to five received files. Returns
// the files received, or a negative code with *message for lMsg; progress
// gets the bar's percentage.
inline constexpr int kRuleNameSlots = 5;
std::string KsnetRuleRequest(int page, const QStringList& names);
int DownloadRulesKSNET(QString* message, const std::function<void(int)>& progress = {},
                       const std::function<void()>& loadEngine = {});
// A file name from the host is written only as a plain name of the folder:
// no '/', '\', ':' and not "." or "..".
bool PlainRuleFileName(const QString& name);
// decodeRullFile's result texts (-1 to -9).
QString RuleDecodeText(int code);
void setGzipToolKitLibrary(OutsideLibrary* library);

// The library the route loads ("KSNet_ADSL"); tests put another in its place
// (nullptr puts the usual one back).
void setKsnetLibrary(OutsideLibrary* library);

}  // namespace payments::routes
