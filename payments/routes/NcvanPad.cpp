/*
 * Runs one capture on the NCVAN pad, a signature or a typed number, as a chain of timers and
 * control events. FormShow starts a 500 ms delay, Timer2Timer then sets up and opens the port, and
 * 100 ms later Timer1Timer asks for the input. The answer arrives as an event whose handler reads
 * it, fills the result members and closes the session with mrOk. Once modalResult is set, later
 * pad events change no result.
 */
#include "payments/routes/NcvanPad.h"

#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "payments/Links.h"
#include "payments/routes/RouteServices.h"

namespace payments::routes {
namespace {

constexpr int kNcvanBaud = 38400;
constexpr int kSignRoom = 1801;
constexpr int kSignHeader = 18;
constexpr int kNumberRoom = 21;
const QString kSignRetry = QStringLiteral("서명요청 실패, 재시도 하십시요.");

}  // namespace

NcvanPadSession::NcvanPadSession(std::unique_ptr<qplatform::NcvanPadControl> control,
                                 QObject* parent)
    : VanPadSession(parent), m_pad(std::move(control)) {
    m_timer2.setSingleShot(true);
    m_timer2.setInterval(500);
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(100);
    connect(&m_timer2, &QTimer::timeout, this, [this] {
        Timer2Timer();
        emit changed();
    });
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        Timer1Timer();
        emit changed();
    });
    connect(m_pad.get(), &qplatform::NcvanPadControl::OnSignSendEvent, this, [this] {
        NCSignSendEvent();
        emit changed();
    });
    // The pad aborted the signature: ask for it again.
    connect(m_pad.get(), &qplatform::NcvanPadControl::OnSignSendCancel, this, [this] {
        // An abort that arrives after the session has closed must not start a new request on the
        // pad.
        if (modalResult == mrNone) Timer1Timer();
        emit changed();
    });
    connect(m_pad.get(), &qplatform::NcvanPadControl::OnPinEvent, this, [this] {
        NCPinEvent();
        emit changed();
    });
}

void NcvanPadSession::FormShow() {
    m_timer2.start();
}

void NcvanPadSession::Timer2Timer() {
    m_timer2.stop();
    // The control answers 1 for success. Any other value ends the setup here, so m_timer1 never
    // starts and nothing is asked of a port that did not open.
    int r = m_pad->setPort(SignPadNO);
    if (r != 1) {
        ShowMsgBox(QStringLiteral("Port set Error  :  ") + QString::number(r), kMsgNotice);
        return;
    }
    r = m_pad->setSpeed(kNcvanBaud);
    if (r != 1) {
        ShowMsgBox(QStringLiteral("통신속도 set Error  :  ") + QString::number(r), kMsgNotice);
        return;
    }
    r = m_pad->open();
    if (r != 1) {
        ShowMsgBox(QStringLiteral("초기화  Error  :  ") + QString::number(r), kMsgNotice);
        return;
    }
    m_timer1.start();
    // A number has no finish button: it comes by itself through NCPinEvent.
    if (!NumberMode) bitBtn1Enabled = true;
}

void NcvanPadSession::Timer1Timer() {
    m_timer1.stop();
    if (NumberMode) {
        if (m_pad->startNumber(AmountText, QStringLiteral("식별ID입력")) != 1)
            ShowMsgBox(QStringLiteral("핀패드요청 실패"), kMsgNotice);
    } else if (m_pad->startSign(AmountText, QStringLiteral("서명해주세요")) != 1) {
        ShowMsgBox(QStringLiteral("서명요청 실패"), kMsgNotice);
    }
}

void NcvanPadSession::BitBtn1Click() {
    // Disabled before the call so that one signature is finished once; it comes back only on
    // failure. The data itself follows in NCSignSendEvent, which closes the session.
    bitBtn1Enabled = false;
    if (m_pad->finishSign() != 1) {
        ShowMsgBox(kSignRetry, kMsgNotice);
        bitBtn1Enabled = true;
    }
}

void NcvanPadSession::BitBtn2Click() {
    close(mrCancel);
}

void NcvanPadSession::NCSignSendEvent() {
    if (modalResult != mrNone) return;
    int length = 0;
    QByteArray data;
    m_pad->readSign(&length, &data);
    if (length <= 0) {
        ShowMsgBox(kSignRetry, kMsgNotice);
        bitBtn1Enabled = true;
        return;
    }
    // Keeps the header and the signature, limited by the room and by what was read: a length of
    // 200 keeps 218 bytes, 1790 would need 1808 and is cut to 1801.
    SignData =
        data.left(std::min<qsizetype>(std::min(length + kSignHeader, kSignRoom), data.size()));
    SignLength = length;
    if (useSignPrint) m_pad->writePicture(QLatin1String(kSignBitmap));
    close(mrOk);
}

void NcvanPadSession::NCPinEvent() {
    if (modalResult != mrNone) return;
    int length = 0;
    QByteArray data;
    m_pad->readNumber(&length, &data);
    if (length <= 0) {
        ShowMsgBox(QStringLiteral("핀패드입력정보요청 실패, 재시도 하십시요."), kMsgNotice);
        return;
    }
    const QByteArray first = data.left(kNumberRoom);
    const qsizetype etx = first.indexOf('\x03');
    // The number runs from the third byte to the ETX: with the ETX at index 13, eleven digits are
    // taken. Without one the rest of the 21 bytes is taken. The max keeps an ETX at index 0 or 1
    // from giving a negative count, which mid() reads as "to the end".
    PadNumber = QString::fromLatin1(first.mid(2, etx < 0 ? -1 : std::max<qsizetype>(etx - 2, 0)));
    PadData = PadNumber;
    close(mrOk);
}

void setNcvanPadFactory(NcvanPadFactory factory) {
    routeServices().ncvanPadFactory = std::move(factory);
}

std::unique_ptr<qplatform::NcvanPadControl> MakeNcvanPadControl() {
    const NcvanPadFactory& factory = routeServices().ncvanPadFactory;
    return factory ? factory() : std::make_unique<qplatform::NcvanPadStandIn>(AppPath);
}

}  // namespace payments::routes
