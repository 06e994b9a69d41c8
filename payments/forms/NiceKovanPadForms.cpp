/*
 * Shows a pad session as a frameless dialog and leaves the pad work to that session. Clicks and
 * the show event call into the session, its changed signal copies state back into the controls,
 * and its closed signal ends exec() with the session's code. The form only borrows the session by
 * reference, so the session must outlive it.
 */
#include "payments/forms/NiceKovanPadForms.h"

#include <QLabel>

#include "core/forms/FormUtil.h"

using payments::routes::KovanPadSession;
using payments::routes::VanPadSession;

TfmVanSignPadFrame::TfmVanSignPadFrame(VanPadSession& session, const QString& name, QWidget* parent)
    : QDialog(parent), m_session(session) {
    setObjectName(name);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(580, 430);
    QFont f = ProgramFont(QStringLiteral("굴림체"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    auto* background = PlaceLabel(this, QString(), 0, 0, 580, 430);
    background->setPixmap(LoadPicture(QStringLiteral("MS02B.jpg")));
    background->setScaledContents(true);
    Label1 = PlaceLabel(this, QStringLiteral("서명패드/핀패드"), 20, 20, 540, 40);
    lMsg = PlaceLabel(this, QString(), 20, 80, 540, 40);
    BitBtn1 = PlaceButton(this, QStringLiteral("서명완료"), 110, 340, 170, 60);
    BitBtn2 = PlaceButton(this, QStringLiteral("취 소"), 300, 340, 170, 60);
    // The handler runs before refresh(), so the button shows the state the click has just
    // produced.
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] {
        m_session.BitBtn1Click();
        refresh();
    });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { m_session.BitBtn2Click(); });
    connect(&m_session, &VanPadSession::changed, this, &TfmVanSignPadFrame::refresh);
    connect(&m_session, &VanPadSession::closed, this, [this](int r) { done(r); });
    refresh();
}

void TfmVanSignPadFrame::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only a parentless form places itself. On a 1024 by 768 screen at the origin the centres are
    // (511,383) and (289,214), which puts the top left corner at (222,169).
    if (parentWidget() == nullptr) move(TerminalScreen().center() - rect().center());
    m_session.FormShow();
    refresh();
}

void TfmVanSignPadFrame::refresh() {
    lMsg->setText(m_session.lMsg);
    BitBtn1->setEnabled(m_session.bitBtn1Enabled);
}

TfmSignPad_NCvan::TfmSignPad_NCvan(VanPadSession& s, QWidget* parent)
    : TfmVanSignPadFrame(s, QStringLiteral("fmSignPad_NCvan"), parent) {
    RbButton1 = PlaceButton(this, QStringLiteral("승 인"), 20, 260, 170, 60);
    RbButton1->setEnabled(false);
}

void RegisterNiceKovanPadForms() {
    payments::routes::setVanPadRunner([](VanPadSession& s) {
        if (qobject_cast<payments::routes::NcvanPadSession*>(&s)) {
            TfmSignPad_NCvan f(s);
            return f.exec();
        }
        if (qobject_cast<KovanPadSession*>(&s)) {
            TfmSignPad_Kovan f(s);
            return f.exec();
        }
        // Fallback for whatever session failed both casts: a new session type needs its own test
        // above, or it gets the NICE form.
        TfmSignPad_Nice f(s);
        return f.exec();
    });
}
