#pragma once
// The card button of the sale screen: takes the amount to the card dialog
// and books what the dialog approved into the bill: card records, payment
// rows, the card total and the loyalty discounts.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "sale/Bill.h"
#include "sale/ItemEntry.h"
#include "sale/LineCommands.h"
#include "sale/SaleHost.h"

namespace sale {

// What the card dialog gave back.
struct CardDialogResult {
    int modalResult = 2;  // 1 mrOk, 2 mrCancel, 6 mrYes
    bool approved = false;
    int cardSeq = 0;
    bool signedOnPad = false;
    QList<CardApproval> approvals;  // in the order they were stored
};

// What the dialog must refuse for the bill it pays: an approval past the
// card records the bill has free, and a card return while the bill holds
// tenders the return would drop.
struct CardDialogLimits {
    int freeSlots = 10;
    bool returnRefused = false;
};

// Opens the dialog modally with the amount text, the bill number, the card
// sequence and the limits.
using CardDialogOpener = std::function<CardDialogResult(
    const QString& amount, const QString& billNo, int cardSeq, const CardDialogLimits& limits)>;

// One loyalty discount line (sp_saveDC); answers the new DiscountSeq or -1
// when the call failed.
struct DiscountLine {
    int iseq = 0;
    QString billNo, saleDate, name, bigo;
    std::int64_t apprAmt = 0, dcAmt = 0, amount = 0;
};
using DiscountSaver = std::function<int(const DiscountLine&)>;
// The store procedure call of the program's database.
int SaveDiscountLine(const DiscountLine& line);

// What the card command takes besides the bill.
struct CardContext {
    BillSettings bill;
    bool useCashButton = false;  // a typed amount (with the right "40015") goes to the card
    bool qz = false;             // the loyalty programme: the discount shows on the card row
    QString saleDate;            // of the loyalty discount lines
    PoleSettings pole;
};

struct CardCommandOutcome {
    CommandResult result;
    bool opened = false;       // the dialog was shown
    bool returnPath = false;   // mrYes: run the whole-bill return from the card button
    bool giftVoucher = false;  // lCalc holds the discount: run the gift command
    bool booked = false;       // approvals came back and were booked
    bool signedOnPad = false;  // meaningful only when booked
    // The card total for the pole display, to be written after the result
    // (and the save it may ask for) was applied; empty without a pole.
    QStringList poleLines;
};

// The return the cashier pressed in a dialog that also charged a card.
inline const QString kReturnAfterApproval = QStringLiteral(
    "이 결제창에서 승인된 카드가 있어 반품을 처리하지 않았습니다.\r"
    "승인된 카드는 현재 영수증에 결제되었습니다. 반품하시려면 먼저 카드승인을 "
    "취소하십시요.");

// SpeedButton17Click.
CardCommandOutcome CardCommand(Bill& bill, SaleHost& host, const CardContext& ctx,
                               const CardDialogOpener& open, const DiscountSaver& saveDiscount);

// The dialog opener the program installs (the payment forms); empty until
// then, and the card button then opens nothing.
void setCardDialogOpener(CardDialogOpener open);
const CardDialogOpener& cardDialogOpener();

// The card total: CB and CS add, CD subtracts, other kinds count nothing.
std::int64_t CardTotal(const Bill& bill);

// The pole display's lines for the card total (line 1, then line 2 when the
// model has one).
QStringList CardTotalPoleLines(const PoleSettings& p, std::int64_t cardTotal);

}  // namespace sale
