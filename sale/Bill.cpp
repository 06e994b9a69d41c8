/*
 * Derives the list texts and the money labels of a bill from its typed rows. Item rows feed the
 * totals; payment rows are skipped there, since the tenders are read from lCash, lCredit, lPoint
 * and lGift. The labels do not follow changes by themselves: RecalcTotals has to run after rows,
 * tenders or the loyalty discount change. Row captions are likewise stored and need renumber once
 * rows are removed or moved.
 */
#include "sale/Bill.h"

#include "core/Money.h"

namespace sale {

TaxKind BillLine::taxKind() const {
    if (payment) return TaxKind::Payment;
    // Every goods kind other than kTaxable counts as exempt, an empty one included.
    return goodsKind == kTaxable ? TaxKind::Taxable : TaxKind::Exempt;
}

namespace {

QString number(std::int64_t v) {
    return QString::number(v);
}

// Sub-items 11 to 19 of a payment row: the record behind it.
void paymentTexts(const BillLine& l, QStringList& t) {
    const QString zero = QStringLiteral("0");
    // Payment rows reuse the item columns for other data, so all from SubJrPoint on start at "0"
    // and only those the record fills are replaced.
    for (int k = SubJrPoint; k < SubCount; ++k) t[k] = zero;
    if (const auto& c = l.cardApproval) {
        t[SubDcKind] = number(c->seq);
        t[SubJrPoint] = c->trs;
        t[SubUsePoint] = c->approvalNo;
        t[SubCash] = c->issuer;
        t[SubCredit] = c->cardKind;
        t[SubPoint] = c->merchantNo;
        t[SubGift] = c->notice;
        t[SubAdv] = c->message1;
        t[SubDiv] = c->message2;
        t[SubBigo] = c->cardNo;
    } else if (const auto& r = l.cashReceipt) {
        t[SubDcKind] = number(r->seq);
        t[SubJrPoint] = r->apprGb;
        t[SubUsePoint] = r->approvalNo;
        t[SubCash] = r->purpose;
        t[SubAdv] = r->msg1;
        t[SubDiv] = r->msg2;
        t[SubBigo] = r->customerNo;
    } else if (!l.giftKind.isEmpty()) {
        t[SubJrPoint] = l.giftKind;
        t[SubUsePoint] = l.voucher ? QStringLiteral("QZ") : number(l.giftCode);
    }
}

}  // namespace

// Builds all texts of the row to return one; a sub-item out of range gives an empty string.
QString BillLine::at(int sub) const {
    return lineTexts(*this).value(sub);
}

QStringList lineTexts(const BillLine& l) {
    QStringList t(SubCount);
    t[SubName] = l.name;
    t[SubPrice] = formatMoney(l.price);
    t[SubQty] = formatMoney(l.qty);
    t[SubAmount] = formatMoney(l.amount);
    t[SubDiscount] = formatMoney(l.discount);
    t[SubVat] = formatMoney(l.vat);
    t[SubTime] = l.time;
    t[SubCode] = l.code;
    t[SubDcKind] = number(l.dcKind);
    t[SubJrKind] = l.jrKind;
    if (l.isPayment()) {
        t[SubTaxKind] = kPaymentMark;
        // A card row shows its instalment months, a cash receipt its kind.
        if (l.cardApproval) t[SubQty] = l.cardApproval->months;
        if (l.cashReceipt) t[SubQty] = QStringLiteral("발행");
        paymentTexts(l, t);
        return t;
    }
    t[SubTaxKind] = l.goodsKind;
    t[SubJrPoint] = number(l.jrPoint);
    t[SubUsePoint] = number(l.usePoint);
    t[SubCash] = number(l.cash);
    t[SubCredit] = number(l.card);
    t[SubPoint] = number(l.point);
    t[SubGift] = number(l.gift);
    t[SubAdv] = t[SubDiv] = QStringLiteral("0");
    t[SubBigo] = l.bigo;
    t[SubIGift] = number(l.giftIn);
    t[SubOGift] = number(l.giftOut);
    return t;
}

void Bill::resetMemberPanel(const QString& posNo) {
    // The walk-in member is the terminal number padded with zeros to eight.
    lCardNO = posNo.size() >= 8 ? posNo : posNo + QString(8 - posNo.size(), QLatin1Char('0'));
    memberNo.clear();
    lGGNAME = QStringLiteral("일반");
    lGAYONG = QStringLiteral("0");
    lTEL.clear();
    lHP.clear();
    lSALE.clear();
    lNUJUK.clear();
    lUSE.clear();
    lVISIT.clear();
    lLAST.clear();
    EntryCode.clear();
}

// BillNo, billSeqHint, lDate and lMsg keep their values.
void Bill::clear(const QString& posNo) {
    rows.clear();
    selected = -1;
    lSaleTotal = lSaleAmt = lAccept = lVat = lCut = 0;
    lCash = lCredit = lPoint = liGift = loGift = lGift = 0;
    lGiftRepay = lGiftRepayHint = 0;
    lREcvAmt = lSend2 = lSendAmt = 0;
    lAddPoint = 0;
    lCalc = QStringLiteral("0");
    // Must follow rows.clear(), as the counts are taken from the rows.
    RecountItems();
    resetMemberPanel(posNo);
    CreditList = {};
    CashRList = {};
    CardSeq = CashSeq = GiftSeq = DiscountSeq = PointSeq = 0;
    PointUsed = LoyaltyDiscount = 0;
}

int Bill::itemCount() const {
    int n = 0;
    for (const BillLine& r : rows)
        if (!r.isPayment()) ++n;
    return n;
}

int Bill::lastItemIndex() const {
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (!rows[i].isPayment()) return i;
    return -1;
}

// Line amounts are net, so the gross adds the discount back. Lines of 9000 with 1000 off and 5000
// with none give a total of 15000, a discount of 1000 and 14000 due. With 20000 in cash lSend2 is
// -6000 and lSendAmt, the change, 6000.
void Bill::RecalcTotals(const BillSettings& s) {
    std::int64_t gross = 0, discount = 0, vat = 0;
    for (const BillLine& r : rows) {
        if (r.isPayment()) continue;
        gross += r.amount + r.discount;
        discount += r.discount;
        vat += r.vat;
    }
    lSaleTotal = gross;
    lSaleAmt = discount;
    if (LoyaltyDiscount > 0 && s.qzSaleGb == QLatin1String("0"))
        lSaleAmt += RoundHalfEven(LoyaltyDiscount);
    lAccept = lSaleTotal - lSaleAmt;
    lVat = vat;
    lCut = 0;  // every line amount is whole, so rounding the due cuts nothing
    // Under noGiftRepay this difference is not counted as paid: with a hint of 3000 and lGiftRepay
    // 0, lSend2 rises by 3000 while lREcvAmt stays the full sum.
    const std::int64_t refund = s.noGiftRepay ? lGiftRepayHint - lGiftRepay : 0;
    lSend2 = lAccept - (lCash + lCredit + lPoint + lGift - refund);
    lREcvAmt = lCash + lCredit + lPoint + lGift;
    lSendAmt = -lSend2;
    RecountItems();
}

// Rows with quantities 3 and 2 give lCount 5 and lSqty 2.
void Bill::RecountItems() {
    std::int64_t qty = 0, n = 0;
    for (const BillLine& r : rows) {
        if (r.isPayment()) continue;
        qty += r.qty;
        ++n;
    }
    lCount = qty;
    lSqty = n;
}

void Bill::appendRow(BillLine row) {
    // Taken before the append, so the size plus one is the new row's number.
    row.caption = QString::number(rows.size() + 1);
    rows.append(std::move(row));
    selected = int(rows.size()) - 1;
}

void Bill::renumber() {
    for (int i = 0; i < rows.size(); ++i) rows[i].caption = QString::number(i + 1);
}

}  // namespace sale
