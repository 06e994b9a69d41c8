#include "sale/Bill.h"

#include "core/Money.h"

namespace sale {

BillRow::BillRow() {
    for (int i = 0; i < SubCount; ++i) sub << QString();
}

void Bill::resetMemberPanel(const QString& posNo) {
    // The walk-in member is the terminal number padded with zeros to eight.
    lCardNO = posNo.size() >= 8 ? posNo : posNo + QString(8 - posNo.size(), QLatin1Char('0'));
    memberNo.clear();
    lGGNAME = QStringLiteral("일반");
    lGAYONG = QStringLiteral("0");
    EntryCode.clear();
}

void Bill::clear(const QString& posNo) {
    rows.clear();
    selected = -1;
    lSaleTotal = lSaleAmt = lAccept = lVat = lCut = 0;
    lCash = lCredit = lPoint = liGift = loGift = lGift = 0;
    lGiftRepay = lGiftRepayHint = 0;
    lREcvAmt = lSend2 = lSendAmt = 0;
    lAddPoint = 0;
    lCalc = QStringLiteral("0");
    RecountItems();
    resetMemberPanel(posNo);
    CreditList = {};
    CashRList = {};
    CardSeq = CashSeq = GiftSeq = DiscountSeq = PointSeq = 0;
    PointUsed = LoyaltyDiscount = 0;
}

int Bill::itemCount() const {
    int n = 0;
    for (const BillRow& r : rows)
        if (!r.isPayment()) ++n;
    return n;
}

int Bill::lastItemIndex() const {
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (!rows[i].isPayment()) return i;
    return -1;
}

void Bill::RecalcTotals(const BillSettings& s) {
    std::int64_t gross = 0, discount = 0, vat = 0;
    for (const BillRow& r : rows) {
        if (r.isPayment()) continue;
        const std::int64_t amount = moneyRound(r.at(SubAmount));
        const std::int64_t dc = moneyRound(r.at(SubDiscount));
        gross += amount + dc;
        discount += dc;
        vat += moneyRound(r.at(SubVat));
    }
    lSaleTotal = gross;
    lSaleAmt = discount;
    if (LoyaltyDiscount > 0 && s.qzSaleGb == QLatin1String("0"))
        lSaleAmt += RoundHalfEven(LoyaltyDiscount);
    lAccept = lSaleTotal - lSaleAmt;
    lVat = vat;
    lCut = 0;  // every line amount is whole, so rounding the due cuts nothing
    const std::int64_t refund = s.noGiftRepay ? lGiftRepayHint - lGiftRepay : 0;
    lSend2 = lAccept - (lCash + lCredit + lPoint + lGift - refund);
    lREcvAmt = lCash + lCredit + lPoint + lGift;
    lSendAmt = -lSend2;
    RecountItems();
}

void Bill::RecountItems() {
    std::int64_t qty = 0, n = 0;
    for (const BillRow& r : rows) {
        if (r.isPayment()) continue;
        qty += moneyRound(r.at(SubQty));
        ++n;
    }
    lCount = qty;
    lSqty = n;
}

void Bill::appendRow(BillRow row) {
    row.caption = QString::number(rows.size() + 1);
    rows.append(std::move(row));
    selected = int(rows.size()) - 1;
}

void Bill::renumber() {
    for (int i = 0; i < rows.size(); ++i) rows[i].caption = QString::number(i + 1);
}

}  // namespace sale
