#pragma once
// The KICC pad control: it drives the sign pad and also exchanges the
// request with the KICC host. One method per property or dispatch position
// the pad form uses and a signal per event it handles. The vendor's control
// is Windows-only; here a stand-in answers from a scenario file.
#include <QObject>
#include <QString>
#include <string>

namespace qplatform {

class KiccPadControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~KiccPadControl() override = default;
    // Properties (dispatch ids).
    virtual void setOpen(bool open) = 0;                    // 15
    virtual void setPort(int port) = 0;                     // 16
    virtual void setSpeed(int speed) = 0;                   // 17
    virtual void setSeed(const QString& seed) = 0;          // 18
    virtual void setAmount(int amount) = 0;                 // 21
    virtual void setSignKind(int kind) = 0;                 // 37
    virtual void setReqData(const std::string& cp949) = 0;  // 43
    virtual std::string replyData() const = 0;              // 44
    virtual void setKiccIP(const QString& ip) = 0;          // 45
    virtual void setKiccPort(int port) = 0;                 // 46
    // Methods (positions in the control's interface).
    virtual int takeSignature() = 0;                     // 19
    virtual void startNumber() = 0;                      // 20
    virtual void resetPad() = 0;                         // 22
    virtual void closePad() = 0;                         // 23
    virtual int saveSignature(const QString& file) = 0;  // 32
    virtual int sendCard() = 0;                          // 54
    virtual void finishCard() = 0;                       // 55
    virtual int sendCash() = 0;                          // 56
    virtual void finishCash() = 0;                       // 57
    virtual int takeSignatureAgain() = 0;                // 61

signals:
    void OnRcvPinData(const QString& flag, const QString& data, int dataLen);
    void OnMessage(const QString& msg);
};

// The stand-in: answers from the scenario file named by KICC_PAD_SCENARIO
// (read on every call), lines "key=value":
//   sign19=N sign61=N   signature results (default 1)
//   event=none          no "A7" event follows a signature
//   number=T            the number typed on the pad ("C5" after 20)
//   send=N              result of 54 and 56 (default 1)
//   mode=approve|decline|empty   the host's answer (default approve)
//   reply=T             the reply as given (\xHH escapes)
//   approval=T message=T   reply values
//   capture=P           one line per call; requests with card numbers
//                       starred, no signature data
class KiccPadStandIn : public KiccPadControl {
    Q_OBJECT
public:
    explicit KiccPadStandIn(QObject* parent = nullptr);
    void setOpen(bool open) override;
    void setPort(int port) override;
    void setSpeed(int speed) override;
    void setSeed(const QString& seed) override;
    void setAmount(int amount) override;
    void setSignKind(int kind) override;
    void setReqData(const std::string& cp949) override;
    std::string replyData() const override;
    void setKiccIP(const QString& ip) override;
    void setKiccPort(int port) override;
    int takeSignature() override;
    void startNumber() override;
    void resetPad() override;
    void closePad() override;
    int saveSignature(const QString& file) override;
    int sendCard() override;
    void finishCard() override;
    int sendCash() override;
    void finishCash() override;
    int takeSignatureAgain() override;

private:
    void capture(const QString& line) const;
    int exchange(bool cash);
    int sign(const char* key, const char* id);

    std::string m_request, m_reply;
};

}  // namespace qplatform
