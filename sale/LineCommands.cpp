/*
 * Applies the sale screen's list buttons to a Bill and answers with a CommandResult that tells the
 * caller what to do next. The commands work on the row at bill.selected, and price and quantity
 * come from the number typed into bill.lCalc. Checks come before edits, so a refused command
 * leaves rows and totals as they were. Once rows have changed, RecalcTotals has to run before
 * lSaleTotal, lSend2 or lAccept is read, because the paid-up check and the return tender rely on
 * them.
 */
#include "sale/LineCommands.h"

#include <algorithm>

#include "core/Money.h"
#include "sale/ScreenCommands.h"

namespace sale {

namespace {

CommandResult notice(const QString& text) {
    return {CommandResult::Notice, text, {}};
}
CommandResult message(const QString& text) {
    return {CommandResult::Message, text, {}};
}
CommandResult changed() {
    return {CommandResult::Changed, {}, {}};
}

}  // namespace

bool setLineFigures(BillLine& row, std::int64_t price, std::int64_t qty) {
    const std::int64_t amount = price * qty;  // both bounded by the caller
    // Tested before the first write, so a false result leaves the row with its old price, quantity
    // and amount.
    if (amount > kMaxLineAmount || amount < -kMaxLineAmount) return false;
    row.price = price;
    row.qty = qty;
    row.amount = amount;
    // The tax is contained in the amount: 11000 gives 1000. Integer division drops the fraction
    // toward zero, so 10000 gives 909 and -10000 gives -909. Rows of another tax kind keep the vat
    // they had.
    if (row.taxKind() == TaxKind::Taxable) row.vat = amount / 11;
    // A state kept from before an allocation belongs to the old figures and must not outlive them.
    row.beforeAllocation.reset();
    return true;
}

CommandResult deleteLine(Bill& bill, const BillSettings& s) {
    if (bill.rows.isEmpty()) return {};
    if (bill.selected < 0 || bill.selected >= bill.rows.size()) {
        bill.lMsg = kSelectItem;
        return message(kSelectItem);
    }
    const int i = bill.selected;
    // A reference into bill.rows: it is invalid once removeAt(i) has run, so whatever is needed
    // from the row is read before that.
    BillLine& row = bill.rows[i];
    if (row.isPayment()) {
        // A payment row leaves the selection on the row that takes its place.
        const auto removePayment = [&] {
            bill.rows.removeAt(i);
            // Removing the last of three rows (i = 2) leaves two, so the selection becomes min(2,
            // 1) = 1; with no rows left it is -1.
            bill.selected = bill.rows.isEmpty() ? -1 : std::min(i, int(bill.rows.size()) - 1);
            bill.RecalcTotals(s);
            return changed();
        };
        if (row.jrKind == QLatin1String("1")) return notice(QStringLiteral("취소된 결제입니다."));
        const QString kind = row.giftKind;
        if (kind == kGiftOther || kind == kGiftOwn) {
            if (row.name.contains(QLatin1String("QZ")))
                return notice(QStringLiteral("QZ로열티할인은 신용카드 취소시에만 취소됩니다."));
            const std::int64_t amount = row.amount;
            if (kind == kGiftOther)
                bill.loGift -= amount;
            else
                bill.liGift -= amount;
            // lGift is the sum of both certificate kinds and must be renewed here, since the
            // excess below is worked out from it.
            bill.lGift = bill.liGift + bill.loGift;
            // The refund follows the certificates that are left: never more
            // than what they now exceed the amount due by.
            const std::int64_t due = bill.lAccept - bill.lCash - bill.lCredit - bill.lPoint;
            // With 10000 due and 12000 in certificates left, the excess is 2000, and a repayment
            // of 3000 is cut to 2000. If the other tenders already cover the bill, due is negative
            // and counts as 0, so all remaining certificates are excess.
            const std::int64_t excess =
                std::max<std::int64_t>(0, bill.lGift - std::max<std::int64_t>(0, due));
            bill.lGiftRepayHint = excess;
            bill.lGiftRepay = std::min(bill.lGiftRepay, excess);
            return removePayment();
        }
        if (row.name == QStringLiteral("포인트사용")) {
            bill.lPoint = 0;
            bill.PointUsed = 0;
            return removePayment();
        }
        return {};  // card, cash-receipt and loyalty rows go only by their own cancel
    }
    bill.rows.removeAt(i);
    bill.renumber();
    bill.RecalcTotals(s);
    const int n = int(bill.rows.size());
    if (n == 0) {
        bill.selected = -1;
        return {CommandResult::NewBill, {}, {}};
    }
    // Goods select differently from payments: the index stays only while a further row follows it.
    // Deleting index 3 of five rows leaves n = 4, and 3 < 3 fails, so row 2 is selected.
    if (i < n - 1)
        bill.selected = i;
    else if (i > 0)
        bill.selected = i - 1;
    else
        bill.selected = 0;
    return changed();
}

CommandResult checkPaidUp(const Bill& bill) {
    // The positive total keeps an empty, zero or negative bill, which may also have nothing
    // outstanding, from being saved by itself.
    if (bill.lSend2 == 0 && bill.lSaleTotal > 0)
        return {CommandResult::Save, {}, QStringLiteral("판매")};
    // Money was taken but does not match the goods yet; the notice asks for sales that add up to
    // it.
    if (bill.lREcvAmt > 0 && bill.lSend2 != 0)
        return notice(QStringLiteral("받은금액과 일치하게 매출을 입력해주세요."));
    return {};
}

CommandResult setUnitPrice(Bill& bill, const BillSettings& s, bool mayReturn) {
    const std::int64_t p = moneyRound(bill.lCalc);
    // A typed zero is ignored here, so a price cannot be set to 0 this way; setQuantity does
    // accept 0.
    if (p == 0) return {};
    if (bill.selected < 0 || bill.selected >= bill.rows.size()) {
        bill.lMsg = kSelectItem;
        return message(kSelectItem);
    }
    BillLine& row = bill.rows[bill.selected];
    // A tender row has no price: repricing it would rewrite the paid amount.
    if (row.isPayment()) return {};
    if (p < 0 && !mayReturn) return notice(kNoRight);
    // Bounds the price before setLineFigures multiplies it, because that function tests the
    // product only after computing it.
    if (p > kMaxLineAmount || p < -kMaxLineAmount) return notice(kAmountTooLarge);
    // Only price, amount and VAT change.
    if (!setLineFigures(row, p, row.qty)) return notice(kAmountTooLarge);
    bill.RecalcTotals(s);
    // Cleared only on success: after a refusal the typed number is still there.
    bill.lCalc = QStringLiteral("0");
    // The new price may make the bill match the money received; the caller then gets Save, or the
    // mismatch notice, in place of Changed.
    CommandResult r = checkPaidUp(bill);
    return r.kind == CommandResult::Nothing ? changed() : r;
}

// Works like setUnitPrice but does not call checkPaidUp, so a quantity that settles the bill still
// answers Changed and starts no save.
CommandResult setQuantity(Bill& bill, const BillSettings& s, bool mayReturn) {
    if (bill.rows.isEmpty()) return {};
    if (bill.selected < 0 || bill.selected >= bill.rows.size()) {
        bill.lMsg = kSelectItem;
        return message(kSelectItem);
    }
    BillLine& row = bill.rows[bill.selected];
    if (row.isPayment()) return {};
    const std::int64_t q = moneyRound(bill.lCalc);
    // A negative quantity is a return of goods and needs the same right as a negative price.
    if (q < 0 && !mayReturn) return notice(kNoRight);
    if (q > kMaxLineAmount || q < -kMaxLineAmount) return notice(kAmountTooLarge);
    if (!setLineFigures(row, row.price, q)) return notice(kAmountTooLarge);
    bill.RecalcTotals(s);
    bill.lCalc = QStringLiteral("0");
    return changed();
}

void selectUp(Bill& bill) {
    if (bill.rows.isEmpty()) return;
    // With nothing selected, both directions start at the first row; at either end the selection
    // stays put and does not wrap round.
    if (bill.selected < 0)
        bill.selected = 0;
    else if (bill.selected > 0)
        --bill.selected;
}

void selectDown(Bill& bill) {
    if (bill.rows.isEmpty()) return;
    if (bill.selected < 0)
        bill.selected = 0;
    else if (bill.selected < bill.rows.size() - 1)
        ++bill.selected;
}

bool HoldsTenders(const Bill& bill) {
    // Records whose amount is 0 do not count as a tender.
    const auto taken = [](const auto& record) { return record.amount != 0; };
    return HoldsApprovedPayments(bill) || bill.lPoint != 0 ||
           std::any_of(bill.CreditList.cbegin(), bill.CreditList.cend(), taken) ||
           std::any_of(bill.CashRList.cbegin(), bill.CashRList.cend(), taken);
}

CommandResult returnWholeBill(Bill& bill, const BillSettings& s, bool fromCardButton) {
    // The return takes every payment row off and pays the whole bill back in
    // one tender: an approval, receipt, certificate or points already taken
    // would stay charged while the stored bill leaves it out.
    if (HoldsTenders(bill)) return notice(kReturnRefused);
    // Runs from the end, so a removal does not shift the rows still to be visited.
    for (int i = int(bill.rows.size()) - 1; i >= 0; --i)
        if (bill.rows[i].isPayment()) bill.rows.removeAt(i);
    for (BillLine& row : bill.rows) {
        // The price keeps its sign and the quantity carries the return: 2 at 5000 with VAT 909
        // becomes -2, amount -10000, VAT -909. A row that was already negative turns positive.
        row.qty = -row.qty;
        row.amount = -row.amount;
        row.discount = -row.discount;
        row.vat = -row.vat;
        row.beforeAllocation.reset();
    }
    if (bill.selected >= bill.rows.size()) bill.selected = bill.rows.isEmpty() ? -1 : 0;
    // Payments of the bill are gone with their rows.
    bill.lPoint = bill.liGift = bill.loGift = bill.lGift = 0;
    bill.PointUsed = 0;
    // Has to follow the sign change and come before the tender is set, as lAccept is then copied
    // whole into card or cash.
    bill.RecalcTotals(s);
    if (fromCardButton)
        bill.lCredit = bill.lAccept;
    else
        bill.lCash = bill.lAccept;
    // Set by hand, since the single tender equals lAccept and nothing is left to pay; no second
    // RecalcTotals follows.
    bill.lSend2 = 0;
    bill.lSendAmt = 0;
    bill.lCalc = QStringLiteral("0");
    return {CommandResult::Save, {}, QStringLiteral("반품")};
}

}  // namespace sale
