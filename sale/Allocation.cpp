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

}  // namespace

bool AllocatePayments(Bill& bill, const BillSettings& s) {
    // Start from the figures before any earlier allocation of this bill.
    for (BillLine& row : bill.rows) {
        if (row.isPayment()) continue;
        if (!row.beforeAllocation)
            row.beforeAllocation = row.figures();
        else
            row.figures() = *row.beforeAllocation;
    }

    const std::int64_t T = bill.lSaleTotal;
    const std::int64_t D = bill.lAccept;
    const std::int64_t C = bill.lCash, K = bill.lCredit, P = bill.lPoint;
    const std::int64_t GI = bill.liGift, GO = bill.loGift;
    const bool spreadLoyalty = bill.LoyaltyDiscount > 0 && s.qzSaleGb == QLatin1String("0");
    const ld loyalty = bill.LoyaltyDiscount;

    const int last = bill.lastItemIndex();
    const ld rc = D != 0 ? ratio(C, D) : 0;
    const ld rk = D != 0 ? ratio(K, D) : 0;
    const ld rp = D != 0 ? ratio(P, D) : 0;
    const ld rgi = D != 0 ? ratio(GI, D) : 0;
    const ld rgo = D != 0 ? ratio(GO, D) : 0;

    std::int64_t loySum = 0, cashSum = 0, cardSum = 0, pointSum = 0, giSum = 0, goSum = 0;
    ld pointTotal = 0;

    for (int i = 0; i < bill.rows.size(); ++i) {
        BillLine& row = bill.rows[i];
        if (row.isPayment()) continue;
        const bool isLast = i == last;
        std::int64_t A = row.amount;
        const std::int64_t d = row.discount;

        if (spreadLoyalty) {
            std::int64_t share = T != 0 ? RoundHalfEven(loyalty * ratio(A, T)) : 0;
            loySum += share;
            if (isLast && ld(loySum) != loyalty) share += RoundHalfEven(loyalty - ld(loySum));
            A -= share;
            row.amount = A;
            row.discount = share + d;
            row.dcKind = 1;
            if (row.taxKind() == TaxKind::Taxable) row.vat = A / 11;
        }

        std::int64_t c = C != 0 ? cutFraction(ld(A) * rc) : 0;
        std::int64_t k = K != 0 ? cutFraction(ld(A) * rk) : 0;
        cashSum += c;
        cardSum += k;
        if (isLast) {
            if (C != cashSum) c += C - cashSum;
            if (K != cardSum) k += K - cardSum;
        }
        row.cash = c;
        row.card = k;

        std::int64_t r = RoundHalfEven(ld(A) * rp);
        pointSum += r;

        if (row.usePoint == 0) {
            const ld e1 = s.cashRate > 0 && c > 0 ? ld(s.cashRate) / 100 * ld(c) : 0;
            const ld e2 = s.cardRate > 0 && k > 0 ? ld(s.cardRate) / 100 * ld(k) : 0;
            row.jrPoint = RoundHalfEven(e1 + e2);
            pointTotal += e1 + e2;
        } else {
            pointTotal += ld(row.jrPoint);
        }

        std::int64_t gi = GI > 0 ? RoundHalfEven(ld(A) * rgi) : 0;
        std::int64_t go = GO > 0 ? RoundHalfEven(ld(A) * rgo) : 0;
        giSum += gi;
        goSum += go;

        const std::int64_t delta = A - (c + k + r + gi + go);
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
            if (pointSum != P) r += P - pointSum;
            if (giSum != GI) gi += GI - giSum;
            if (goSum != GO) go += GO - goSum;
        }
        row.usePoint = r;
        row.giftIn = gi;
        row.giftOut = go;
        row.gift = gi + go;
    }

    bill.lAddPoint = double(pointTotal);
    return true;
}

}  // namespace sale
