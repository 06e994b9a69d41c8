/*
 * Runs one signature or one number entry on a NICE or KOVAN pad and leaves the outcome in
 * modalResult and PadData. The caller puts a control into a session, sets NumberMode and
 * AmountText and passes the session to RunVanPad, which calls an installed runner or else FormShow
 * and waits for closed. The NICE session polls its control on a repeating timer; the KOVAN session
 * starts its control after a short delay and then reacts to its messages. Both end in close, and
 * PadData counts only after mrOk.
 */
#include "payments/routes/NiceKovanPads.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>

#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"
#include "payments/Links.h"
#include "payments/routes/NcvanPad.h"
#include "payments/routes/RouteServices.h"

namespace payments::routes {
namespace {

constexpr int kNiceBaud = 115200;

}  // namespace

// The first result stands: a later call finds modalResult set and returns, so closed is emitted at
// most once. modalResult is set before the signal so that whoever handles it can already read the
// result.
void VanPadSession::close(int result) {
    if (modalResult != mrNone) return;
    modalResult = result;
    emit closed(result);
}

QString DecodeNicePadNumber(const QString& data) {
    QString out;
    // A last character without a partner is left out, and a pair that does not begin with '3' is
    // skipped: "31330D" gives "13".
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        if (data.at(i) == QLatin1Char('3')) out += data.at(i + 1);
    return out;
}

QString KovanLogFolder() {
    return ReadTerminalString(QStringLiteral("KovanLogDir"), AppPath + QStringLiteral("log/"));
}

NicePadSession::NicePadSession(std::unique_ptr<qplatform::NicePadControl> control, QObject* parent)
    : VanPadSession(parent), m_pad(std::move(control)) {
    m_timer1.setInterval(100);
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        Timer1Timer();
        emit changed();
    });
}

void NicePadSession::FormShow() {
    if (m_pad->open(SignPadNO, kNiceBaud) == 0)
        ShowMsgBox(QStringLiteral("초기화실패Signpad Error number :  0"), kMsgNotice);
    int r = 0;
    if (NumberMode) {
        r = m_pad->command(69, QString());
    } else {
        m_pad->command(54, AppPath + QLatin1String(kSignBitmap));
        // The amount is right-aligned in 16 characters after 29 blanks, so the prompt starts at
        // the 46th character. A longer amount is not cut and pushes the prompt on.
        r = m_pad->command(66, QString(29, QLatin1Char(' ')) +
                                   AmountText.rightJustified(16, QLatin1Char(' ')) +
                                   QStringLiteral("서명해주세요.."));
    }
    // Without a 1 from the pad no polling starts and modalResult stays mrNone, so the session
    // remains open until BitBtn2Click.
    if (r != 1) {
        ShowMsgBox(QStringLiteral("초기화실패Sign Error number :  ") + QString::number(r),
                   kMsgNotice);
        return;
    }
    m_timer1.start();
    if (!NumberMode) bitBtn1Enabled = true;
}

// One poll: 1 means the data is ready, 0 or less is an error, and a higher state leaves the timer
// running for the next look. After an error the session stays open for BitBtn2Click.
void NicePadSession::Timer1Timer() {
    const int state = m_pad->arrvData();
    if (state == 1) {
        m_timer1.stop();
        PadData = m_pad->data();
        if (NumberMode) PadData = DecodeNicePadNumber(PadData);
        close(mrOk);
    } else if (state <= 0) {
        m_timer1.stop();
        ShowMsgBox(QStringLiteral("서명요청 실패 Signpad Error Code : ") + QString::number(state),
                   kMsgNotice);
    }
}

// Only asks the pad to finish; the session closes when a later poll reads 1.
void NicePadSession::BitBtn1Click() {
    bitBtn1Enabled = false;
    m_pad->finish();
}

void NicePadSession::BitBtn2Click() {
    m_pad->cancel();
    close(mrCancel);
}

void NicePadSession::close(int result) {
    // Tested here as well as in the base class, so that closePad runs once and not again on a
    // second close.
    if (modalResult != mrNone) return;
    m_timer1.stop();
    m_pad->closePad();
    VanPadSession::close(result);
}

KovanPadSession::KovanPadSession(std::unique_ptr<qplatform::KovanPadControl> control,
                                 QObject* parent)
    : VanPadSession(parent), m_pad(std::move(control)) {
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(500);
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        Timer1Timer();
        emit changed();
    });
    connect(m_pad.get(), &qplatform::KovanPadControl::OnGetOCXMsg, this,
            [this](const QString& text) {
                koVanGetOCXMsg(text);
                emit changed();
            });
}

void KovanPadSession::FormShow() {
    // The control is started from the timer, so FormShow returns before the pad begins its work.
    m_timer1.start();
    if (!NumberMode) bitBtn1Enabled = true;
}

void KovanPadSession::Timer1Timer() {
    m_timer1.stop();
    if (NumberMode) {
        m_pad->prepareNumber(QStringLiteral("16"));
        m_pad->startNumber(KovanLogFolder(), SignPadNO);
    } else {
        m_pad->prepareSign(QStringLiteral("Sign"));
        m_pad->startSign(KovanLogFolder(), SignPadNO, AmountText);
    }
}

