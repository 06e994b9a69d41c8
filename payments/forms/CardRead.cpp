/*
 * Two frameless card dialogs built in code, one to cancel a recorded approval and one to take a
 * card for a search. Typed keys and the card router both fill st.SwipeText, and Enter or
 * pressEnter() then hands st to a function of payments/CardCancel. That function leaves its text
 * in st.lMsg, which the dialog copies to its label before it closes or waits for the next step.
 * Each dialog registers with the router when it is shown and withdraws in its destructor.
 */
#include "payments/forms/CardRead.h"

#include <QKeyEvent>
#include <QLabel>

#include "core/CardNumber.h"
#include "core/MsgBox.h"
#include "core/forms/FormUtil.h"
#include "core/forms/TestMark.h"
#include "core/session/Globals.h"
#include "payments/CardCancel.h"

TfmCardRead* fmCardRead = nullptr;
TfmCardRead2* fmCardRead2 = nullptr;

namespace {

// Frame shared by both dialogs. StrongFocus lets the dialog itself hold the keyboard, which the
// key handling in eventFilter depends on. The background is placed first so that the widgets
// created later lie on top of it.
void setupFrame(QDialog* d, const QString& name) {
    d->setObjectName(name);
    d->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    d->setFixedSize(480, 320);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    d->setFont(f);
    d->setFocusPolicy(Qt::StrongFocus);
    auto* background = PlaceLabel(d, QString(), 0, 0, 480, 320);
    background->setPixmap(LoadPicture(QStringLiteral("MS02B.jpg")));
    background->setScaledContents(true);
    TheCardRouter().clearReaderText();
}

}  // namespace

TfmCardRead::TfmCardRead(QWidget* parent) : QDialog(parent) {
    setupFrame(this, QStringLiteral("fmCardRead"));
    lHint = PlaceLabel(this, QString(), 20, 20, 440, 90);
    lHint->setWordWrap(true);
    lMsg = PlaceLabel(this, st.lMsg, 20, 120, 440, 44);
    lMsg->setWordWrap(true);
    lMsg->setVisible(useCardCancel);
    // A QLabel has no clicked signal, so eventFilter catches the mouse press on the message.
    lMsg->installEventFilter(this);
    // Stays hidden until the message is pressed or a card read answers ShowCancelButton.
    BitBtn1 = PlaceButton(this, QStringLiteral("승인취소"), 20, 200, 140, 60);
    BitBtn1->hide();
    SpeedButton3 = PlaceButton(this, QStringLiteral("단순취소"), 170, 200, 140, 60);
    SpeedButton2 = PlaceButton(this, QStringLiteral("닫기"), 320, 200, 140, 60);
    SpeedButton1 = PlaceButton(this, QString(), -100, -100, 10, 10);
    SpeedButton1->hide();
    connect(BitBtn1, &QAbstractButton::clicked, this, &TfmCardRead::BitBtn1Click);
    connect(SpeedButton3, &QAbstractButton::clicked, this, &TfmCardRead::SpeedButton3Click);
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { done(payments::mrCancel); });
    installEventFilter(this);
}

// Both pointers are compared first, because by now another dialog may have taken the router or the
// global.
TfmCardRead::~TfmCardRead() {
    if (TheCardRouter().activeForm() == this) TheCardRouter().setActiveForm(nullptr);
    if (fmCardRead == this) fmCardRead = nullptr;
}

