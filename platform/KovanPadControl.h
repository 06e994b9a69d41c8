#pragma once
// The KOVAN pad control (TKovan_signpad): one method per dispatch id and its
// event OnGetOCXMsg with a status text ("DoneSign", "DonePinP",
// "SIGN_EMPTY" or any other text).
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qplatform {

class KovanPadControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~KovanPadControl() override = default;
    virtual void prepareNumber(const QString& digits) = 0;                               // 15
    virtual void startNumber(const QString& folder, int port) = 0;                       // 11
    virtual void prepareSign(const QString& kind) = 0;                                   // 10
    virtual void startSign(const QString& folder, int port, const QString& amount) = 0;  // 4
    virtual void finishSign() = 0;                                                       // 7
    virtual void cancel() = 0;                                                           // 9
    virtual int signState() = 0;                                                         // 14
    virtual QString signData() = 0;                                                      // 6
    virtual QString number() = 0;                                                        // 12

signals:
    void OnGetOCXMsg(const QString& text);
};

// Stand-in; scenario KOVAN_PAD_SCENARIO: events=a,b,c (texts sent one per
// start, in turn; default DoneSign for a signature, DonePinP for a number),
// state=N (dispatch 14, default 1), signature=T, number=T, picture=no (no
// SIGNDATA/sign.bmp is left in the folder given), capture=P.
class KovanPadStandIn : public KovanPadControl {
    Q_OBJECT
public:
    explicit KovanPadStandIn(QString programFolder, QObject* parent = nullptr);
    void prepareNumber(const QString& digits) override;
    void startNumber(const QString& folder, int port) override;
    void prepareSign(const QString& kind) override;
    void startSign(const QString& folder, int port, const QString& amount) override;
    void finishSign() override;
    void cancel() override;
    int signState() override;
    QString signData() override;
    QString number() override;

private:
    void capture(const QString& line) const;
    void nextEvent(const QString& fallback);
    QMap<QString, QString> m_scenario;
    QStringList m_events;
    QString m_folder;
};

}  // namespace qplatform
