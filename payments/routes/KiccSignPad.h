#pragma once
// The KICC pad form's work without its widgets: a long-lived object that
// holds the KICC control (pad and host exchange) and runs one transaction
// per show as a state machine of timers and button captions. The card
// routing feeds it swipes while it is shown; TfmSignPad_kicc draws it.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/devices/CardRouting.h"
#include "payments/CardState.h"
#include "platform/KiccPadControl.h"

namespace payments::routes {

inline constexpr int mrNo = 7;

class KiccPadSession : public QObject, public CardRouteTarget {
    Q_OBJECT
public:
    // Creation starts Timer3, which opens the pad port.
    explicit KiccPadSession(std::unique_ptr<qplatform::KiccPadControl> control,
                            QObject* parent = nullptr);
    ~KiccPadSession() override;

    // Set by the caller before the show.
    int Tag = 0;  // 0 card approval, 1 card cancel, 2 cash receipt
    bool NumberMode = false;
    std::string ExchangeText;  // in: the request (CP949); out: the host's reply
    std::int64_t SignAmount = 0;
    // Read by the caller.
    QString PadNumber;
    QString SwipeText;

    // What the form shows.
    QString bitBtn1Caption = QStringLiteral("싸인받기");
    bool bitBtn1Enabled = false;
    bool label1Visible = false;
    QString Label3;
    int modalResult = mrNone;
    bool shown() const { return m_shown; }

    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void BitBtn1Click();
    void BitBtn2Click();    // "초기화"
    void RbButton2Click();  // "취 소"
    void KiccRcvPinData(const QString& flag, const QString& data, int dataLen);
    void KiccMessage(const QString& msg);
    void FormKeyPress(QChar c);
    void FormKeyDown(int key);

    const QTimer& timer1() const { return m_timer1; }
    const QTimer& timer2() const { return m_timer2; }
    const QTimer& timer3() const { return m_timer3; }
    qplatform::KiccPadControl& control() { return *m_kicc; }

    // CardRouteTarget: a swipe lands in SwipeText followed by Enter.
    Kind kind() const override { return SignPadKicc; }
    QString formName() const override { return QStringLiteral("fmSignPad_kicc"); }
    QString swipeText() const override { return SwipeText; }
    void setSwipeText(const QString& text) override { SwipeText = text; }
    void pressEnter() override;

signals:
    void closed(int modalResult);
    void changed();

private:
    void openPad();
    void close(int result);

    std::unique_ptr<qplatform::KiccPadControl> m_kicc;
    QTimer m_timer1, m_timer2, m_timer3;
    bool m_shown = false;
};

// The one instance (fmSignPad_kicc), created at its first use.
KiccPadSession& KiccPad();
// Drops the instance (tests; the next use creates a new one).
void ResetKiccPad();
// The sale screen's opening: with KICC as the card or cash-receipt VAN the
// instance is created now, so its pad port is open (Timer3) well before the
// first signature instead of being reopened in its middle.
void PrepareKiccPad();

// Shows the session modally and answers its modal result; the card routing
// reaches it while it is shown. The forms install a runner that shows
// TfmSignPad_kicc; without one it runs in a local event loop.
using KiccPadRunner = std::function<int(KiccPadSession&)>;
void setKiccPadRunner(KiccPadRunner runner);
int RunKiccPad(KiccPadSession& session);

using KiccPadFactory = std::function<std::unique_ptr<qplatform::KiccPadControl>()>;
void setKiccPadFactory(KiccPadFactory factory);

// The 24-character seed of the KICC pad (terminal setting "KiccSeed").
QString KiccSeed();

}  // namespace payments::routes
