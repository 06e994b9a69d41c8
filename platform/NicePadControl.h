#pragma once
// The NICE pad control (TSignPos): dispatch 3 open, 5 commands (54 picture
// file, 66 signature, 69 number entry), 6 finish, 7 cancel, 4 close, and
// the properties ArrvData and the data text (dispatch 10, index 1).
#include <QMap>
#include <QString>
#include <QStringList>

namespace qplatform {

class NicePadControl {
public:
    virtual ~NicePadControl() = default;
    virtual int open(int port, int baud) = 0;                // dispatch 3
    virtual int command(int code, const QString& text) = 0;  // dispatch 5
    virtual void finish() = 0;                               // dispatch 6
    virtual void cancel() = 0;                               // dispatch 7
    virtual void closePad() = 0;                             // dispatch 4
    virtual int arrvData() = 0;                              // ArrvData
    virtual QString data() = 0;                              // dispatch 10, index 1
};

// Stand-in; scenario NICE_PAD_SCENARIO: open=N start=N (results, default
// 1), arrv=a,b,c (the ArrvData values read in turn; the last repeats;
// default 1), signature=T (default "0010SIGNDATA01"), number=T (pairs as
// the pad sends them, default "3031303132333435363738"), capture=P.
class NicePadStandIn : public NicePadControl {
public:
    NicePadStandIn();
    int open(int port, int baud) override;
    int command(int code, const QString& text) override;
    void finish() override;
    void cancel() override;
    void closePad() override;
    int arrvData() override;
    QString data() override;

private:
    void capture(const QString& line) const;
    QMap<QString, QString> m_scenario;
    QStringList m_arrv;
    bool m_number = false;
};

}  // namespace qplatform
