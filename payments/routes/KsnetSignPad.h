#pragma once
// The KSNET pad form's work without its widgets: one capture of a signature
// (approvals, cancels) or of a number typed on the pad (cash receipts)
// through the KSNET pad control. TfmSignPad_KS_S shows it; tests run it
// headless against the control's stand-in.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "payments/CardState.h"
#include "platform/KsnetPadControl.h"

namespace payments::routes {

class KsnetPadSession : public QObject {
    Q_OBJECT
public:
    explicit KsnetPadSession(std::unique_ptr<qplatform::KsnetPadControl> control,
                             QObject* parent = nullptr);

    // Set by the caller before the show.
    bool NumberMode = false;
    QString AmountText;
    // Read by the caller after mrOk.
    QString SignData;
    QString PadNumber;

    // What the form shows.
    QString Label1 = QStringLiteral("서명패드/핀패드[S]");
    bool bitBtn1Enabled = false, bitBtn1Visible = true, bitBtn3Enabled = false;
    int modalResult = mrNone;

    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void KSRecvSignData();
    void KSRecvPinData();
    void BitBtn1Click();  // "서명완료"
    void BitBtn2Click();  // "취 소"
    void BitBtn3Click();  // "연결확인"

signals:
    void closed(int modalResult);
    void changed();

private:
    void close(int result);
    // Dispatch 13, then the picture and the close; false keeps the form.
    bool takeSignature(const QString& failureText);

    std::unique_ptr<qplatform::KsnetPadControl> m_ks;
    QTimer m_timer1, m_timer2;
};

// Runs a session modally and answers its modal result. The forms install a
// runner that shows TfmSignPad_KS_S; without one the session runs in a local
// event loop (no window).
using KsnetPadRunner = std::function<int(KsnetPadSession&)>;
void setKsnetPadRunner(KsnetPadRunner runner);
int RunKsnetPad(KsnetPadSession& session);

// The pad control the sessions use; tests and installations with another
// control replace the factory (an empty one puts the stand-in back).
using KsnetPadFactory = std::function<std::unique_ptr<qplatform::KsnetPadControl>()>;
void setKsnetPadFactory(KsnetPadFactory factory);
std::unique_ptr<qplatform::KsnetPadControl> MakeKsnetPadControl();

}  // namespace payments::routes
