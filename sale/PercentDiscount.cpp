/*
 * Turns the typed percentage into a whole-won discount on the selected line, or restores the
 * line's gross when it already carries mark 1; both paths rewrite the line first and recalculate
 * the bill's totals after.
 */
#include "sale/PercentDiscount.h"

#include "core/Money.h"

namespace sale {

namespace {

// Rewrites the line from its gross with the given discount and mark.
void writeLine(BillLine& row, std::int64_t discount, int mark) {
    // The gross comes from price and quantity, not from the old amount, so discounts do not pile
    // up and a discount of 0 restores the line. VAT is the cut eleventh: 1,062 gives 96.
    const std::int64_t gross = row.price * row.qty;
    row.amount = gross - discount;
    row.discount = discount;
    row.dcKind = mark;
    if (row.taxKind() == TaxKind::Taxable) row.vat = row.amount / 11;
    row.beforeAllocation.reset();
}

}  // namespace

CommandResult PercentDiscount(Bill& bill, const BillSettings& s, bool mayDiscount) {
    if (!mayDiscount) return {CommandResult::Notice, kNoRight, {}};
    if (bill.selected < 0 || bill.selected >= bill.rows.size()) {
        bill.lMsg = kSelectItem;
        return {CommandResult::Message, kSelectItem, {}};
    }
    BillLine& row = bill.rows[bill.selected];
    if (row.isPayment()) return {};
    if (row.dcKind == 1) {
        writeLine(row, 0, 0);
        bill.RecalcTotals(s);
        bill.lCalc = QStringLiteral("0");
        return {CommandResult::Changed, {}, {}};
    }
    const double rate = MoneyToFloat(bill.lCalc);
    // The negated test also refuses a NaN.
    if (!(rate > 0) || rate > 100) return {CommandResult::Notice, kBadPercent, {}};
    // rate x gross first: 15 % of 1,250 is exactly 187.5 and rounds to 188.
    const long double gross = static_cast<long double>(row.price) * row.qty;
    writeLine(row, RoundHalfEven(static_cast<long double>(rate) * gross / 100), 1);
    bill.RecalcTotals(s);
    bill.lMsg = QStringLiteral("%할인");
    bill.lCalc = QStringLiteral("0");
    return {CommandResult::Message, bill.lMsg, {}};
}

}  // namespace sale
