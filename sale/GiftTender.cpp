/*
 * Books gift certificates, a loyalty voucher and points as payment rows on a bill. Each tender
 * except the voucher runs its checks before it changes the bill, then appends its rows, raises the
 * matching total, recomputes the bill and asks for a save once nothing is left due. The amount
 * comes from lCalc, except where a picker supplies the rows.
 */
#include "sale/GiftTender.h"

#include <QDateTime>

#include "core/Money.h"
#include "sale/Services.h"

namespace sale {

namespace {

BillLine paymentRow(const QString& name, std::int64_t price, std::int64_t qty,
                    std::int64_t amount) {
    BillLine row;
    row.payment = true;
    row.name = name;
    row.price = price;
    row.qty = qty;
    row.amount = amount;
    row.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    row.code = row.jrKind = QStringLiteral("0");
    return row;
}

// The certificate total shown, the totals and an empty keypad.
void settleGifts(Bill& bill, const BillSettings& s) {
    // lGift is rebuilt from its two parts instead of being added to, so liGift or loGift must be
    // raised before this call.
    bill.lGift = bill.liGift + bill.loGift;
    bill.RecalcTotals(s);
    bill.lCalc = QStringLiteral("0");
}

CommandResult saveWhenPaid(const Bill& bill) {
    // lSend2 has to be fresh here, so callers recompute the totals first; zero and below both lead
    // to the save.
    if (bill.lSend2 <= 0) return {CommandResult::Save, {}, QStringLiteral("판매")};
    return {CommandResult::Changed, {}, {}};
}

CommandResult notice(const QString& text) {
    return {CommandResult::Notice, text, {}};
}

// A typed amount the labels and stored columns can hold.
bool fits(std::int64_t total, std::int64_t add) {
    // The new amount is tested alone first, so an enormous one never enters the sum. A total 100
    // below the limit accepts 100 and refuses 101.
    return add <= kMaxLineAmount && total + add <= kMaxLineAmount;
}

}  // namespace

void setGiftDialogOpener(GiftDialogOpener open) {
    saleServices().giftDialog = std::move(open);
}
const GiftDialogOpener& giftDialogOpener() {
    return saleServices().giftDialog;
}

void AddOwnGiftRow(Bill& bill, std::int64_t amount) {
    BillLine row = paymentRow(kOwnGiftRowName, amount, 1, amount);
    row.giftKind = kGiftOwn;
    bill.appendRow(std::move(row));
    bill.lMsg = kOwnGiftRowName;
}

CommandResult OwnGiftTender(Bill& bill, SaleHost& host, const BillSettings& s) {
    if (!host.checkServer(false)) return {};
    if (bill.lSend2 == 0) return {};
    if (!host.hasRight(QStringLiteral("40055"))) return notice(kNoRight);
    const std::int64_t amount = moneyRound(bill.lCalc);
    if (amount <= 0) return {};
    if (!fits(bill.liGift + bill.loGift, amount)) return notice(kAmountTooLarge);
    bill.liGift += amount;
    // Appends the row and sets the message only; the total is raised here and the bill settled
    // below.
    AddOwnGiftRow(bill, amount);
    settleGifts(bill, s);
    return saveWhenPaid(bill);
}

CommandResult OtherGiftTender(Bill& bill, SaleHost& host, const BillSettings& s,
                              const QVector<TGiftCode>& catalogue, const GiftDialogOpener& open) {
    if (!host.hasRight(QStringLiteral("40055"))) return notice(kNoRight);
    if (!open) return {};
    const GiftDialogResult r = open(catalogue, bill.lSend2, bill.BillNo, bill.GiftSeq);
    if (!r.ok || r.rows.isEmpty()) return {};
    // All picked rows are summed and tested before the first is appended, so a refusal leaves the
    // bill as it was: 10000 and 5000 are tested together as 15000.
    std::int64_t added = 0;
    for (const GiftChoice& c : r.rows) added += c.total;
    if (!fits(bill.liGift + bill.loGift, added)) return notice(kAmountTooLarge);
    for (const GiftChoice& c : r.rows) {
        BillLine row = paymentRow(c.name, c.faceValue, c.qty, c.total);
        row.giftKind = kGiftOther;
        row.giftCode = c.code;
        bill.appendRow(std::move(row));
        bill.loGift += c.total;
    }
    bill.lMsg = QStringLiteral("타사상품권사용");
    bill.lGiftRepay = r.refundTotal;
    bill.lGiftRepayHint = r.excess;
    settleGifts(bill, s);
    return saveWhenPaid(bill);
}

void LoyaltyVoucher(Bill& bill, const BillSettings& s) {
    // Read before settleGifts, which resets lCalc to 0.
    const std::int64_t amount = moneyRound(bill.lCalc);
    BillLine row = paymentRow(kVoucherRowName, amount, 1, amount);
    row.giftKind = kGiftOther;
    // The voucher counts in loGift and shares its kind with other companies' certificates; this
    // flag tells its row apart.
    row.voucher = true;
    bill.appendRow(std::move(row));
    bill.loGift += amount;
    settleGifts(bill, s);
}

CommandResult PointTender(Bill& bill, SaleHost& host, const BillSettings& s,
                          std::int64_t usePointMin) {
    if (!host.hasRight(QStringLiteral("40016"))) return notice(kNoRight);
    if (!host.checkServer(false)) return {};
    const std::int64_t points = moneyRound(bill.lCalc);
    if (points <= 0) return notice(kPointNoAmount);
    if (!bill.hasMember()) return notice(kPointMembersOnly);
    // A minimum of 0 switches this test off; with 1000, 999 is refused and 1000 passes.
    if (usePointMin >= 1 && points < usePointMin) return notice(kPointBelowMin);
    if (points > moneyRound(bill.lGAYONG)) return notice(kPointAboveAvailable);
    // The bill keeps one point amount; a second row would go uncounted.
    for (const BillLine& r : bill.rows)
        if (r.isPayment() && r.name == kPointRowName) return notice(kPointOnce);
    // Asked after every check, so the user confirms only a use that can be booked; declining
    // changes nothing.
    if (!host.askOk(kPointAsk)) return {};
    bill.lPoint = points;
    bill.PointUsed = static_cast<double>(points);
    bill.appendRow(paymentRow(kPointRowName, points, 1, points));
    bill.lMsg = kPointRowName;
    bill.RecalcTotals(s);
    bill.lCalc = QStringLiteral("0");
    return saveWhenPaid(bill);
}

}  // namespace sale