// The opener must have filled st and lHint before the dialog is shown. CancelDialogOpened gets st
// before CancelNeedsCardRead is asked about it, and the router learns of the dialog only after
// that.
void TfmCardRead::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The opener writes the summary with CR between its lines.
    lHint->setText(QString(lHint->text()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    payments::CancelDialogOpened(st);
    // An approval that needs the card shows its message even when useCardCancel left the label
    // hidden.
    if (payments::CancelNeedsCardRead(st)) {
        lMsg->setText(st.lMsg);
        lMsg->show();
    }
    TheCardRouter().setActiveForm(this);
    setFocus();
    MarkTestMode(this);
}

// Key presses on the dialog itself all end here, so QDialog's own handling of Enter and Escape
// does not run.
bool TfmCardRead::eventFilter(QObject* o, QEvent* e) {
    if (o == lMsg && e->type() == QEvent::MouseButtonPress) {
        // A cancel without a card read sends an empty track; a masked
        // approval has no number to check it against.
        if (payments::CancelNeedsCardRead(st)) {
            lMsg->setText(payments::kMaskedCardAsk);
            return true;
        }
        BitBtn1->show();
        return true;
    }
    if (o == this && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            FormKeyDown();
            return true;
        }
        // Keys without text, such as Shift, add nothing to the swipe.
        if (!k->text().isEmpty() && k->text() != QStringLiteral("\r")) st.SwipeText += k->text();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Shared end of a typed and a routed read. ShowCancelButton only reveals the button, so the cancel
// still waits for a press, while CloseOk closes at once. With another result the dialog stays open
// and shows the message.
void TfmCardRead::FormKeyDown() {
    const payments::CancelReadResult r = payments::CancelCardRead(st);
    lMsg->setText(st.lMsg);
    if (r == payments::CancelReadResult::ShowCancelButton) BitBtn1->show();
    if (r == payments::CancelReadResult::CloseOk) done(payments::mrOk);
}

int TfmCardRead::CancelApproval() {
    return payments::CancelApproval(st);
}

// Both buttons are disabled before the cancel starts, so it can be neither started twice nor left
// through the close button. Only a result above 0 is a success. After a failure the close button
// comes back but BitBtn1 stays disabled, so this dialog sends no second cancel.
void TfmCardRead::BitBtn1Click() {
    BitBtn1->setEnabled(false);
    SpeedButton2->setEnabled(false);
    int result = -1;
    try {
        result = CancelApproval();
    } catch (...) {
        result = -1;  // an exception counts as a failed cancel
    }
    lMsg->setText(st.lMsg);
    // The cancel may have loaded a stand-in the start did not find.
    MarkTestMode(this);
    if (result > 0) {
        done(payments::mrOk);
        return;
    }
    SpeedButton2->setEnabled(true);
}

// Closes with mrYes, which the opener can tell from the mrOk of a cancel made through
// CancelApproval. If the question is not confirmed the dialog stays open.
void TfmCardRead::SpeedButton3Click() {
    if (ShowMsgBox(QStringLiteral("단순취소 하시곘습니까?") + QLatin1Char('\r') +
                       QStringLiteral("실제 신용취소는 되지않고 처리됩니다."),
                   kMsgQuestion) == QStringLiteral("mrOK"))
        done(payments::mrYes);
}

// Tells the enabled state, not the visibility: true while the button is still hidden, false once
// it has been pressed.
bool TfmCardRead::approveEnabled() const {
    return BitBtn1->isEnabled();
}

TfmCardRead2::TfmCardRead2(QWidget* parent) : QDialog(parent) {
    setupFrame(this, QStringLiteral("fmCardRead2"));
    lHint = PlaceLabel(this, QString(), 20, 20, 440, 60);
    Label1 = PlaceLabel(this, QString(), 20, 90, 440, 30);
    lMsg = PlaceLabel(this, st.lMsg, 20, 130, 440, 40);
    lMsg->setVisible(useCardCancel);
    SpeedButton2 = PlaceButton(this, QStringLiteral("닫기"), 320, 200, 140, 60);
    SpeedButton1 = PlaceButton(this, QString(), -100, -100, 10, 10);
    SpeedButton1->hide();
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { done(payments::mrCancel); });
    installEventFilter(this);
}

TfmCardRead2::~TfmCardRead2() {
    if (TheCardRouter().activeForm() == this) TheCardRouter().setActiveForm(nullptr);
    if (fmCardRead2 == this) fmCardRead2 = nullptr;
}

void TfmCardRead2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    TheCardRouter().setActiveForm(this);
    setFocus();
    MarkTestMode(this);
}

bool TfmCardRead2::eventFilter(QObject* o, QEvent* e) {
    if (o == this && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            FormKeyDown();
            return true;
        }
        // The full text is kept in st alone; the label gets the masked form after each key.
        st.SwipeText += k->text();
        Label1->setText(MaskCardNo(st.SwipeText));
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// One Enter ends the dialog with mrOk whatever was read, so the opener has to look in st for the
// outcome.
void TfmCardRead2::FormKeyDown() {
    payments::SearchCardRead(st);
    lMsg->setText(st.lMsg);
    done(payments::mrOk);
}
