#pragma once
// The KSNET pad control: one method per dispatch id the pad form calls and a
// signal per event it handles. The vendor's control is Windows-only; here a
// stand-in answers from a scenario file.
#include <QMap>
#include <QObject>
#include <QString>

namespace qplatform {

class KsnetPadControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~KsnetPadControl() override = default;
    virtual void setPort(int port) = 0;                                            // dispatch 3
    virtual int openNumber() = 0;                                                  // dispatch 4
    virtual int openSign() = 0;                                                    // dispatch 5
    virtual void setOption6(int value) = 0;                                        // dispatch 6
    virtual void setOption9(int value) = 0;                                        // dispatch 9
    virtual int saveSignature(const QString& signature, const QString& file) = 0;  // dispatch 10
    virtual int startSign(const QString& line1, const QString& line2, const QString& line3,
                          const QString& line4) = 0;                          // dispatch 11
    virtual int readSign(QString* signature) = 0;                             // dispatch 13
    virtual int startNumber(const QString& line1, const QString& line2) = 0;  // dispatch 15
    virtual void readNumber(QString* number) = 0;                             // dispatch 17

signals:
    void OnRecvSignData();
    void OnRecvPinData();
};

// The stand-in: answers from the scenario file named by KSNET_PAD_SCENARIO
// (read at construction), lines "key=value":
//   open4=N open5=N start11=N read13=N start15=N   results (default 0)
//   signature=T   the signature text read back (default a fixed test text)
//   number=T      the number typed on the pad (default 01012345678)
//   event=none    no event follows a start (the cashier must press a button)
//   capture=P     one line per call (no signature data, no number)
class KsnetPadStandIn : public KsnetPadControl {
    Q_OBJECT
public:
    explicit KsnetPadStandIn(QObject* parent = nullptr);
    void setPort(int port) override;
    int openNumber() override;
    int openSign() override;
    void setOption6(int value) override;
    void setOption9(int value) override;
    int saveSignature(const QString& signature, const QString& file) override;
    int startSign(const QString& line1, const QString& line2, const QString& line3,
                  const QString& line4) override;
    int readSign(QString* signature) override;
    int startNumber(const QString& line1, const QString& line2) override;
    void readNumber(QString* number) override;

private:
    int result(const char* key) const;
    QString value(const char* key, const QString& fallback) const;
    void capture(const QString& line) const;
    QMap<QString, QString> m_scenario;
};

}  // namespace qplatform
