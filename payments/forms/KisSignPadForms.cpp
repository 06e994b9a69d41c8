/*
 * Puts a window around a signature pad session: clicks go to the session, and its label text,
 * button state and closing signal drive the window. RegisterKisPadForms() installs the function
 * that picks a form for a session, runs it modally and returns its result. The session is held by
 * reference and must outlive the form.
 */
#include "payments/forms/KisSignPadForms.h"

#include <QLabel>

#include "core/forms/FormUtil.h"

using payments::routes::KisPadSession;
using payments::routes::KisSignPadSession;

TfmKisSignPadFrame::TfmKisSignPadFrame(KisPadSession& session, bool hints, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(session.formName());
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(580, 430);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    auto* background = PlaceLabel(this, QString(), 0, 0, 580, 430);
    background->setPixmap(LoadPicture(QStringLiteral("MS02B.jpg")));
    background->setScaledContents(true);
    Label1 = PlaceLabel(this, session.Label1, 20, 20, 540, 40);
    if (hints) {
        auto* hint1 =
            PlaceLabel(this, QStringLiteral("서명패드에 서명이 지워진 후에 승인버튼을 누르십시요."),
                       20, 240, 540, 30);
        auto* hint2 =
            PlaceLabel(this, QStringLiteral("[손님이 서명을 완료후 약1초]"), 20, 270, 540, 30);
        for (QLabel* l : {hint1, hint2}) l->setStyleSheet(QStringLiteral("color: red;"));
    }
    RbButton1 = PlaceButton(this, QStringLiteral("승 인"), 20, 340, 170, 60);
    BitBtn1 = PlaceButton(this, QStringLiteral("승  인"), 205, 340, 170, 60);
    RbButton2 = PlaceButton(this, QStringLiteral("취 소"), 390, 340, 170, 60);
    // Both approve buttons share this action; the refresh shows at once whatever the click changed
    // in the session.
    auto approve = [this] {
        m_session.ApproveClick();
        refresh();
    };
    connect(RbButton1, &QAbstractButton::clicked, this, approve);
    connect(BitBtn1, &QAbstractButton::clicked, this, approve);
    // Cancelling does not close the window itself; that happens when the session emits closed with
    // the result code.
    connect(RbButton2, &QAbstractButton::clicked, this, [this] { m_session.CancelClick(); });
    connect(&m_session, &KisPadSession::changed, this, &TfmKisSignPadFrame::refresh);
    connect(&m_session, &KisPadSession::closed, this, [this](int r) { done(r); });
    refresh();
}

void TfmKisSignPadFrame::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only a form without a parent is centred by hand: on a 1920 x 1080 screen, (959, 539) minus
    // (289, 214) puts it at (670, 325).
    if (parentWidget() == nullptr) move(TerminalScreen().center() - rect().center());
    m_session.FormShow();
    refresh();
}

void TfmKisSignPadFrame::refresh() {
    Label1->setText(m_session.Label1);
    RbButton1->setEnabled(m_session.approveEnabled);
    BitBtn1->setEnabled(m_session.approveEnabled);
}

void RegisterKisPadForms() {
    payments::routes::setKisPadRunner([](KisPadSession& s) {
        // A session of another type gives null and gets the plain form, so this test must precede
        // isMs3(). The last case is the one shown without the red hints.
        auto* k = qobject_cast<KisSignPadSession*>(&s);
        if (!k) {
            TfmSignPad f(s, true);
            return f.exec();
        }
        if (k->isMs3()) {
            TfmSignPad_Sign10 f(s, true);
            return f.exec();
        }
        TfmSignPad_SignDS1 f(s, false);
        return f.exec();
    });
}
