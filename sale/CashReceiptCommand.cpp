#include "sale/CashReceiptCommand.h"

#include "core/Money.h"
#include "sale/CashTender.h"

namespace sale {
namespace {

TCashR* freeCashSlot(Bill& bill) {
    for (TCashR& c : bill.CashRList)
        if (c.amount == 0) return &c;
    return nullptr;
}

CashDialogOpener& openerSlot() {
    static CashDialogOpener open;
    return open;
}

}  // namespace

void setCashDialogOpener(CashDialogOpener open) {
    openerSlot() = std::move(open);
}
const CashDialogOpener& cashDialogOpener() {
    return openerSlot();
}

CommandResult CashReceiptCommand(Bill& bill, SaleHost& host, const BillSettings& s,
                                 const CashDialogOpener& open) {
    if (!host.hasRight(QStringLiteral("40015"))) return {CommandResult::Notice, kNoRight, {}};
    if (!host.checkServer(false)) return {};
    if (bill.lAccept == 0) return {};
    const std::int64_t typed = moneyRound(bill.lCalc);
    std::int64_t amount = typed > 0 ? typed : bill.lSend2;
    if (amount > bill.lSend2) amount = bill.lSend2;
    const std::int64_t before = bill.lCash;
    const std::int64_t tendered = typed > 0 ? typed : bill.lSend2;
    if (bill.lCash + tendered > kMaxLineAmount)
        return {CommandResult::Notice, kAmountTooLarge, {}};
    bill.lCash += tendered;
    const CashDialogResult r = open(formatMoney(amount), bill.BillNo, bill.CashSeq);
    if (r.modalResult != 1) {
        bill.lCash = before;
        return {};
    }
    if (r.cashSeq > 0) bill.CashSeq = r.cashSeq;
    for (const QStringList& row : r.rows) {
        // row[0] is the caption (SEQ); sub-item k is row[k + 1].
        auto sub = [&row](int k) { return row.value(k + 1); };
        TCashR* slot = freeCashSlot(bill);
        if (!slot) continue;
        slot->apprGb = QStringLiteral("01");
        slot->approvalNo = sub(0);
        slot->amount = static_cast<std::int32_t>(moneyRound(sub(1)));
        slot->purpose = sub(10);
        slot->customerNo = sub(3);
        slot->dateTime = sub(4);
        slot->msg1 = sub(6);
        slot->msg2 = sub(7);
        slot->msg3 = sub(8);
        slot->msg4 = sub(9);
        BillRow pay;
        pay.sub[SubName] = QStringLiteral("현금영수증");
        pay.sub[SubPrice] = sub(1);
        pay.sub[SubQty] = sub(2);
        pay.sub[SubAmount] = sub(1);
        pay.sub[SubDiscount] = QStringLiteral("0");
        pay.sub[SubVat] = QStringLiteral("0");
        pay.sub[SubTaxKind] = kPaymentMark;
        pay.sub[SubTime] = sub(4);
        pay.sub[SubCode] = QString::number(bill.CashSeq);
        pay.sub[SubDcKind] = row.value(0);
        pay.sub[SubJrKind] = QStringLiteral("0");
        pay.sub[SubJrPoint] = QStringLiteral("01");
        pay.sub[SubUsePoint] = sub(0);
        pay.sub[SubCash] = sub(10);
        pay.sub[SubCredit] = QStringLiteral("0");
        pay.sub[SubPoint] = QStringLiteral("0");
        pay.sub[SubGift] = QStringLiteral("0");
        pay.sub[SubAdv] = sub(6);
        pay.sub[SubDiv] = sub(7);
        pay.sub[SubBigo] = sub(3);
        for (int k = 20; k < SubCount; ++k) pay.sub[k] = QStringLiteral("0");
        bill.appendRow(pay);
        bill.lMsg = QStringLiteral("현금영수증승인");
    }
    return SettleAfterPayment(bill, s);
}

}  // namespace sale
