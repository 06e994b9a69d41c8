#pragma once
// The fixed-width request and reply layout NICE and KOVAN share.
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"

namespace payments::routes {

// Codes of positions 28-33.
inline constexpr char kNiceApproval[] = "020010";
inline constexpr char kNiceCancel[] = "042030";
inline constexpr char kNiceNetCancel[] = "042010";
inline constexpr char kNiceCashIssue[] = "020021";
inline constexpr char kNiceCashCancel[] = "042021";
inline constexpr char kNiceCashNetCancel[] = "042025";

// Positions 8-240 of a request.
struct NiceBody {
    QString termNo;
    QString time;  // MMDDHHNNSS
    const char* code = kNiceApproval;
    bool cash = false;  // "HI" instead of "H1"
    char entry = 'A';
    QString track;   // 37 characters, left-justified
    QString months;  // 2 characters
    std::int64_t service = 0, vat = 0, amount = 0;
    QString cancelApprNo, cancelApprDate;  // a card cancel's original
};
std::string NiceBodyBytes(const NiceBody& b);

// The card body of an approval (and of its network cancel).
NiceBody NiceApprovalBody(const QString& time, const QString& track, int months,
                          std::int64_t amount);
NiceBody NiceCancelBody(const CancelState& d, const QString& time);
// The cash-receipt body of the dialog ("020021" issue, "042021" cancel).
NiceBody NiceCashBody(const CashState& d, const QString& time, const QString& kind);

// The transaction time "MMDDHHNNSS" of now (PC clock).
QString NiceTimeNow();

// Reply positions: the result code, and a refusal's text for lMsg.
bool NiceAccepted(const std::string& reply);
QString NiceRefusal(const std::string& reply);
// MapNiceReply / MapKovanReply: the accepted reply to SaveVanRecord.
void MapNiceFamilyReply(CardState& d, const std::string& reply);
// The cash-receipt record of a NICE-layout reply under sendComp.
void RecordNiceFamilyCash(CashState& d, const std::string& reply, const QString& sendComp,
                          const QString& kind);
// The text of a request for the error log (card number masked).
QString NiceLogText(const std::string& request);

}  // namespace payments::routes
