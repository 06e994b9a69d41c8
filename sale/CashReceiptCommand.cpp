/*
 * Takes the cash handed over into the bill's cash total, lets the supplied dialog issue receipts
 * for no more than the rest due, then copies them into record slots with a payment row each.
 * Settling is shared with the plain cash key. The refusals that need no dialog come first, before
 * the bill is changed.
 */
#include "sale/CashReceiptCommand.h"

#include "core/Money.h"
#include "sale/CashTender.h"
#include "sale/Services.h"

namespace sale {
namespace {

TCashR* freeCashSlot(Bill& bill) {
    for (TCashR& c : bill.CashRList)
        if (c.amount == 0) return &c;
    return nullptr;
}

}  // namespace

void setCashDialogOpener(CashDialogOpener open) {
    saleServices().cashDialog = std::move(open);
}
const CashDialogOpener& cashDialogOpener() {
    return saleServices().cashDialog;
}

CommandResult CashReceiptCommand(Bill& bill, SaleHost& host, const BillSettings& s,
                                 const CashDialogOpener& open) {
    if (!host.hasRight(QStringLiteral("40015"))) return {CommandResult::Notice, kNoRight, {}};
    if (!host.checkServer(false)) return {};
    if (bill.lAccept == 0) return {};
    // Ten cash receipts per bill: an eleventh is never sent.
    if (!freeCashSlot(bill)) return {CommandResult::Notice, kTooManyCashReceipts, {}};
    const std::int64_t typed = moneyRound(bill.lCalc);
    // With 8000 due and 10000 typed, the receipt is asked for 8000 while 10000 goes into the cash
    // total; settling then takes the change off.
    std::int64_t amount = typed > 0 ? typed : bill.lSend2;
    if (amount > bill.lSend2) amount = bill.lSend2;
    const std::int64_t before = bill.lCash;
    const std::int64_t tendered = typed > 0 ? typed : bill.lSend2;
    if (bill.lCash + tendered > kMaxLineAmount) return {CommandResult::Notice, kAmountTooLarge, {}};
    // Booked before the dialog opens, so a result other than 1 has to put the old total back.
    bill.lCash += tendered;
    const CashDialogResult r = open(formatMoney(amount), bill.BillNo, bill.CashSeq);
    if (r.modalResult != 1) {
        bill.lCash = before;
        return {};
    }
    if (r.cashSeq > 0) bill.CashSeq = r.cashSeq;
    for (const CashReceipt& receipt : r.receipts) {
        TCashR* slot = freeCashSlot(bill);
        if (!slot) continue;
        *slot = receipt;
        // Set before the slot is copied into the row, so record and row agree.
        slot->apprGb = QStringLiteral("01");
        BillLine pay;
        pay.payment = true;
        pay.name = QStringLiteral("현금영수증");
        pay.price = pay.amount = receipt.amount;
        pay.time = receipt.dateTime;
        pay.code = QString::number(bill.CashSeq);
        pay.jrKind = QStringLiteral("0");
        pay.cashReceipt = *slot;
        bill.appendRow(pay);
        bill.lMsg = QStringLiteral("현금영수증승인");
    }
    return SettleAfterPayment(bill, s);
}

}  // namespace sale
