#pragma once
// The route of VanGB 7: card approvals and cancels (with the pad signature)
// and cash receipts through the KFTC module, loaded by name for each
// transaction. Requests are FS-separated fields ended by 0xFF.
#include <QString>
#include <cstdint>
#include <string>

#include "payments/CardState.h"

namespace payments::routes {

// kftcpos.ini [RETAILER] SeqNo of the program folder; "0010010010" when the
// file or the value is missing. The file is CP949 and only read.
QString KftcSeqNo();
// The text of a card transaction's error code; approvals show no text for
// 19 and for codes outside the table.
QString KftcErrorText(int code, bool cancel);

std::string KftcPadRequest(const QString& amountDigits, std::int64_t amount, bool cancel);
std::string KftcApprovalRequest(const QString& track, int months, std::int64_t amount,
                                const QString& seq, const std::string& signData);
std::string KftcCancelRequest(const CancelState& d, const QString& seq,
                              const std::string& signData);
std::string KftcCashRequest(const CashState& d, const QString& seq);

void ApproveKFTC(CardState& d, const QString& track, int months, std::int64_t amount);
void MapKftcReply(CardState& d, const std::string& reply);
bool CancelKFTC(CancelState& d);
// The dialog's case 7: builds RequestText and sends it.
void KftcCashStep(CashState& d, const QString& kind);
void SendKftcCashReceipt(CashState& d, const std::string& request, const QString& kind);
void ParseKftcCashReply(CashState& d, const std::string& reply, const QString& kind);

// The module's name ("KFTCPOS" -> libKFTCPOS.so); tests name another.
void setKftcModule(const QString& module);

}  // namespace payments::routes
