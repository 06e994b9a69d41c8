/*
 * Drives the KICC pad control through one transaction at a time, as a form without a window.
 * FormShow starts Timer1, which prepares the run; Timer2 then presses the button. The first press
 * takes the signature, if one is needed, and the next sends the request; both happen in
 * BitBtn1Click, and the button's caption is the state that tells them apart. close sets the result
 * and ends the event loop in which RunKiccPad waits. One session is shared by all transactions, so
 * its fields must be set before each run.
 */
#include "payments/routes/KiccSignPad.h"

#include <QEventLoop>

#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "payments/Links.h"
#include "payments/routes/RouteServices.h"

namespace payments::routes {
namespace {

// Handed out by reference so that KiccPad can fill it and ResetKiccPad empty it. A reference
// obtained from KiccPad is dead after a reset; the next call builds a new session.
std::unique_ptr<KiccPadSession>& instance() {
    static std::unique_ptr<KiccPadSession> s;
    return s;
}

constexpr int kSpeed = 38400;
constexpr int kCardPort = 15700;
constexpr int kCashPort = 15600;

}  // namespace

KiccPadSession::KiccPadSession(std::unique_ptr<qplatform::KiccPadControl> control, QObject* parent)
    : QObject(parent), m_kicc(std::move(control)) {
    for (QTimer* t : {&m_timer1, &m_timer2, &m_timer3}) t->setSingleShot(true);
    m_timer1.setInterval(500);
    m_timer2.setInterval(500);
    m_timer3.setInterval(1000);
    // Wraps a timer handler so that changed is emitted after it, once the new captions and labels
    // are in place.
    auto step = [this](void (KiccPadSession::*handler)()) {
        return [this, handler] {
            (this->*handler)();
            emit changed();
        };
    };
    connect(&m_timer1, &QTimer::timeout, this, step(&KiccPadSession::Timer1Timer));
    connect(&m_timer2, &QTimer::timeout, this, step(&KiccPadSession::Timer2Timer));
    connect(&m_timer3, &QTimer::timeout, this, step(&KiccPadSession::Timer3Timer));
    connect(m_kicc.get(), &qplatform::KiccPadControl::OnRcvPinData, this,
            [this](const QString& f, const QString& d, int n) {
                KiccRcvPinData(f, d, n);
                emit changed();
            });
    connect(m_kicc.get(), &qplatform::KiccPadControl::OnMessage, this, [this](const QString& m) {
        KiccMessage(m);
        emit changed();
    });
    // The port is opened a second later from the event loop, not during construction.
    m_timer3.start();
}

KiccPadSession::~KiccPadSession() {
    if (SignPadUse) m_kicc->setOpen(false);
}

void KiccPadSession::openPad() {
    // An opening by hand replaces the delayed one, so the port is not opened twice.
    m_timer3.stop();
    if (SignPadNO <= 0) return;
    // If Timer2 is already counting, Qt restarts it with the new interval, which holds back the
    // automatic press while the port opens. Timer1Timer sets 500 again for the next run.
    m_timer2.setInterval(2000);
    m_kicc->setOpen(false);
    m_kicc->setPort(SignPadNO);
    m_kicc->setSpeed(kSpeed);
    m_kicc->setOpen(true);
    // The pad needs a moment after the port opens before it takes a reset.
    QTimer::singleShot(500, this, [this] { m_kicc->resetPad(); });
}

void KiccPadSession::Timer3Timer() {
    openPad();
}

void KiccPadSession::BitBtn2Click() {
    openPad();
}

void KiccPadSession::FormShow() {
    m_shown = true;
    // Must be mrNone again, or BitBtn1Click and close would do nothing in this run.
    modalResult = mrNone;
    bitBtn1Enabled = false;
    bitBtn1Caption = QStringLiteral("싸인받기");
    m_timer1.start();
}

void KiccPadSession::Timer1Timer() {
    m_timer1.stop();
    if (NumberMode) {
        m_kicc->startNumber();
        return;
    }
    // The caption set here decides what the first press does. With Tag 0, port 3 and an amount of
    // 50000 it stays on the signature; with amount 0 it becomes the approval caption and the
    // request is sent at once.
    if (Tag == 2) {
        bitBtn1Caption = QStringLiteral("현금영수증");
        label1Visible = false;
    } else if (SignPadNO <= 0 || SignAmount <= 0) {
        bitBtn1Caption = Tag == 1 ? QStringLiteral("취소") : QStringLiteral("승인");
    }
    m_timer2.setInterval(500);
    if (Tag > 1 || !SignPadUse) SwipeText.clear();
    if (Tag == 2) {
        m_kicc->setKiccIP(CashVanIP);
        m_kicc->setKiccPort(kCashPort);
    } else {
        m_kicc->setKiccIP(VanIP);
        m_kicc->setKiccPort(kCardPort);
    }
    m_timer2.start();
}

void KiccPadSession::Timer2Timer() {
    m_timer2.stop();
    bitBtn1Enabled = true;
    BitBtn1Click();
}

void KiccPadSession::BitBtn1Click() {
    // Timer2, the pad and the Enter key all end up here; once a result is set, a late press must
    // not send the request again.
    if (!m_shown || modalResult != mrNone) return;
    bitBtn1Enabled = false;
    // The caption is compared as text, so rewording it here, in FormShow or in Timer1Timer alone
    // would break the flow.
    if (bitBtn1Caption == QStringLiteral("싸인받기")) {
        m_kicc->setAmount(static_cast<int>(SignAmount));
        m_kicc->setReqData(ExchangeText);
        m_kicc->setSignKind(2);
        m_kicc->setSeed(KiccSeed());
        int r = m_kicc->takeSignature();
        if (r <= 0) r = m_kicc->takeSignatureAgain();
        if (r <= 0) {
            ShowMsgBox(QStringLiteral("싸인패드를 확인하세요."), kMsgNotice);
            Label3 = QStringLiteral("초기화 시도중 초기화 후 싸인을 다시시도하십시요.");
            // The caption is unchanged, so after the pad has been reopened the next press asks for
            // the signature again.
            openPad();
            return;
        }
        if (useSignPrint) m_kicc->saveSignature(AppPath + QLatin1String(kSignBitmap));
        // The next press sends. It comes from the pad's "A7" or, for a cancel, from Enter.
        bitBtn1Caption = Tag != 0 ? QStringLiteral("취소") : QStringLiteral("승인");
        return;
    }
    int r = 0;
    if (Tag > 1) {
        m_kicc->setReqData(ExchangeText);
        r = m_kicc->sendCash();
    } else {
        // After a signature the control already holds the request.
        if (!SignPadUse || SignAmount == 0) m_kicc->setReqData(ExchangeText);
        r = m_kicc->sendCard();
    }
    // Taken over after a failed send too, so from here on ExchangeText no longer holds the
    // request.
    ExchangeText = m_kicc->replyData();
    close(r > 0 ? mrOk : mrCancel);
}

void KiccPadSession::KiccRcvPinData(const QString& flag, const QString& data, int dataLen) {
    (void)dataLen;
    // Pad data arriving before FormShow or after close is ignored.
    if (!m_shown) return;
    Label3 = flag + QLatin1Char('/') + data;
    if (NumberMode && flag == QStringLiteral("C5")) {
        PadNumber = data;
        close(mrOk);
    } else if (flag == QStringLiteral("A7")) {
        BitBtn1Click();
    }
}

void KiccPadSession::KiccMessage(const QString& msg) {
    Label3 = msg;
}

void KiccPadSession::FormKeyPress(QChar c) {
    SwipeText += c;
}

void KiccPadSession::FormKeyDown(int key) {
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Tag == 1) BitBtn1Click();
}

