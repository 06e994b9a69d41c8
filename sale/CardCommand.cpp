#include "sale/CardCommand.h"

#include <QDateTime>
#include <algorithm>

#include "core/CardNumber.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/StoreConnection.h"
#include "core/session/Globals.h"
#include "sale/GiftTender.h"
#include "sale/Services.h"

namespace sale {
namespace {

constexpr int kMrOk = 1;
constexpr int kMrYes = 6;

TCredit* freeCreditSlot(Bill& bill) {
    for (TCredit& c : bill.CreditList)
        if (c.amount == 0) return &c;
    return nullptr;
}

int freeCreditSlots(const Bill& bill) {
    return static_cast<int>(std::count_if(bill.CreditList.cbegin(), bill.CreditList.cend(),
                                          [](const TCredit& c) { return c.amount == 0; }));
}

}  // namespace

SaleServices& saleServices() {
    static SaleServices services;
    return services;
}

void setCardDialogOpener(CardDialogOpener open) {
    saleServices().cardDialog = std::move(open);
}
const CardDialogOpener& cardDialogOpener() {
    return saleServices().cardDialog;
}

int SaveDiscountLine(const DiscountLine& l) {
    bool ok = false;
    const QVariant r =
        StoreDb().scalar(QStringLiteral("exec sp_saveDC :C, :G, :ISEQ, :POS, :MJDT, :CODE, :NAME, "
                                        ":RATE, :APPRAMT, :DCAMT, :AMOUNT, "
                                        ":BILL, :BIGO"),
                         {{QStringLiteral("C"), CompCode},
                          {QStringLiteral("G"), gmzno},
                          {QStringLiteral("ISEQ"), l.iseq},
                          {QStringLiteral("POS"), PosNo},
                          {QStringLiteral("MJDT"), l.saleDate},
                          {QStringLiteral("CODE"), QStringLiteral("QZUSEC1")},
                          {QStringLiteral("NAME"), l.name},
                          {QStringLiteral("RATE"), 0},
                          {QStringLiteral("APPRAMT"), static_cast<qlonglong>(l.apprAmt)},
                          {QStringLiteral("DCAMT"), static_cast<qlonglong>(l.dcAmt)},
                          {QStringLiteral("AMOUNT"), static_cast<qlonglong>(l.amount)},
                          {QStringLiteral("BILL"), l.billNo},
                          {QStringLiteral("BIGO"), l.bigo}},
                         &ok);
    if (!ok || !r.isValid()) {
        WriteErrLog(QStringLiteral("sp_saveDC: ") + MaskCardNumbersInText(StoreDb().lastError()));
        return -1;
    }
    return r.toInt();
}

std::int64_t CardTotal(const Bill& bill) {
    std::int64_t total = 0;
    for (const TCredit& c : bill.CreditList) {
        if (c.amount == 0) continue;
        if (ChargesCard(c))
            total += c.amount;
        else if (c.trs == QStringLiteral("CD"))
            total -= c.amount;
    }
    return total;
}

QStringList CardTotalPoleLines(const PoleSettings& p, std::int64_t cardTotal) {
    const QString credit = formatMoney(cardTotal);
    const int len = p.dspLen.toInt();
    if (p.dspType == 1)
        return {(QStringLiteral("Card : ") + credit.leftJustified(13)).leftJustified(20),
                QString(20, QLatin1Char(' '))};
    const QString head = p.useHangulDsp ? QStringLiteral("카드 : ") : QStringLiteral("Card : ");
    // The width counts bytes: the two Korean characters take two each, and a
    // type 6 pole gets those two columns added.
    const int width = (p.useHangulDsp && p.dspType != 6) ? len - 2 : len;
    QStringList lines{head.leftJustified(width) + credit.leftJustified(7)};
    if (p.dspType != 3) lines << QString(len, QLatin1Char(' ')) + QString(9, QLatin1Char(' '));
    return lines;
}

namespace {

// The loyalty discount line of an approval (sp_saveDC). A failed call keeps
// the discount in the bill; the cashier learns that its line is missing
// from the store's records.
void sendDiscountLine(Bill& bill, SaleHost& host, const CardContext& ctx, const CardApproval& a,
                      const DiscountSaver& saveDiscount) {
    DiscountLine line;
    line.iseq = bill.DiscountSeq;
    line.billNo = bill.BillNo;
    line.saleDate = ctx.saleDate;
    line.name = ctx.bill.qzSaleGb == QStringLiteral("0") ? QStringLiteral("QZ파트너스로열티할인")
                                                         : QStringLiteral("QZ파트너스로열티상품");
    line.apprAmt = a.amount;
    line.dcAmt = a.loyaltyDiscount;
    line.amount = a.amount + a.loyaltyDiscount;
    // A note in the store database: the card number only masked.
    line.bigo = QStringLiteral("카드번호:") + MaskCardNo(a.cardNo.left(16));
    const int seq = saveDiscount ? saveDiscount(line) : -1;
    if (seq < 0)
        host.notice(QStringLiteral("로열티 할인 저장중 오류가 발생했습니다."));
    else
        bill.DiscountSeq = seq;
}

// One approval into the first free CreditList slot, with its payment row;
// false when all ten slots are taken.
bool bookApproval(Bill& bill, SaleHost& host, const CardContext& ctx, const CardApproval& a,
                  const DiscountSaver& saveDiscount, double* dialogDiscount) {
    TCredit* slot = freeCreditSlot(bill);
    if (!slot) return false;
    *slot = a;
    if (a.loyaltyDiscount >= 1) {
        *dialogDiscount += static_cast<double>(a.loyaltyDiscount);
        sendDiscountLine(bill, host, ctx, a, saveDiscount);
    }
    BillLine pay;
    pay.payment = true;
    pay.name = QStringLiteral("신용카드");
    pay.price = pay.amount = a.amount;
    pay.discount = ctx.qz ? a.loyaltyDiscount : 0;
    pay.time = a.dateTime;
    pay.code = QString::number(bill.CardSeq);
    pay.jrKind = QStringLiteral("0");
    pay.cardApproval = a;
    bill.appendRow(pay);
    bill.lMsg = QStringLiteral("신용카드승인");
    return true;
}

QString unbookedNotice(const CardApproval& a) {
    return kTooManyApprovals + QLatin1Char('\r') + QStringLiteral("승인번호 ") +
           a.approvalNo.trimmed() + QStringLiteral(" (") + formatMoney(a.amount) +
           QStringLiteral("원) 은 영수증에 올리지 못하였습니다. 카드사에 승인취소를 요청하십시요.");
}

// The loyalty discounts of one dialog's approvals as one negative payment row.
void appendLoyaltyLine(Bill& bill, double discount) {
    WriteErrLog(QStringLiteral("메인창(로얄티할인)START"));
    BillLine dc;
    dc.payment = true;
    dc.name = QStringLiteral("QZ파트너스로열티할인");
    dc.price = dc.amount = -cutFraction(static_cast<long double>(discount));
    dc.qty = 1;
    dc.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    dc.code = dc.jrKind = QStringLiteral("0");
    bill.appendRow(dc);
    WriteErrLog(QStringLiteral("메인창(로얄티할인)END"));
}

}  // namespace

CardCommandOutcome CardCommand(Bill& bill, SaleHost& host, const CardContext& ctx,
                               const CardDialogOpener& open, const DiscountSaver& saveDiscount) {
    const BillSettings& s = ctx.bill;
    CardCommandOutcome out;
    if (bill.lAccept == 0) return out;
    const std::int64_t typed = moneyRound(bill.lCalc);
    std::int64_t amount = (host.hasRight(QStringLiteral("40015")) && ctx.useCashButton && typed > 0)
                              ? typed
                              : bill.lSend2;
    if (amount > bill.lSend2) amount = bill.lSend2;
    if (!host.checkServer(false)) return out;
    // A bill keeps ten approvals: an eleventh would be charged and stored but
    // left off the bill, so it is never sent.
    if (!freeCreditSlot(bill)) {
        out.result = {CommandResult::Notice, kTooManyApprovals, {}};
        return out;
    }
    WriteErrLog(QStringLiteral("Credit Click : ") + QString::number(bill.CardSeq));
    out.opened = true;
    const CardDialogResult r = open(formatMoney(amount), bill.BillNo, bill.CardSeq,
                                    {freeCreditSlots(bill), HoldsTenders(bill)});

    // A card return goes the return path and is never booked as a tender;
    // but when the same dialog charged a card first, that approval stays on
    // this bill and the return is refused: a return bill would drop it.
    const bool returnAsked = r.modalResult == kMrYes;
    const bool charged = std::any_of(r.approvals.cbegin(), r.approvals.cend(), ChargesCard);
    if (returnAsked && !charged) {
        out.returnPath = true;
        return out;
    }
    if (!returnAsked && r.modalResult != kMrOk && !r.approved) return out;

    WriteErrLog(QStringLiteral("VAN창닫기완료"));
    out.booked = true;
    // The bill keeps the discounts of earlier dialogs: their rows stay on it.
    double discount = 0;
    if (r.cardSeq >= 1) bill.CardSeq = r.cardSeq;
    out.signedOnPad = r.signedOnPad;
    for (int i = 0; i < r.approvals.size(); ++i) {
        const CardApproval& a = r.approvals.at(i);
        if (!bookApproval(bill, host, ctx, a, saveDiscount, &discount)) {
            // The dialog keeps to the free records; should one come back all
            // the same, the charge must not go unnoticed.
            WriteErrLog(QStringLiteral("카드승인 영수증 누락 승인번호:") + a.approvalNo.trimmed());
            host.notice(unbookedNotice(a));
            continue;
        }
        WriteErrLog(QStringLiteral("VAN정보-메인창로딩") + QString::number(i));
    }
    bill.LoyaltyDiscount += discount;
    bill.lCredit = CardTotal(bill);
    if (discount > 0 && s.qzSaleGb == QStringLiteral("0")) {
        appendLoyaltyLine(bill, discount);
    } else if (discount > 0) {
        // The discount is paid as the card company's voucher, so that no
        // other key can take it as cash.
        bill.lCalc = formatMoney(discount);
        LoyaltyVoucher(bill, s);
        out.giftVoucher = true;
    }
    bill.RecalcTotals(s);
    if (!out.giftVoucher) bill.lCalc = QStringLiteral("0");
    if (returnAsked) {
        WriteErrLog(QStringLiteral("카드승인 후 반품 거절"));
        host.notice(kReturnAfterApproval);
    }
    // Written once the command's result was applied: after a save the pole
    // ends on the card total, not on the received amount.
    if (ctx.pole.dspUse) out.poleLines = CardTotalPoleLines(ctx.pole, bill.lCredit);
    if (bill.lSend2 <= 0)
        out.result = {CommandResult::Save, {}, QStringLiteral("판매")};
    else
        out.result = {CommandResult::Changed, {}, {}};
    return out;
}

}  // namespace sale
