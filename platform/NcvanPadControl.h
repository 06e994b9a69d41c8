#pragma once
// The NCVAN pad control (TNcvanSP): one method per dispatch id (results are
// the control's 16-bit codes, 1 = success) and its three events.
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qplatform {

class NcvanPadControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NcvanPadControl() override = default;
    virtual int setPort(int port) = 0;                                        // 11
    virtual int setSpeed(int baud) = 0;                                       // 12
    virtual int open() = 0;                                                   // 1
    virtual int startSign(const QString& amount, const QString& text) = 0;    // 3
    virtual int startNumber(const QString& amount, const QString& text) = 0;  // 7
    virtual int finishSign() = 0;                                             // 4
    virtual int readSign(int* length, QByteArray* data) = 0;                  // 5
    virtual int readNumber(int* length, QByteArray* data) = 0;                // 8
    virtual int writePicture(const QString& file) = 0;                        // 6

signals:
    void OnSignSendEvent();
    void OnSignSendCancel();
    void OnPinEvent();
};

// Stand-in; scenario NCVAN_PAD_SCENARIO: port=N speed=N open=N start=N
// finish=N (results, default 1), events=a,b (sign, cancel or pin, one per
// start in turn; default sign for a signature, pin for a number),
// signature=T (the bytes of dispatch 5, default 18 header bytes and
// "NCVANSIGN"), length=N (its length, default the bytes after the first
// 18), number=T (the bytes of dispatch 8, default "NN01012345678" and ETX),
// capture=P.
class NcvanPadStandIn : public NcvanPadControl {
    Q_OBJECT
public:
    explicit NcvanPadStandIn(QString programFolder, QObject* parent = nullptr);
    int setPort(int port) override;
    int setSpeed(int baud) override;
    int open() override;
    int startSign(const QString& amount, const QString& text) override;
    int startNumber(const QString& amount, const QString& text) override;
    int finishSign() override;
    int readSign(int* length, QByteArray* data) override;
    int readNumber(int* length, QByteArray* data) override;
    int writePicture(const QString& file) override;

private:
    int result(const char* key, const QString& line) const;
    void nextEvent(const QString& fallback);
    QMap<QString, QString> m_scenario;
    QStringList m_events;
    QString m_folder;
};

}  // namespace qplatform
