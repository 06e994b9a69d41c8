#pragma once
// The STAR (SVK) pad control: number entry on the pad (dispatch 2). The
// vendor's control is Windows-only; here a stand-in answers from a
// scenario file.
#include <QObject>
#include <QString>

namespace qplatform {

class SvkPadControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SvkPadControl() override = default;
    // Dispatch 2: mode, pad port, seconds to wait, the number typed.
    virtual int enterNumber(int mode, int port, int seconds, QString* number) = 0;
};

// The stand-in: answers from the scenario file named by SVK_PAD_SCENARIO
// (read on every call), lines "key=value":
//   result2=N   the entry's result (default 1)
//   number=T    the number typed (default 01012345678)
//   capture=P   one line per call, without the number
class SvkPadStandIn : public SvkPadControl {
    Q_OBJECT
public:
    using SvkPadControl::SvkPadControl;
    int enterNumber(int mode, int port, int seconds, QString* number) override;
};

}  // namespace qplatform
