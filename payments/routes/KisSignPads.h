#pragma once
// The KIS pad forms' work without their widgets: TfmSignPad (SigPlus,
// VanGB 6), TfmSignPad_Sign10 (MS3, 16) and TfmSignPad_SignDS1 (DS1, 26).
// Each leaves the signature as "sign.bmp" in the program folder.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "payments/CardState.h"
#include "platform/KisPadControls.h"

namespace payments::routes {

class OutsideLibrary;

class KisPadSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QString Label1;
    bool approveEnabled = false;  // RbButton1 and BitBtn1
    int modalResult = mrNone;
    virtual void FormShow() = 0;
    virtual void ApproveClick() = 0;  // "승 인"
    virtual void CancelClick() = 0;   // "취 소"
    virtual QString formName() const = 0;

signals:
    void closed(int modalResult);
    void changed();

protected:
    void close(int result);
};

class SigPlusPadSession : public KisPadSession {
    Q_OBJECT
public:
    explicit SigPlusPadSession(std::unique_ptr<qplatform::SigPlusControl> control,
                               QObject* parent = nullptr);
    void FormShow() override;
    void ApproveClick() override;
    void CancelClick() override;
    QString formName() const override { return QStringLiteral("fmSignPad"); }

private:
    std::unique_ptr<qplatform::SigPlusControl> m_sig;
};

class KisSignPadSession : public KisPadSession {
    Q_OBJECT
public:
    KisSignPadSession(bool ms3, std::unique_ptr<qplatform::KisSignControl> control,
                      QObject* parent = nullptr);
    QString CardNumber;
    QString SignInfo;
    void FormShow() override {}
    void Timer1Timer();
    void ApproveClick() override;
    void CancelClick() override;
    QString formName() const override {
        return m_ms3 ? QStringLiteral("fmSignPad_Sign10") : QStringLiteral("fmSignPad_SignDS1");
    }
    bool isMs3() const { return m_ms3; }

private:
    bool m_ms3;
    std::unique_ptr<qplatform::KisSignControl> m_pad;
    QTimer m_timer1;
};

// Shows a session modally (the forms install it) and answers its result;
// without a runner there is no one to approve, so the signature counts as
// cancelled.
using KisPadRunner = std::function<int(KisPadSession&)>;
void setKisPadRunner(KisPadRunner runner);
// The pad form of a VanGB (6, 16, 26) for one signature.
int RunKisPad(int vanGB, const QString& cardNumber, const QString& signInfo);

// The controls the sessions use (stand-ins unless replaced; empty puts the
// stand-ins back), and the picture converter ("KisConvBMP").
using SigPlusFactory = std::function<std::unique_ptr<qplatform::SigPlusControl>()>;
using KisSignFactory = std::function<std::unique_ptr<qplatform::KisSignControl>(bool ms3)>;
void setKisPadFactories(SigPlusFactory sigPlus, KisSignFactory kisSign);
void setKisConvLibrary(OutsideLibrary* library);

}  // namespace payments::routes
