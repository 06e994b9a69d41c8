#pragma once
// The customer's receipt of a saved bill and the separate card and
// cash-receipt slip jobs that follow it, as ESC/POS line lists.
#include <QDateTime>
#include <QStringList>
#include <functional>

#include "core/devices/ReceiptPrinter.h"
#include "sale/Bill.h"

namespace sale {

struct ReceiptSettings {
    int recPrnType = 0;
    int optRecType = 0;
    int recColCnt = 42;
    int recBotCnt = 4;
    QByteArray cutCommand = QByteArray("\x1bi\n");
    QString gmzName, regno, boss, tel, addr1, addr2;
    QStringList recMsg;  // RECMSG1..20
    int vatGB = 0;
    bool qz = false;
    QString loginName;
    int signPadNo = 0;
    bool signPadUse = false;
    bool useSignPrint = false;
    bool creditPrn1 = true;
    bool creditPrn2ST = false;
    bool signedOnPad = false;
    QDateTime now;

    int lineLen() const { return recColCnt - 22; }
};

struct ReceiptJobs {
    PrintLines receipt;
    QList<PrintLines> cardJobs;  // store and submission copies, each a job
    QList<PrintLines> cashJobs;  // each sent twice, never kept for reprint
};

// The receipt and the slip jobs of the bill.
ReceiptJobs BuildSaleReceipt(const Bill& bill, const ReceiptSettings& s,
                             const PrintLines& loyaltyReceipt);

// Card slip body of copy 3 (inside the receipt), 2 (store) or 1 (submission).
PrintLines CardSlip(const TCredit& r, int copy, bool separateJob, const Bill& bill,
                    const ReceiptSettings& s);
PrintLines CashReceiptSlip(const TCashR& r, bool separateJob, const Bill& bill,
                           const ReceiptSettings& s);

// The VAT split of an amount: supply = 10*A/11 cut, VAT = A - supply.
void SplitVat(std::int64_t amount, std::int64_t& supply, std::int64_t& vat);

// Barcode lines of the bill number.
PrintLines BillBarcode(const QString& billNo, int optRecType);

// Sends the receipt, then the card jobs, then each cash-receipt job twice.
// With mode 1 the receipt and card jobs are appended to reprintLines.
// Returns an empty text on success, else the error (what was not sent yet
// stays unsent).
using JobSender = std::function<bool(const PrintLines&, QString*)>;
QString PrintSaleReceipt(const ReceiptJobs& jobs, int mode, const JobSender& send,
                         PrintLines& reprintLines);

inline const QString kReceiptFailed =
    QStringLiteral("영수증(고객주문서)을 올바르게 출력하지 못하였습니다.");

}  // namespace sale
