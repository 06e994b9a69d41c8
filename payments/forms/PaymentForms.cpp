/*
 * Connects the sale and payment code to the concrete dialogs through registered callbacks, so
 * those callers need not name a form class. Each opener builds its dialog on the stack, copies the
 * sale's values in, blocks in exec() and copies the outcome into a plain result before the dialog
 * is destroyed. RegisterPaymentForms installs the openers, the pad runners and the probes, and has
 * to run before a payment is started.
 */
#include "payments/forms/PaymentForms.h"

#include <QApplication>
#include <QLineEdit>
#include <QSerialPort>

#include "core/devices/DataModule.h"
#include "core/forms/FormRegistry.h"
#include "core/forms/Splash.h"
#include "core/session/Globals.h"
#include "payments/CardApproval.h"
#include "payments/PadKeypad.h"
#include "payments/VanRecord.h"
#include "payments/forms/CashRecp3.h"
#include "payments/forms/CheckCash.h"
#include "payments/forms/Credit2.h"
#include "payments/forms/Gift.h"
#include "payments/forms/KisSignPadForms.h"
#include "payments/forms/NiceKovanPadForms.h"
#include "payments/forms/QZDown.h"
#include "payments/forms/SignPad_KS_S.h"
#include "payments/forms/SignPad_Star.h"
#include "payments/forms/SignPad_kicc.h"
#include "sale/CardCommand.h"
#include "sale/CashReceiptCommand.h"
#include "sale/GiftTender.h"

namespace {

sale::CardDialogResult openCard(const QString& amount, const QString& billNo, int cardSeq,
                                const sale::CardDialogLimits& limits) {
    TfmCredit2 f(QApplication::activeWindow());
    // The global points at a stack object, so it is valid only while this dialog is open and is
    // cleared before the return.
    fmCredit2 = &f;
    f.Edit2->setText(amount);
    f.Edit2->setEnabled(false);
    f.BillNo = billNo;
    f.CardSeq = cardSeq;
    f.st.freeSlots = limits.freeSlots;
    f.st.returnRefused = limits.returnRefused;
    sale::CardDialogResult r;
    // The limits and sequence must be set before exec(), and the results are read only after it.
    // CardSeq goes both ways: the caller gets back whatever value the dialog left in it.
    r.modalResult = f.exec();
    r.approved = f.Approved == 1;
    r.cardSeq = f.CardSeq;
    r.signedOnPad = f.Signed == 1;
    r.approvals = f.st.approvals;
    fmCredit2 = nullptr;
    return r;
}

// Follows the same steps as openCard, with fmCashRecp3 as the pointer that must not outlive the
// dialog.
sale::CashDialogResult openCash(const QString& amount, const QString& billNo, int cashSeq) {
    TfmCashRecp3 f(QApplication::activeWindow());
    fmCashRecp3 = &f;
    f.Edit2->setText(amount);
    f.Edit2->setEnabled(false);
    f.BillNo = billNo;
    f.CashSeq = cashSeq;
    f.Tag = 1;
    sale::CashDialogResult r;
    r.modalResult = f.exec();
    r.cashSeq = f.CashSeq;
    r.receipts = f.st.receipts;
    fmCashRecp3 = nullptr;
    return r;
}

sale::GiftDialogResult openGift(const QVector<sale::TGiftCode>& catalogue, std::int64_t due,
                                const QString& billNo, int giftSeq) {
    TfmGift f(catalogue, QApplication::activeWindow());
    f.DueAmount = due;
    f.BillNo = billNo;
    f.GiftSeq = giftSeq;
    f.useGiftRepay = useGiftRepay;
    f.SaleDate = SaleDate;
    // The modal code is dropped here; the outcome comes from the form's own result(), read while
    // the form still exists.
    f.exec();
    return f.result();
}

}  // namespace

void RegisterPaymentForms() {
    sale::setCardDialogOpener(&openCard);
    sale::setCashDialogOpener(&openCash);
    sale::setGiftDialogOpener(&openGift);
    sale::setPadKeypadReader(&payments::ReadPadKeypad);
    payments::setApprovalSplash(&ShowWaitSplash);
    RegisterKsnetPadForm();
    RegisterKisPadForms();
    RegisterKiccPadForm();
    RegisterStarPadForm();
    RegisterNiceKovanPadForms();
    // DM is looked up at each probe, not at registration, so the data module may be created later.
    // A null module or null port answers false.
    payments::setBillCommOpenProbe([] { return DM && DM->billComm && DM->billComm->isOpen(); });
    RegisterFormOpener(QStringLiteral("TfmCheckCash"), [](QWidget* owner) {
        TfmCheckCash f(owner);
        f.exec();
    });
    RegisterFormOpener(QStringLiteral("TfmQZDown"), [](QWidget* owner) {
        TfmQZDown f(owner);
        f.exec();
    });
}
