/*
 * Presents the KSNET pad session as a modal dialog that keeps no payment state of its own. A click
 * runs a session handler and then refresh(), which copies the session's text and button flags into
 * the controls. The session's closed signal supplies the code that exec() returns to the runner.
 */
#include "payments/forms/SignPad_KS_S.h"

#include <QLabel>

#include "core/forms/FormUtil.h"

using payments::routes::KsnetPadSession;

TfmSignPad_KS_S::TfmSignPad_KS_S(KsnetPadSession& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("fmSignPad_KS_S"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(580, 430);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    Image1 = PlaceLabel(this, QString(), 0, 0, 580, 430);
    Image1->setPixmap(LoadPicture(QStringLiteral("MS02B.jpg")));
    Image1->setScaledContents(true);
    Label1 = PlaceLabel(this, session.Label1, 20, 20, 540, 60);
    BitBtn1 = PlaceButton(this, QStringLiteral("서명완료"), 20, 340, 170, 60);
    BitBtn2 = PlaceButton(this, QStringLiteral("취 소"), 205, 340, 170, 60);
    BitBtn3 = PlaceButton(this, QStringLiteral("연결확인"), 390, 340, 170, 60);
    // Turns a session method into a click slot. The member pointer is captured by value because
    // step itself is gone once the constructor returns.
    auto step = [this](void (KsnetPadSession::*handler)()) {
        return [this, handler] {
            (m_session.*handler)();
            refresh();
        };
    };
    connect(BitBtn1, &QAbstractButton::clicked, this, step(&KsnetPadSession::BitBtn1Click));
    connect(BitBtn2, &QAbstractButton::clicked, this, step(&KsnetPadSession::BitBtn2Click));
    connect(BitBtn3, &QAbstractButton::clicked, this, step(&KsnetPadSession::BitBtn3Click));
    connect(&m_session, &KsnetPadSession::changed, this, &TfmSignPad_KS_S::refresh);
    // If a handler emits closed, done() runs inside the click and the slot still calls refresh()
    // afterwards. That works because the form lives until exec() has returned in the runner.
    connect(&m_session, &KsnetPadSession::closed, this, [this](int r) { done(r); });
    refresh();
}

void TfmSignPad_KS_S::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (parentWidget() == nullptr) move(TerminalScreen().center() - rect().center());
    m_session.FormShow();
    refresh();
}

// BitBtn2 is left out on purpose of state: no session flag governs it, so cancel keeps its initial
// state.
void TfmSignPad_KS_S::refresh() {
    Label1->setText(m_session.Label1);
    BitBtn1->setEnabled(m_session.bitBtn1Enabled);
    BitBtn1->setVisible(m_session.bitBtn1Visible);
    BitBtn3->setEnabled(m_session.bitBtn3Enabled);
}

void RegisterKsnetPadForm() {
    payments::routes::setKsnetPadRunner([](KsnetPadSession& s) {
        TfmSignPad_KS_S f(s);
        return f.exec();
    });
}
