#pragma once
// The NCVAN pad form's work without its widgets (TfmSignPad_NCvan): one
// signature (SignData: the control's header bytes and the data) or one
// number typed on the pad (PadNumber).
#include <QByteArray>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "payments/routes/NiceKovanPads.h"
#include "platform/NcvanPadControl.h"

namespace payments::routes {

class NcvanPadSession : public VanPadSession {
    Q_OBJECT
public:
    explicit NcvanPadSession(std::unique_ptr<qplatform::NcvanPadControl> control,
                             QObject* parent = nullptr);
    QByteArray SignData;
    int SignLength = 0;
    QString PadNumber;
    void FormShow() override;
    void Timer2Timer();
    void Timer1Timer();
    void BitBtn1Click() override;
    void BitBtn2Click() override;  // "취 소" (RbButton2)
    void NCSignSendEvent();
    void NCPinEvent();

private:
    std::unique_ptr<qplatform::NcvanPadControl> m_pad;
    QTimer m_timer1, m_timer2;
};

// The pad control (the stand-in unless replaced; empty puts it back).
using NcvanPadFactory = std::function<std::unique_ptr<qplatform::NcvanPadControl>()>;
void setNcvanPadFactory(NcvanPadFactory factory);
std::unique_ptr<qplatform::NcvanPadControl> MakeNcvanPadControl();

}  // namespace payments::routes
