/*
 * Hosts the STAR pad session in a small modal dialog where cancel is the one visible button.
 * Showing the form starts the session, and its closed signal ends exec() with the session's code.
 * No session state is mirrored into the controls.
 */
#include "payments/forms/SignPad_Star.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "core/forms/FormUtil.h"

using payments::routes::StarPadSession;

TfmSignPad_Star::TfmSignPad_Star(StarPadSession& session, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("fmSignPad_Star"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(406, 321);
    RbButton2 = PlaceButton(this, QStringLiteral("취 소"), 118, 240, 170, 60);
    BitBtn1 = PlaceButton(this, QStringLiteral("승 인"), 20, 240, 90, 60);
    BitBtn2 = PlaceButton(this, QStringLiteral("서명완료"), 296, 240, 90, 60);
    for (ImageButton* b : {BitBtn1, BitBtn2}) {
        b->setVisible(false);
        b->setEnabled(false);
    }
    connect(RbButton2, &QAbstractButton::clicked, this, [this] {
        // The pad control listens for the key-up of Escape to stop its entry.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent delivers before it returns, so the event can live on the stack and the key-up
        // is handled before the session's own cancel step runs.
        QCoreApplication::sendEvent(this, &up);
        m_session.RbButton2Click();
    });
    connect(&m_session, &StarPadSession::closed, this, [this](int r) { done(r); });
}

void TfmSignPad_Star::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (parentWidget() == nullptr) move(TerminalScreen().center() - rect().center());
    // Runs on each show, after the form has been placed.
    m_session.FormShow();
}

void RegisterStarPadForm() {
    payments::routes::setStarPadRunner([](StarPadSession& s) {
        TfmSignPad_Star f(s);
        return f.exec();
    });
}
