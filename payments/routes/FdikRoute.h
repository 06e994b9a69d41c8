#pragma once
// The route of VanGB 2: card approvals and cancels through the FDIK client
// library (fdikpos43), signatures and the cash-receipt customer number
// through the FDIK pad library (POS4SignPAD_Ctl), and the FDIK cash receipt
// with its own HCASHRECPAPPR row and slip. The program builds no FDIK
// message: it hands the library separate texts and reads fixed buffers.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/db/Db.h"
#include "core/devices/ReceiptPrinter.h"
#include "payments/CardState.h"

namespace payments::routes {

class OutsideLibrary;

// The texts of FD_SignPADService and FD_PinPADService results.
QString FdikSignText(int code);
QString FdikPinText(int code);

// The inputs of the card and cash-receipt calls, in argument order (UTF-8;
// the call sends them as CP949). pad: inputs 13-15 of the approval and
// 16-18 of the cancel.
struct FdikPadInputs {
    std::string padInfo, signText, signData;
};
std::vector<std::string> FdikApprovalInputs(const QString& track, int months, std::int64_t amount,
                                            std::int64_t service, std::int64_t vat,
                                            const FdikPadInputs& pad);
std::vector<std::string> FdikCancelInputs(const CancelState& d, const FdikPadInputs& pad);
std::vector<std::string> FdikCashInputs(const CashState& d, const QString& kind);

void ApproveFDIK(CardState& d, const QString& track, int months, std::int64_t amount);
bool CancelFDIK(CancelState& d);
bool ReadPinFDIK(CashState& d, bool cancel);

// Case 2 of the cash-receipt dialog: kind "1" issue, other kinds cancel.
void ProcessFdikCashReceipt(CashState& d, const QString& kind);

// What an approved FDIK cash receipt is stored and printed from.
struct FdikCashResult {
    QString apprNo, message, message2;
    QDateTime at;  // the PC clock when the host answered
};
// The trade types the journal keeps for an FDIK cash receipt: its issue
// and its cancel.
inline const QString kFdikCashIssueTrd = QStringLiteral("FDIK발행");
inline const QString kFdikCashCancelTrd = QStringLiteral("FDIK취소");
// The HCASHRECPAPPR row of an approved FDIK cash receipt (kind "1" an
// issue, any other a cancel) under regNo; false with error set when the
// terminal number is no number.
bool FdikCashRow(const CashState& d, const QString& kind, const FdikCashResult& r, int regNo,
                 DbRow* row, QString* error);
// Writes the HCASHRECPAPPR row (the REGNO drawn and inserted in one
// transaction, drawn again when another terminal took the number first)
// and keeps the REGNO in OrgSeq. False with error set on failure.
bool WriteFdikCashRow(Db& db, CashState& d, const QString& kind, const FdikCashResult& r,
                      QString* error);
// The slip of an FDIK cash receipt as receipt lines (CP949).
PrintLines FdikCashSlip(const CashState& d, const QString& kind, const FdikCashResult& r);

// The campaign rule download of VanGB 2: FDIK_QZLRuleDownload writes the
// compressed rule files into the program folder, each "*.gz" there is then
// unpacked over the file of its name without ".gz". Answers the status (0
// when the files were unpacked) and the text for the dialog.
int DownloadRulesFDIK(QString* message);
// Unpacks one gzip file to target (replacing it); false when it is no gzip
// file or cannot be written.
bool GunzipFile(const QString& gz, const QString& target);

// The libraries the route loads ("fdikpos43", "POS4SignPAD_Ctl"); tests put
// others in their place (nullptr puts the usual one back).
void setFdikLibraries(OutsideLibrary* client, OutsideLibrary* pad);
// Where the slip goes; tests catch it (empty puts the printer back).
using SlipPrinter = std::function<void(const PrintLines&)>;
void setFdikSlipPrinter(SlipPrinter printer);

}  // namespace payments::routes
