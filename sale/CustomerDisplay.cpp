#include "sale/CustomerDisplay.h"

#include "core/QtCp949.h"
#include "core/settings/TerminalSettings.h"

namespace sale {

namespace {

constexpr char ESC = 0x1B;
constexpr char DC2 = 0x12;
constexpr char CAN = 0x18;
constexpr char US = 0x1F;

QByteArray esc(const char* rest) {
    return QByteArray(1, ESC) + rest;
}

bool hasCursor(int dspType) {
    return dspType == 0 || dspType == 1 || dspType == 2 || dspType == 8;
}

}  // namespace

int CountDoubleByteChars(const QString& text) {
    int n = 0;
    for (QChar c : text)
        if (cp949::width(QString(c)) == 2) ++n;
    return n;
}

// Types without a case here get no bytes, and that includes type 0, although hasCursor accepts it.
QByteArray PoleCursorBytes(int dspType, int column, int line) {
    QByteArray b;
    switch (dspType) {
        case 1:
        case 2:
            b = esc("l");
            // Column and line go out as raw byte values, so column 1 is the byte 0x01 and not the
            // digit "1".
            b += char(column);
            b += char(line);
            break;
        case 3:
            b += ESC;
            break;
        case 8:
            if (line == 1) {
                b += esc("{2J");
                // The zero byte is appended by itself because esc takes a C string, which would
                // end at it.
                b += '\0';
            }
            b += esc("{") + QByteArray::number(line) + ";1H";
            break;
        default:
            break;
    }
    return b;
}

QByteArray PoleLineBytes(int dspType, int column, int line, const QString& text) {
    if (dspType == kDspOposLiust51 || dspType == kDspOposDefault) return {};
    QByteArray b;
    if (dspType == 3)
        b += US;
    else if (hasCursor(dspType))
        b += PoleCursorBytes(dspType, column, line);
    if (!text.isEmpty()) b += cp949::bytes(text);
    if (dspType < 4) {
        b += ESC;
        b += DC2;
    }
    return b;
}

QByteArray ClearPoleLineBytes(int dspType, int line) {
    QByteArray b = PoleCursorBytes(dspType, 1, line);
    if (dspType == 1 || dspType == 2) b += CAN;
    if (dspType == 3) b += ESC;
    return b;
}

QByteArray ClearPoleBytes(int dspType) {
    QByteArray b = ClearPoleLineBytes(dspType, 1) + ClearPoleLineBytes(dspType, 2);
    if (dspType == 2) b += ClearPoleLineBytes(dspType, 3);
    return b;
}

// The callback runs when the control looks up its device, so the path is read from the settings
// then and not here.
std::unique_ptr<qplatform::LineDisplay> MakeLineDisplayControl() {
    return std::make_unique<qplatform::SerialLineDisplay>([](const QString& deviceName) {
        return ReadTerminalString(deviceName, {}, QStringLiteral("OPOS"));
    });
}

CustomerDisplay::CustomerDisplay(int dspType, QIODevice* port, ControlFactory makeControl,
                                 Notice notice)
    : m_dspType(dspType),
      m_port(port),
      m_makeControl(std::move(makeControl)),
      m_notice(std::move(notice)) {}

CustomerDisplay::~CustomerDisplay() {
    if (m_control && m_controlOpen) m_control->Close();
}

bool CustomerDisplay::isOpos() const {
    return m_dspType == kDspOposLiust51 || m_dspType == kDspOposDefault;
}

void CustomerDisplay::write(const QByteArray& bytes) {
    if (bytes.isEmpty() || !m_port || !m_port->isOpen()) return;
    m_port->write(bytes);
}

// Leaves the control open, claimed and enabled, or gives a notice and returns false with
// m_controlOpen false.
bool CustomerDisplay::openControl() {
    if (!m_control && m_makeControl) m_control = m_makeControl();
    if (!m_control) {
        if (m_notice) m_notice(kOposOpenFailed);
        return false;
    }
    if (m_controlOpen) m_control->Close();
    m_controlOpen = false;
    const bool liust = m_dspType == kDspOposLiust51;
    if (m_control->Open(liust ? QStringLiteral("LIUST51") : QStringLiteral("DefaultLineDisplay")) !=
        qplatform::OPOS_SUCCESS) {
        if (m_notice) m_notice(kOposOpenFailed);
        return false;
    }
    if (m_control->ClaimDevice(liust ? 100 : 50) != qplatform::OPOS_SUCCESS) {
        // The opened control is let go, so the next line 1 starts afresh.
        m_control->Close();
        if (m_notice) m_notice(kOposClaimFailed);
        return false;
    }
    m_control->setDeviceEnabled(true);
    m_controlOpen = true;
    return true;
}

void CustomerDisplay::ShowPoleLine(int column, int line, const QString& text) {
    if (!isOpos()) {
        write(PoleLineBytes(m_dspType, column, line, text));
        return;
    }
    if (line == 1) {
        if (!openControl()) return;
        m_control->ClearText();
    }
    if (!m_controlOpen) return;
    m_control->DisplayTextAt(line - 1, column - 1, text, 0);
    if (line == 2) {
        m_control->Close();
        m_controlOpen = false;
    }
}

void CustomerDisplay::ClearPole() {
    write(ClearPoleBytes(m_dspType));
}

void CustomerDisplay::ClearPoleLine(int line) {
    write(ClearPoleLineBytes(m_dspType, line));
}

void CustomerDisplay::PoleCursor(int column, int line) {
    write(PoleCursorBytes(m_dspType, column, line));
}

}  // namespace sale
