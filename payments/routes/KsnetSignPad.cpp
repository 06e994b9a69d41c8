/*
 * Runs one signature or number entry on the KSNET pad as a chain of short timer steps. FormShow
 * sets up the control, Timer2Timer opens it, Timer1Timer starts the input, and a pad event or
 * button then reads the result and closes the session. NumberMode picks the branch at each step
 * and must be set before the session is shown. modalResult is mrNone while the session is open,
 * and RunKsnetPad waits for it to change.
 */
#include "payments/routes/KsnetSignPad.h"

#include <QEventLoop>

#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "payments/Links.h"
#include "payments/routes/RouteServices.h"

namespace payments::routes {
namespace {

// The control's results are 16-bit.
int short16(int r) {
    // Keeps the low 16 bits with their sign, so 65535 becomes -1. Without it such a failure would
    // pass the r < 0 tests as a positive number.
    return static_cast<std::int16_t>(r);
}

}  // namespace

KsnetPadSession::KsnetPadSession(std::unique_ptr<qplatform::KsnetPadControl> control,
                                 QObject* parent)
    : QObject(parent), m_ks(std::move(control)) {
    for (QTimer* t : {&m_timer1, &m_timer2}) {
        t->setSingleShot(true);
        t->setInterval(500);
    }
    // Timers and pad events change what the form shows: it is told after each.
    auto step = [this](void (KsnetPadSession::*handler)()) {
        // changed is emitted after the handler, even if that handler has just closed the session.
        // A receiver of closed must therefore not delete the session directly.
        return [this, handler] {
            (this->*handler)();
            emit changed();
        };
    };
    connect(&m_timer1, &QTimer::timeout, this, step(&KsnetPadSession::Timer1Timer));
    connect(&m_timer2, &QTimer::timeout, this, step(&KsnetPadSession::Timer2Timer));
    connect(m_ks.get(), &qplatform::KsnetPadControl::OnRecvSignData, this,
            step(&KsnetPadSession::KSRecvSignData));
    connect(m_ks.get(), &qplatform::KsnetPadControl::OnRecvPinData, this,
            step(&KsnetPadSession::KSRecvPinData));
}

// The first result wins; later calls do nothing. Both timers stop so that no pad step starts after
// closing, and modalResult is set before closed is emitted so receivers can read it.
void KsnetPadSession::close(int result) {
    if (modalResult != mrNone) return;
    m_timer1.stop();
    m_timer2.stop();
    modalResult = result;
    emit closed(result);
}

void KsnetPadSession::FormShow() {
    Label1 = QStringLiteral("서명패드/핀패드[S]");
    m_ks->setOption6(2);
    m_ks->setPort(SignPadNO);
    m_ks->setOption9(0);
    // The pad is opened half a second later, after FormShow has returned.
    m_timer2.start();
}

void KsnetPadSession::Timer2Timer() {
    m_timer2.stop();
    if (NumberMode) {
        bitBtn1Visible = false;
        const int r = m_ks->openNumber();
        // Number mode fails only below 0, signature mode on anything but 0. Either failure leaves
        // the session open with BitBtn3 enabled for another try, and m_timer1 is not started.
        if (r < 0) {
            ShowMsgBox(QStringLiteral("핀패드 초기화실패:") + QString::number(r), kMsgNotice);
            bitBtn3Enabled = true;
            return;
        }
    } else {
        bitBtn1Enabled = true;
        const int r = short16(m_ks->openSign());
        if (r != 0) {
            ShowMsgBox(QStringLiteral("싸인패드 초기화실패:") + QString::number(r), kMsgNotice);
            bitBtn3Enabled = true;
            return;
        }
    }
    m_timer1.start();
}

void KsnetPadSession::Timer1Timer() {
    m_timer1.stop();
    if (!NumberMode) {
        const int r =
            short16(m_ks->startSign(QStringLiteral("금액:") + AmountText, QStringLiteral(" "),
                                    QStringLiteral(" "), QStringLiteral("서명해주세요")));
        if (r < 0)
            ShowMsgBox(QStringLiteral("실시간 서명 요청 오류!! : ") + QString::number(r),
                       kMsgNotice);
        // The signature arrives later, through KSRecvSignData or BitBtn1Click.
        return;
    }
    const int r =
        m_ks->startNumber(QStringLiteral("금액:") + AmountText, QStringLiteral("식별ID입력"));
    if (r < 0) {
        ShowMsgBox(QStringLiteral("PinPad 요청 오류!! : ") + QString::number(r), kMsgNotice);
    } else if (!PadNumber.isEmpty()) {
        // Covers a number that is already there when startNumber returns. If KSRecvPinData has
        // closed the session meanwhile, close has no effect.
        Label1 = PadNumber;
        close(mrOk);
    }
}

// On failure the session stays open. The bitmap is written before close, so it has been requested
// by the time the caller sees mrOk.
bool KsnetPadSession::takeSignature(const QString& failureText) {
    QString signature;
    const int r = short16(m_ks->readSign(&signature));
    if (r < 0) {
        ShowMsgBox(failureText + QString::number(r), kMsgNotice);
        return false;
    }
    if (useSignPrint) m_ks->saveSignature(signature, AppPath + QLatin1String(kSignBitmap));
    SignData = signature;
    close(mrOk);
    return true;
}

void KsnetPadSession::KSRecvSignData() {
    if (modalResult == mrNone) takeSignature(QStringLiteral("TimeOut!!"));
}

void KsnetPadSession::KSRecvPinData() {
    if (modalResult != mrNone) return;
    QString number;
    m_ks->readNumber(&number);
    PadNumber = number;
    Label1 = number;
    close(mrOk);
}

void KsnetPadSession::BitBtn1Click() {
    takeSignature(QStringLiteral("전자서명 저장 실패1!!"));
}

void KsnetPadSession::BitBtn2Click() {
    if (NumberMode)
        m_ks->openNumber();
    else
        m_ks->openSign();
    // Runs whatever the control answered, so a failing pad cannot keep the session open.
    close(mrCancel);
}

// Retries the connection with openNumber in both modes, then goes straight to the Timer1Timer step
// without passing through Timer2Timer again.
void KsnetPadSession::BitBtn3Click() {
    const int r = m_ks->openNumber();
    if (r != 0) {
        ShowMsgBox(QStringLiteral("싸인패드 연결실패 : ") + QString::number(r), kMsgNotice);
        return;
    }
    if (!NumberMode) bitBtn1Enabled = true;
    m_timer1.start();
}

void setKsnetPadRunner(KsnetPadRunner runner) {
    routeServices().ksnetPadRunner = std::move(runner);
}

// The check for the installed control is skipped when a factory supplies one. A runner, if set,
// takes over showing the session and calling FormShow.
int RunKsnetPad(KsnetPadSession& session) {
    if (!routeServices().ksnetPadFactory &&
        !PadControlThere(QStringLiteral("KSNetDSRTAtx"),
                         QStringLiteral("KSNET 서명패드 모듈이 없습니다.")))
        return mrCancel;
    if (routeServices().ksnetPadRunner) return routeServices().ksnetPadRunner(session);
    QEventLoop loop;
    QObject::connect(&session, &KsnetPadSession::closed, &loop, [&loop] { loop.quit(); });
    session.FormShow();
    // If FormShow has already closed the session, quit came before exec and would be lost, leaving
    // the loop waiting forever.
    if (session.modalResult == mrNone) loop.exec();
    return session.modalResult;
}

void setKsnetPadFactory(KsnetPadFactory factory) {
    routeServices().ksnetPadFactory = std::move(factory);
}

std::unique_ptr<qplatform::KsnetPadControl> MakeKsnetPadControl() {
    if (routeServices().ksnetPadFactory) return routeServices().ksnetPadFactory();
    return std::make_unique<qplatform::KsnetPadStandIn>();
}

}  // namespace payments::routes
