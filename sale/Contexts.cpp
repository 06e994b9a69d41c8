/*
 * Builds the settings objects of the sale units from the session globals at the moment of the
 * call. The bill and pole settings are built once here and reused inside the entry and card
 * contexts. Nearly everything is a copy, so a context kept for later does not follow a changed
 * global.
 */
#include "sale/Contexts.h"

#include "core/session/Globals.h"
#include "core/session/Rights.h"

namespace sale {

BillSettings currentBillSettings() {
    BillSettings s;
    // An unset mode counts as "0", the value the card command compares with when it books a
    // discount as a negative row.
    s.qzSaleGb = QZSALEGB.isEmpty() ? QStringLiteral("0") : QZSALEGB;
    s.noGiftRepay = noGiftRepay;
    s.cashRate = CashRate;
    s.cardRate = CardRate;
    return s;
}

PoleSettings currentPoleSettings() {
    return {DspUse, DspType, DspLen, useHangulDsp};
}

EntryContext currentEntryContext() {
    EntryContext ctx;
    ctx.posNo = PosNo;
    // A pointer, unlike the copies in the card and save contexts: a date renewed through it
    // reaches the global itself.
    ctx.saleDate = &SaleDate;
    ctx.bill = currentBillSettings();
    ctx.pole = currentPoleSettings();
    ctx.mayReturn = HasScreenRight(QStringLiteral("40011"));
    return ctx;
}

CardContext currentCardContext() {
    CardContext ctx;
    ctx.bill = currentBillSettings();
    ctx.useCashButton = useCashButton;
    ctx.qz = QZ;
    ctx.saleDate = SaleDate;
    ctx.pole = currentPoleSettings();
    return ctx;
}

SaveContext currentSaveContext(bool signedOnPad) {
    SaveContext ctx;
    ctx.compCode = CompCode;
    ctx.gmzno = gmzno;
    ctx.posNo = PosNo;
    ctx.saleDate = SaleDate;
    ctx.loginId = LoginID;
    ctx.siteWhere = SiteWhere;
    ctx.alertPhoneNo = AlertPhoneNo;
    ctx.vatGB = vatGB;
    ctx.cashRate = CashRate;
    ctx.cardRate = CardRate;
    ctx.signedOnPad = signedOnPad;
    return ctx;
}

ReceiptSettings currentReceiptSettings(bool signedOnPad) {
    ReceiptSettings s;
    s.recPrnType = RecPrnType;
    s.optRecType = optRecType;
    // Widths of 22 or less, including an unset 0, fall back to 42 columns; 23 is the narrowest one
    // accepted.
    s.recColCnt = RecColCnt > 22 ? RecColCnt : 42;
    s.recBotCnt = RecBotCnt;
    // A configured cut command wins; only an empty one is derived from the printer type.
    s.cutCommand = CutCommand.isEmpty() ? CutCommandFor(RecPrnType) : CutCommand.toLatin1();
    s.gmzName = GmzName;
    s.regno = regno;
    s.boss = Boss;
    s.tel = Tel;
    s.addr1 = Addr1;
    s.addr2 = Addr2;
    s.recMsg = RECMSG;
    s.vatGB = vatGB;
    s.qz = QZ;
    s.loginName = LoginName;
    s.signPadNo = SignPadNO;
    s.signPadUse = SignPadUse;
    s.useSignPrint = useSignPrint;
    s.creditPrn1 = CreditPrn1;
    s.creditPrn2ST = CreditPrn2ST;
    s.signedOnPad = signedOnPad;
    s.now = QDateTime::currentDateTime();
    return s;
}

}  // namespace sale
