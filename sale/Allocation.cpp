#include "sale/Allocation.h"

#include "core/Money.h"

namespace sale {

namespace {

using ld = long double;

// The system holds ratios as doubles and forms products in extended
// precision; 6000 x (3000/10000) must cut to 1799 as it does there.
ld ratio(std::int64_t num, std::int64_t den) {
    return ld(double(num) / double(den));
}

// The tenders of the bill, their shares of the amount due and what the
// lines took so far; the last item line takes every remainder.
struct Split {
    std::int64_t total = 0, due = 0;
    std::int64_t cash = 0, card = 0, points = 0, giftIn = 0, giftOut = 0;
    ld rc = 0, rk = 0, rp = 0, rgi = 0, rgo = 0;
    bool spreadLoyalty = false;
    ld loyalty = 0;
    std::int64_t loySum = 0, cashSum = 0, cardSum = 0, pointSum = 0, giSum = 0, goSum = 0;
    ld pointTotal = 0;
};

Split splitOf(const Bill& bill, const BillSettings& s) {
    Split t;
    t.total = bill.lSaleTotal;
    t.due = bill.lAccept;
    t.cash = bill.lCash;
    t.card = bill.lCredit;
    t.points = bill.lPoint;
    t.giftIn = bill.liGift;
    t.giftOut = bill.loGift;
    if (t.due != 0) {
        t.rc = ratio(t.cash, t.due);
        t.rk = ratio(t.card, t.due);
        t.rp = ratio(t.points, t.due);
        t.rgi = ratio(t.giftIn, t.due);
        t.rgo = ratio(t.giftOut, t.due);
    }
    t.spreadLoyalty = bill.LoyaltyDiscount > 0 && s.qzSaleGb == QLatin1String("0");
    t.loyalty = bill.LoyaltyDiscount;
    return t;
}

// Every run starts from the figures before the first allocation of the bill.
void startFromFirstFigures(Bill& bill) {
    for (BillLine& row : bill.rows) {
        if (row.isPayment()) continue;
        if (!row.beforeAllocation)
            row.beforeAllocation = row.figures();
        else
            row.figures() = *row.beforeAllocation;
    }
}

// The line's share of the loyalty discount comes off its amount and onto
// its discount.
void takeLoyaltyShare(BillLine& row, Split& t, bool isLast) {
    std::int64_t share = t.total != 0 ? RoundHalfEven(t.loyalty * ratio(row.amount, t.total)) : 0;
    t.loySum += share;
    if (isLast && ld(t.loySum) != t.loyalty) share += RoundHalfEven(t.loyalty - ld(t.loySum));
    row.amount -= share;
    row.discount += share;
    row.dcKind = 1;
    if (row.taxKind() == TaxKind::Taxable) row.vat = row.amount / 11;
}

// Cash and card shares are cut; the remainders go to the last line.
void splitCashAndCard(BillLine& row, Split& t, bool isLast) {
    const ld a = ld(row.amount);
    std::int64_t c = t.cash != 0 ? cutFraction(a * t.rc) : 0;
    std::int64_t k = t.card != 0 ? cutFraction(a * t.rk) : 0;
    t.cashSum += c;
    t.cardSum += k;
    if (isLast) {
        if (t.cash != t.cashSum) c += t.cash - t.cashSum;
        if (t.card != t.cardSum) k += t.card - t.cardSum;
    }
    row.cash = c;
    row.card = k;
}

// Points earned on the cash and card shares of a line not paid with points.
void earnPoints(BillLine& row, Split& t, const BillSettings& s) {
    if (row.usePoint != 0) {
        t.pointTotal += ld(row.jrPoint);
        return;
    }
    const ld e1 = s.cashRate > 0 && row.cash > 0 ? ld(s.cashRate) / 100 * ld(row.cash) : 0;
    const ld e2 = s.cardRate > 0 && row.card > 0 ? ld(s.cardRate) / 100 * ld(row.card) : 0;
    row.jrPoint = RoundHalfEven(e1 + e2);
    t.pointTotal += e1 + e2;
}

// Point and certificate shares are rounded; what the line's tenders miss
// of its amount goes to the first of them that it has.
void splitPointsAndGifts(BillLine& row, Split& t, const BillSettings& s, bool isLast) {
    const ld a = ld(row.amount);
    std::int64_t r = RoundHalfEven(a * t.rp);
    t.pointSum += r;
    std::int64_t gi = t.giftIn > 0 ? RoundHalfEven(a * t.rgi) : 0;
    std::int64_t go = t.giftOut > 0 ? RoundHalfEven(a * t.rgo) : 0;
    t.giSum += gi;
    t.goSum += go;

    const std::int64_t delta = row.amount - (row.cash + row.card + r + gi + go);
    if (delta != 0) {
        if (!s.noGiftRepay) {
            if (r > 0)
                r += delta;
            else if (gi > 0)
                gi += delta;
            else if (go > 0)
                go += delta;
        } else if (r > 0) {
            r += delta;
        } else if (gi > 0) {
            gi += delta;
        }
    }
    if (isLast) {
        if (t.pointSum != t.points) r += t.points - t.pointSum;
        if (t.giSum != t.giftIn) gi += t.giftIn - t.giSum;
        if (t.goSum != t.giftOut) go += t.giftOut - t.goSum;
    }
    row.usePoint = r;
    row.giftIn = gi;
    row.giftOut = go;
    row.gift = gi + go;
}

}  // namespace

bool AllocatePayments(Bill& bill, const BillSettings& s) {
    startFromFirstFigures(bill);
    Split t = splitOf(bill, s);
    const int last = bill.lastItemIndex();
    for (int i = 0; i < bill.rows.size(); ++i) {
        BillLine& row = bill.rows[i];
        if (row.isPayment()) continue;
        const bool isLast = i == last;
        if (t.spreadLoyalty) takeLoyaltyShare(row, t, isLast);
        splitCashAndCard(row, t, isLast);
        earnPoints(row, t, s);
        splitPointsAndGifts(row, t, s, isLast);
    }
    bill.lAddPoint = double(t.pointTotal);
    return true;
}

}  // namespace sale