void KovanPadSession::BitBtn1Click() {
    bitBtn1Enabled = false;
    m_pad->finishSign();
}

void KovanPadSession::BitBtn2Click() {
    m_pad->cancel();
    close(mrCancel);
}

void KovanPadSession::koVanGetOCXMsg(const QString& text) {
    // A message that arrives after the close must not change PadData or lMsg any more.
    if (modalResult != mrNone) return;
    if (text == QStringLiteral("DoneSign")) {
        const int state = m_pad->signState();
        if (state == 1)
            PadData = m_pad->signData();
        else
            lMsg = QStringLiteral("오류NO:") + QString::number(state);
        // The control leaves its picture under SIGNDATA; the slips look for
        // it under the one signature name of the program folder.
        const QString picture = AppPath + QStringLiteral("SIGNDATA/") + QLatin1String(kSignBitmap);
        // QFile::rename does not overwrite, so the old picture has to go first. The move comes
        // before close(mrOk), so the new picture is in place when RunVanPad returns.
        if (QFile::exists(picture)) {
            QFile::remove(AppPath + QLatin1String(kSignBitmap));
            QFile::rename(picture, AppPath + QLatin1String(kSignBitmap));
        }
        if (state == 1) close(mrOk);
    } else if (text == QStringLiteral("DonePinP")) {
        PadData = m_pad->number();
        close(mrOk);
    } else if (text.trimmed() == QStringLiteral("SIGN_EMPTY")) {
        // An empty signature is asked for again after half a second. The inner check skips the
        // restart when the session was closed meanwhile, and passing this as context drops it when
        // the session is gone.
        QTimer::singleShot(500, this, [this] {
            if (modalResult == mrNone) m_pad->startSign(KovanLogFolder(), SignPadNO, AmountText);
        });
    } else {
        lMsg = text;
    }
}

void setVanPadRunner(VanPadRunner runner) {
    routeServices().vanPadRunner = std::move(runner);
}

// Whether the session's pad control is there: a factory's control always is;
// the program's stand-in only with its control library (notice otherwise).
bool vanPadControlThere(VanPadSession& session) {
    const RouteServices& s = routeServices();
    if (dynamic_cast<NicePadSession*>(&session))
        return s.nicePadFactory ||
               PadControlThere(QStringLiteral("SignPos"),
                               QStringLiteral("NICE 서명패드 모듈이 없습니다."));
    if (dynamic_cast<KovanPadSession*>(&session))
        return s.kovanPadFactory ||
               PadControlThere(QStringLiteral("Kovan_signpad"),
                               QStringLiteral("KOVAN 서명패드 모듈이 없습니다."));
    if (dynamic_cast<NcvanPadSession*>(&session))
        return s.ncvanPadFactory ||
               PadControlThere(QStringLiteral("NcvanSP"),
                               QStringLiteral("NCVAN 서명패드 모듈이 없습니다."));
    return true;
}

int RunVanPad(VanPadSession& session) {
    if (!vanPadControlThere(session)) return mrCancel;
    if (routeServices().vanPadRunner) return routeServices().vanPadRunner(session);
    // closed is connected before FormShow and modalResult is tested after it: quit does nothing to
    // a loop that is not running yet, so entering exec after an early close would wait forever.
    QEventLoop loop;
    QObject::connect(&session, &VanPadSession::closed, &loop, [&loop] { loop.quit(); });
    session.FormShow();
    if (session.modalResult == mrNone) loop.exec();
    return session.modalResult;
}

bool ReadVanPadNumber(VanPadSession& pad, CashState& d, bool cancel) {
    // NumberMode must be set before the run because the session picks its pad commands by it.
    // Unless the run gives mrOk, d stays as it was; idKind 13 later makes NiceCashBody write '@'
    // as the entry.
    pad.NumberMode = true;
    pad.AmountText = formatMoney(MoneyToFloat(d.Edit2)) +
                     (cancel ? QStringLiteral("원 취소") : QStringLiteral("원"));
    if (RunVanPad(pad) != mrOk) return false;
    d.Edit1 = pad.PadData;
    d.idKind = 13;
    return true;
}

void setNiceKovanPadFactories(NicePadFactory nice, KovanPadFactory kovan) {
    routeServices().nicePadFactory = std::move(nice);
    routeServices().kovanPadFactory = std::move(kovan);
}

std::unique_ptr<qplatform::NicePadControl> MakeNicePadControl() {
    const NicePadFactory& factory = routeServices().nicePadFactory;
    return factory ? factory() : std::make_unique<qplatform::NicePadStandIn>();
}

std::unique_ptr<qplatform::KovanPadControl> MakeKovanPadControl() {
    const KovanPadFactory& factory = routeServices().kovanPadFactory;
    return factory ? factory() : std::make_unique<qplatform::KovanPadStandIn>(AppPath);
}

}  // namespace payments::routes
