/*
 * Drives a two-line customer display over a serial port and answers in OPOS codes. The calls must
 * come in order: Open finds the device path, ClaimDevice opens the port, setDeviceEnabled(true)
 * allows output, and then text can be cleared or written. Everything sent passes through send,
 * which checks the claim and the enable. Close undoes all of it, and both Open and the destructor
 * call it.
 */
#include "platform/LineDisplay.h"

#include <QSerialPort>

#include "text/Cp949.h"

namespace qplatform {

namespace {
constexpr char ESC = 0x1B;
constexpr char CLR = 0x0C;
constexpr char US = 0x1F;
}  // namespace

SerialLineDisplay::SerialLineDisplay(Resolver resolve) : m_resolve(std::move(resolve)) {}

SerialLineDisplay::~SerialLineDisplay() {
    Close();
}

// Closing first releases a port held from an earlier Open, even if the new name turns out to be
// unknown.
int SerialLineDisplay::Open(const QString& deviceName) {
    Close();
    m_path = m_resolve ? m_resolve(deviceName) : QString();
    return m_path.isEmpty() ? OPOS_E_NOEXIST : OPOS_SUCCESS;
}

int SerialLineDisplay::ClaimDevice(int timeoutMs) {
    if (m_path.isEmpty()) return OPOS_E_CLOSED;
    // A repeated claim succeeds without reopening, and keeps the write timeout of the first one.
    if (m_port && m_port->isOpen()) return OPOS_SUCCESS;
    m_port = std::make_unique<QSerialPort>(m_path);
    m_port->setBaudRate(QSerialPort::Baud9600);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    // QSerialPort locks the device: another holder makes the claim fail.
    if (!m_port->open(QIODevice::ReadWrite)) {
        m_port.reset();
        return OPOS_E_CLAIMED;
    }
    m_writeTimeoutMs = timeoutMs > 0 ? timeoutMs : 100;
    return OPOS_SUCCESS;
}

void SerialLineDisplay::setDeviceEnabled(bool enabled) {
    if (!m_port) return;
    // Set before sending, because send refuses while m_enabled is false. Disabling sends nothing
    // and keeps the port claimed.
    m_enabled = enabled;
    if (enabled) send(QByteArray(1, ESC) + '@');
}

int SerialLineDisplay::ClearText() {
    return send(QByteArray(1, CLR));
}

int SerialLineDisplay::DisplayTextAt(int row, int column, const QString& text, int) {
    // Only the start position is checked; the length of the text is not.
    if (row < 0 || column < 0 || row > 1 || column > 39) return OPOS_E_FAILURE;
    QByteArray b;
    b += US;
    b += '$';
    // The display counts from 1 and takes the column first: row 1, column 0 goes out as 1F 24 01
    // 02.
    b += char(column + 1);
    b += char(row + 1);
    const std::string bytes = qtext::toCp949(text.toStdString());
    b.append(bytes.data(), qsizetype(bytes.size()));
    return send(b);
}

int SerialLineDisplay::Close() {
    if (m_port) {
        if (m_port->isOpen()) m_port->close();
        m_port.reset();
    }
    m_enabled = false;
    m_path.clear();
    return OPOS_SUCCESS;
}

int SerialLineDisplay::send(const QByteArray& bytes) {
    if (!m_port) return OPOS_E_NOTCLAIMED;
    if (!m_enabled) return OPOS_E_DISABLED;
    // The device is let go after the second line: the bytes must be out by then.
    if (m_port->write(bytes) != bytes.size()) return OPOS_E_FAILURE;
    // The timeout applies to each wait, not to the whole text, so a slow port that keeps moving
    // bytes can take longer in total.
    while (m_port->bytesToWrite() > 0)
        if (!m_port->waitForBytesWritten(m_writeTimeoutMs)) return OPOS_E_FAILURE;
    return OPOS_SUCCESS;
}

}  // namespace qplatform
