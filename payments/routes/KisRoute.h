#pragma once
// The route of VanGB 6, 16 and 26 (KIS): card approvals and cancels and cash
// receipts through the KIS client library's Kis_Approval, with the pad of
// the VanGB value for signatures. The three values differ only in the pad.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"

namespace payments::routes {

class OutsideLibrary;

// The request framing around a data part: STX, packed whole length,
// terminal id, signature flag, POS identification code, message code twice,
// packed data length + 1, the data part.
std::string KisFrame(const QString& termNo, bool signature, const QString& code,
                     const std::string& data);
// The data parts: FS-ended fields, then ETX and two blanks.
std::string KisApprovalData(const QString& track, int months, std::int64_t amount,
                            std::int64_t service, std::int64_t vat);
std::string KisCancelData(const CancelState& d);
std::string KisCashData(const CashState& d, const QString& kind);
// The whole cash-receipt request of the dialog's KIS case ("CC" / "CR").
std::string KisCashRequest(const CashState& d, const QString& kind);
// The 61-character signing information the MS3 and DS1 pads take.
QString KisSignInfo(const QString& termNo, std::int64_t amount, const QDateTime& now);
// The POS identification code the network assigned (setting "KisPosID").
QString KisPosIdCode();
// The campaign rule download: the 67-byte request to Kis_RuleDownload, which
// writes the rule files into the program folder. 0 with "QZ다운로드성공";
// negative otherwise with the text for lMsg (empty for a code without one)
// and *waitMs the pause before the rule engine is loaded.
inline constexpr int kKisRuleRequestSize = 67;
std::string KisRuleRequest(const QString& termNo, const QString& posId, const QDateTime& now);
int DownloadRulesKIS(QString* message, int* waitMs);

void ApproveKIS(CardState& d, const QString& track, int months, std::int64_t amount);
void MapKisReply(CardState& d, const std::string& reply);
bool CancelKIS(CancelState& d);
// The dialog's KIS case: builds the request and sends it.
void KisCashStep(CashState& d, const QString& kind);
void SendKisCashReceipt(CashState& d, const std::string& request, const QString& kind, int length);
void ParseKisCashReply(CashState& d, const std::string& reply, const QString& kind);

// The library the route loads ("KisCatSSL"); nullptr puts it back.
void setKisLibrary(OutsideLibrary* library);

}  // namespace payments::routes
