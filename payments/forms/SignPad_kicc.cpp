/*
 * Presents the KICC pad session as a modal dialog and feeds it both button clicks and keyboard
 * input. Each of these runs a session method and then refresh(), which copies the session's state
 * into the controls. The closed signal ends exec() with the session's code.
 */
#include "payments/forms/SignPad_kicc.h"

#include <QKeyEvent>
#include <QLabel>

#include "core/forms/FormUtil.h"

using payments::routes::KiccPadSession;

TfmSignPad_kicc::TfmSignPad_kicc(KiccPadSession& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("fmSignPad_kicc"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(580, 430);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    Label1 = PlaceLabel(this, QStringLiteral("신용카드를 읽혀 주십시요."), 20, 20, 540, 40);
    Label2 = PlaceLabel(this, QStringLiteral("한국정보통신주식회사 V.2"), 20, 70, 540, 30);
    Label3 = PlaceLabel(this, QString(), 20, 110, 540, 60);
    Label4 = PlaceLabel(this, QStringLiteral("ACK외의 긴영어가 나와야 정상"), 20, 180, 540, 30);
    BitBtn1 = PlaceButton(this, session.bitBtn1Caption, 20, 340, 170, 60);
    BitBtn2 = PlaceButton(this, QStringLiteral("초기화"), 205, 340, 170, 60);
    RbButton2 = PlaceButton(this, QStringLiteral("취 소"), 390, 340, 170, 60);
    // Builds a click slot that runs the given session method first and refreshes second, so the
    // controls show the state after the step.
    auto step = [this](void (KiccPadSession::*handler)()) {
        return [this, handler] {
            (m_session.*handler)();
            refresh();
        };
    };
    connect(BitBtn1, &QAbstractButton::clicked, this, step(&KiccPadSession::BitBtn1Click));
    connect(BitBtn2, &QAbstractButton::clicked, this, step(&KiccPadSession::BitBtn2Click));
    connect(RbButton2, &QAbstractButton::clicked, this, step(&KiccPadSession::RbButton2Click));
    connect(&m_session, &KiccPadSession::changed, this, &TfmSignPad_kicc::refresh);
    // Using this as the context object drops the connection with the form, which matters because
    // the session lives on and meets a new form at the next transaction.
    connect(&m_session, &KiccPadSession::closed, this, [this](int r) { done(r); });
    refresh();
}

void TfmSignPad_kicc::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (parentWidget() == nullptr) move(TerminalScreen().center() - rect().center());
    m_session.FormShow();
    refresh();
}

// Key preview: a keyboard reader's characters go to SwipeText.
void TfmSignPad_kicc::keyPressEvent(QKeyEvent* e) {
    // Both Enter keys go to the session as key codes and do not reach QDialog, which could
    // otherwise press a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        m_session.FormKeyDown(e->key());
    } else if (!e->text().isEmpty()) {
        // One key event may carry several characters; each is passed on singly and in order.
        // Control characters count as text here too.
        for (const QChar c : e->text()) m_session.FormKeyPress(c);
    } else {
        // Keys without text, such as the arrows, keep their normal dialog handling. The session
        // has not changed, so no refresh is needed.
        QDialog::keyPressEvent(e);
        return;
    }
    refresh();
}

void TfmSignPad_kicc::refresh() {
    Label1->setVisible(m_session.label1Visible);
    Label3->setText(m_session.Label3);
    // The caption is re-read as well as the enabled flag, since the session may change what this
    // button offers.
    BitBtn1->setText(m_session.bitBtn1Caption);
    BitBtn1->setEnabled(m_session.bitBtn1Enabled);
}

void RegisterKiccPadForm() {
    payments::routes::setKiccPadRunner([](KiccPadSession& s) {
        TfmSignPad_kicc f(s);
        return f.exec();
    });
}
