#pragma once
// The slips of a past sale as printer lines: card slips, the receipt and
// cash-receipt slips, each in reprint mode (its button) or cancellation mode
// (printed for the negative bill of a whole-sale cancellation).
#include <QDateTime>
#include <QList>
#include <QStringList>

#include "backoffice/SaleHistory.h"
#include "core/devices/ReceiptPrinter.h"

namespace backoffice {

enum class PrintMode { Reprint, Cancellation };

struct ReprintSettings {
    int recPrnType = 0;
    int optRecType = 0;
    int recColCnt = 42;
    int recBotCnt = 4;
    QByteArray cutCommand = QByteArray("\x1bi\n");
    QString gmzName, regno, boss, tel, addr1, addr2;
    QStringList recMsg;  // RECMSG1..20
    int vatGB = 0;
    bool qz = false;
    QString loginName, loginId;
    bool signPadUse = false;
    bool creditPrn1 = true;
    bool creditPrn2ST = false;
    bool creditPrnRev = false;
    int cashSlipCnt = 2;
    QDateTime now;  // the print time on the slips

    int lineLen() const { return recColCnt - 22; }
};
// The settings from the session globals, printed now.
ReprintSettings CurrentReprintSettings();

// The loyalty text an approval's cancel left this run, with the approval it
// belongs to; printed only on that approval's slip.
struct LoyaltyText {
    QString approvalNo;
    PrintLines lines;
};

// One copy of a card slip: its number (1 customer, 2 store, 3 submission)
// and whether it goes to the printer.
struct CardSlipCopy {
    int copy = 0;
    bool send = false;
    bool withLoyalty = false;  // the loyalty text was printed on it
    PrintLines lines;
};
// The copies of one approval in print order; copies left out are absent.
QList<CardSlipCopy> CardSlipCopies(const SaleRow& sale, const Payment& card, PrintMode mode,
                                   const ReprintSettings& s, const LoyaltyText& loyalty);

// The receipt of the sale (the drawer kick of cancellation mode is sent
// before it, apart).
PrintLines SaleReceiptLines(const SaleRow& sale, const QList<SaleLine>& lines,
                            const QList<Payment>& payments, PrintMode mode,
                            const ReprintSettings& s);

// One cash-receipt slip; it is sent cashSlipCnt times.
PrintLines CashReceiptSlipLines(const SaleRow& sale, const Payment& receipt, PrintMode mode,
                                const ReprintSettings& s);

inline const QString kPrinterOff = QStringLiteral("영수증 프린터 연결체크를 확인하십시요");
inline const QString kCashSlipFailed = QStringLiteral("현금영수증출력중오류:");

}  // namespace backoffice
