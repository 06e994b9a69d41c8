#pragma once
// The customer's display of the sale: the bytes of each pole display model
// (DspType) on the display port, and the OPOS line displays of the models 5
// and 7, which are opened at line 1 and let go after line 2.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

#include "platform/LineDisplay.h"

namespace sale {

// Pole models with an escape-sequence protocol; 5 and 7 are OPOS controls.
inline constexpr int kDspOposLiust51 = 5;
inline constexpr int kDspOposDefault = 7;

inline const QString kOposOpenFailed = QStringLiteral("err dsp 3 ");
inline const QString kOposClaimFailed = QStringLiteral("err dsp 2 ");

// The number of double-byte (CP949) characters of text.
int CountDoubleByteChars(const QString& text);

// PoleCursor: the cursor sequence of the model for column and line.
QByteArray PoleCursorBytes(int dspType, int column, int line);
// ShowPoleLine on a pole model: cursor (or US), the text in CP949, ESC DC2.
// Empty for the OPOS models.
QByteArray PoleLineBytes(int dspType, int column, int line, const QString& text);
// ClearPoleLine: the cursor at column 1 of line, then CAN or ESC.
QByteArray ClearPoleLineBytes(int dspType, int line);
// ClearPole: lines 1 and 2, and line 3 on model 2.
QByteArray ClearPoleBytes(int dspType);

// The OPOS control of this terminal: a serial customer display whose device
// path is the key of the OPOS device name in section [OPOS] of Quorin.ini.
std::unique_ptr<qplatform::LineDisplay> MakeLineDisplayControl();

// The display of one model. Writes go to port when it is open; the OPOS
// control is made by makeControl on first use; notices go to notice.
class CustomerDisplay {
public:
    using ControlFactory = std::function<std::unique_ptr<qplatform::LineDisplay>()>;
    using Notice = std::function<void(const QString&)>;

    CustomerDisplay(int dspType, QIODevice* port, ControlFactory makeControl, Notice notice);
    ~CustomerDisplay();

    int dspType() const { return m_dspType; }
    void ShowPoleLine(int column, int line, const QString& text);
    void ClearPole();
    void ClearPoleLine(int line);
    void PoleCursor(int column, int line);

private:
    bool isOpos() const;
    bool openControl();
    void write(const QByteArray& bytes);

    int m_dspType;
    QIODevice* m_port;
    ControlFactory m_makeControl;
    Notice m_notice;
    std::unique_ptr<qplatform::LineDisplay> m_control;  // DSP1 or VCT
    bool m_controlOpen = false;
};

}  // namespace sale
