#pragma once
// The NICE and KOVAN pad forms' work without their widgets
// (TfmSignPad_Nice, TfmSignPad_Kovan): one signature or one number typed on
// the pad. PadData is the signature data (NICE: its 4-digit length first)
// or the typed number.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "payments/CardState.h"
#include "platform/KovanPadControl.h"
#include "platform/NicePadControl.h"

namespace payments::routes {

class VanPadSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool NumberMode = false;
    QString AmountText;
    QString PadData;
    QString lMsg;
    bool bitBtn1Enabled = false;  // "서명완료"
    int modalResult = mrNone;
    virtual void FormShow() = 0;
    virtual void BitBtn1Click() = 0;  // "서명완료"
    virtual void BitBtn2Click() = 0;  // "취 소"

signals:
    void closed(int modalResult);
    void changed();

protected:
    virtual void close(int result);
};

class NicePadSession : public VanPadSession {
    Q_OBJECT
public:
    explicit NicePadSession(std::unique_ptr<qplatform::NicePadControl> control,
                            QObject* parent = nullptr);
    void FormShow() override;
    void Timer1Timer();
    void BitBtn1Click() override;
    void BitBtn2Click() override;

protected:
    void close(int result) override;

private:
    std::unique_ptr<qplatform::NicePadControl> m_pad;
    QTimer m_timer1;
};

class KovanPadSession : public VanPadSession {
    Q_OBJECT
public:
    explicit KovanPadSession(std::unique_ptr<qplatform::KovanPadControl> control,
                             QObject* parent = nullptr);
    void FormShow() override;
    void Timer1Timer();
    void BitBtn1Click() override;
    void BitBtn2Click() override;
    void koVanGetOCXMsg(const QString& text);

private:
    std::unique_ptr<qplatform::KovanPadControl> m_pad;
    QTimer m_timer1;
};

// The digits of a number typed on the NICE pad: of each pair of characters
// the second when the first is '3' ("3135" -> "15").
QString DecodeNicePadNumber(const QString& data);
// The folder the KOVAN control logs to (setting "KovanLogDir").
QString KovanLogFolder();

// Shows a session modally (the forms install it); without one the session
// runs in a local event loop (no window).
using VanPadRunner = std::function<int(VanPadSession&)>;
void setVanPadRunner(VanPadRunner runner);
int RunVanPad(VanPadSession& session);
// The customer number of a cash receipt typed on a NICE or KOVAN pad: the
// amount shown ("원 취소" when cancelling), the number into d.Edit1.
bool ReadVanPadNumber(VanPadSession& pad, CashState& d, bool cancel);

// The pad controls (stand-ins unless replaced; empty puts them back).
using NicePadFactory = std::function<std::unique_ptr<qplatform::NicePadControl>()>;
using KovanPadFactory = std::function<std::unique_ptr<qplatform::KovanPadControl>()>;
void setNiceKovanPadFactories(NicePadFactory nice, KovanPadFactory kovan);
std::unique_ptr<qplatform::NicePadControl> MakeNicePadControl();
std::unique_ptr<qplatform::KovanPadControl> MakeKovanPadControl();

}  // namespace payments::routes