void KiccPadSession::pressEnter() {
    FormKeyDown(Qt::Key_Return);
}

void KiccPadSession::RbButton2Click() {
    m_kicc->resetPad();
    close(mrNo);
}

void KiccPadSession::close(int result) {
    // The first result stands; later calls change nothing and emit nothing.
    if (modalResult != mrNone) return;
    m_timer1.stop();
    m_timer2.stop();
    // Set before the signal, because RunKiccPad reads it as soon as its loop ends.
    modalResult = result;
    m_shown = false;
    if (SignPadUse) m_kicc->closePad();
    emit closed(result);
}

KiccPadSession& KiccPad() {
    if (!instance()) {
        const KiccPadFactory& factory = routeServices().kiccPadFactory;
        instance() = std::make_unique<KiccPadSession>(
            factory ? factory() : std::make_unique<qplatform::KiccPadStandIn>());
    }
    return *instance();
}

void ResetKiccPad() {
    instance().reset();
}

void PrepareKiccPad() {
    // Building the session early lets its delayed port opening run before the first transaction.
    if (VanGB == 8 || CashVanGB == 8) KiccPad();
}

void setKiccPadRunner(KiccPadRunner runner) {
    routeServices().kiccPadRunner = std::move(runner);
}

int RunKiccPad(KiccPadSession& session) {
    // The KICC control carries the host traffic too: without it nothing is
    // sent (mrNo, as a transaction that never started).
    if (!routeServices().kiccPadFactory &&
        !PadControlThere(QStringLiteral("KiccDSCX"), QStringLiteral("KICC 모듈이 없습니다.")))
        return mrNo;
    CardRouter& router = TheCardRouter();
    // Remembered and put back afterwards, so card input goes to the pad session only during the
    // run.
    CardRouteTarget* before = router.activeForm();
    router.setActiveForm(&session);
    int result = mrNone;
    if (routeServices().kiccPadRunner) {
        // A runner takes the place of the event loop and has to call FormShow itself if it wants
        // the timers.
        result = routeServices().kiccPadRunner(session);
    } else {
        QEventLoop loop;
        // Connected before FormShow so that no close is missed. If the session is already closed
        // the loop is not entered, since a quit before exec has no effect and it would wait
        // forever.
        QObject::connect(&session, &KiccPadSession::closed, &loop, [&loop] { loop.quit(); });
        session.FormShow();
        if (session.modalResult == mrNone) loop.exec();
        result = session.modalResult;
    }
    router.setActiveForm(before);
    return result;
}

void setKiccPadFactory(KiccPadFactory factory) {
    routeServices().kiccPadFactory = std::move(factory);
}

QString KiccSeed() {
    return ReadTerminalString(QStringLiteral("KiccSeed")).left(24);
}

}  // namespace payments::routes
