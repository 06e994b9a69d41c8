/*
 * Adds cash to the bill and settles it, the second step also serving the cash receipt command. A
 * typed amount above zero is taken uncapped, otherwise the rest due is used.
 */
#include "sale/CashTender.h"

#include "core/Money.h"

namespace sale {

CommandResult CashTender(Bill& bill, SaleHost& host, const BillSettings& s, bool useCashButton) {
    if (!host.hasRight(QStringLiteral("40015"))) return {CommandResult::Notice, kNoRight, {}};
    if (!useCashButton || !host.checkServer(false)) return {};
    if (bill.lAccept == 0) return {};
    const std::int64_t typed = moneyRound(bill.lCalc);
    const std::int64_t add = typed > 0 ? typed : bill.lSend2;
    if (bill.lCash + add > kMaxLineAmount) return {CommandResult::Notice, kAmountTooLarge, {}};
    bill.lCash += add;
    return SettleAfterPayment(bill, s);
}

CommandResult SettleAfterPayment(Bill& bill, const BillSettings& s) {
    // Has to run before the change and the rest due are read below. With cash at 10000 and change
    // of 2000, the cash total ends at 8000.
    bill.RecalcTotals(s);
    // The screen keeps showing change and amount received; the cash total
    // becomes what stays in the drawer.
    if (bill.lSendAmt > 0 && bill.lSaleTotal > 0) bill.lCash -= bill.lSendAmt;
    bill.lCalc = QStringLiteral("0");
    if (bill.lSend2 <= 0) return {CommandResult::Save, {}, QStringLiteral("판매")};
    return {CommandResult::Changed, {}, {}};
}

}  // namespace sale
