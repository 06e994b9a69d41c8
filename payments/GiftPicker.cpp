/*
 * Works out what a press of a certificate button adds: the catalogue entry behind the button, the
 * quantity, the line total and the refund. ChooseGift builds one row from GiftQuantity and
 * GiftRefund, and RecalcGiftTotals sums the rows again from scratch. No state is kept between
 * calls. A row's refund compares that row's total with the due passed in, while the excess
 * compares the sum of the rows with it.
 */
#include "payments/GiftPicker.h"

#include "core/Money.h"
#include "core/QtCp949.h"

namespace payments {

std::array<int, kGiftButtons> GiftPageEntries(const QVector<sale::TGiftCode>& catalogue, int page) {
    std::array<int, kGiftButtons> shown;
    shown.fill(-1);
    for (int i = 0; i < kGiftButtons; ++i) {
        // Page 2 starts at entry 14, so its fourth button shows entry 17.
        const int e = (page - 1) * kGiftButtons + i;
        if (e < 0 || e >= catalogue.size() || e >= sale::kMaxGiftCodes) break;
        if (catalogue[e].name.isEmpty()) break;
        shown[i] = e;
    }
    return shown;
}

QString WrapGiftCaption(const QString& text) {
    QString out = text;
    if (cp949::width(text) > 12) out.replace(QLatin1Char(' '), QLatin1Char('\r'));
    return out;
}

std::int64_t GiftQuantity(const QString& typed) {
    const std::int64_t n = wonOf(typed);
    return n > 0 ? n : 1;
}

std::int64_t GiftRefund(int useGiftRepay, std::int64_t total, std::int64_t due, double recvRate) {
    // The test on total also keeps the division below from dividing by zero when due is negative.
    if (total <= due || total <= 0) return 0;
    switch (useGiftRepay) {
        // A due of 7,000 against 10,000 is a share of 70: a rate of 60 refunds 3,000, a rate of 70
        // refunds nothing.
        case 1:
            // The excess goes back only when the due is above the rate's
            // share of the certificates.
            if (RoundHalfEven(static_cast<long double>(due) * 100 / total) > recvRate)
                return total - due;
            return 0;
        case 2:
            return total - due;
        default:
            return 0;
    }
}

bool GiftValidOn(const sale::TGiftCode& gift, const QString& saleDate) {
    const QString from = gift.validFrom.trimmed(), to = gift.validTo.trimmed();
    // Text comparison follows date order because YYYYMMDD has a fixed width; both end days count
    // as valid.
    if (!from.isEmpty() && saleDate < from) return false;
    if (!to.isEmpty() && saleDate > to) return false;
    return true;
}

GiftTotals RecalcGiftTotals(const QList<sale::GiftChoice>& rows, std::int64_t due) {
    GiftTotals t;
    if (rows.isEmpty()) return t;
    for (const sale::GiftChoice& r : rows) {
        t.amount += r.total;
        t.refund += r.refund;
    }
    t.excess = std::max<std::int64_t>(0, t.amount - due);
    return t;
}

sale::GiftChoice ChooseGift(const sale::TGiftCode& gift, const QString& typedQty, std::int64_t due,
                            int useGiftRepay) {
    sale::GiftChoice c;
    const std::int64_t qty = GiftQuantity(typedQty);
    // Dividing the limit avoids overflowing qty * amount, and testing the amount first avoids a
    // zero divisor. A refused press returns the row untouched.
    if (gift.amount <= 0 || qty > sale::kMaxLineAmount / gift.amount) return c;
    c.name = gift.name;
    c.code = gift.code;
    c.qty = qty;
    c.faceValue = gift.amount;
    c.total = qty * gift.amount;
    c.recvRate = gift.recvRate;
    c.refund = GiftRefund(useGiftRepay, c.total, due, gift.recvRate);
    return c;
}

}  // namespace payments
