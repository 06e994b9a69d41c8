#pragma once
// The OPOS line display control the sale screen drives for the display
// models that are not plain pole displays: open by device name, claim,
// enable, clear, write at a row and column, close. Methods answer the OPOS
// result codes (0 success). SerialLineDisplay speaks the common customer
// display command set on a serial port; FakeLineDisplay records for tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSerialPort;

namespace qplatform {

// OPOS result codes used here.
inline constexpr int OPOS_SUCCESS = 0;
inline constexpr int OPOS_E_CLOSED = 101;
inline constexpr int OPOS_E_CLAIMED = 102;
inline constexpr int OPOS_E_NOTCLAIMED = 103;
inline constexpr int OPOS_E_DISABLED = 105;
inline constexpr int OPOS_E_NOEXIST = 109;
inline constexpr int OPOS_E_FAILURE = 111;

class LineDisplay {
public:
    virtual ~LineDisplay() = default;
    virtual int Open(const QString& deviceName) = 0;
    virtual int ClaimDevice(int timeoutMs) = 0;
    virtual void setDeviceEnabled(bool enabled) = 0;
    virtual int ClearText() = 0;
    // Row and column are 0-based, as the control counts them.
    virtual int DisplayTextAt(int row, int column, const QString& text, int attribute) = 0;
    virtual int Close() = 0;
};

// A two-line customer display on a serial port. The device name is mapped
// to a device path by resolve (empty: no such device). Enabling sends
// ESC @, clearing CLR (0C), a line US $ column row (1-based) and the text in
// CP949.
class SerialLineDisplay : public LineDisplay {
public:
    using Resolver = std::function<QString(const QString& deviceName)>;
    explicit SerialLineDisplay(Resolver resolve);
    ~SerialLineDisplay() override;

    int Open(const QString& deviceName) override;
    int ClaimDevice(int timeoutMs) override;
    void setDeviceEnabled(bool enabled) override;
    int ClearText() override;
    int DisplayTextAt(int row, int column, const QString& text, int attribute) override;
    int Close() override;

private:
    int send(const QByteArray& bytes);

    Resolver m_resolve;
    QString m_path;
    std::unique_ptr<QSerialPort> m_port;
    bool m_enabled = false;
    int m_writeTimeoutMs = 100;
};

// Records every call as a line of text ("Open LIUST51", "Claim 100",
// "Enable", "Clear", "Text 0 0 ...", "Close"); openResult and claimResult
// are what Open and ClaimDevice answer.
class FakeLineDisplay : public LineDisplay {
public:
    int Open(const QString& deviceName) override {
        calls << QStringLiteral("Open ") + deviceName;
        return openResult;
    }
    int ClaimDevice(int timeoutMs) override {
        calls << QStringLiteral("Claim ") + QString::number(timeoutMs);
        return claimResult;
    }
    void setDeviceEnabled(bool enabled) override {
        calls << (enabled ? QStringLiteral("Enable") : QStringLiteral("Disable"));
    }
    int ClearText() override {
        calls << QStringLiteral("Clear");
        return OPOS_SUCCESS;
    }
    int DisplayTextAt(int row, int column, const QString& text, int attribute) override {
        calls << QStringLiteral("Text %1 %2 %3 ").arg(row).arg(column).arg(attribute) + text;
        return OPOS_SUCCESS;
    }
    int Close() override {
        calls << QStringLiteral("Close");
        return OPOS_SUCCESS;
    }

    int openResult = OPOS_SUCCESS;
    int claimResult = OPOS_SUCCESS;
    QStringList calls;
};

}  // namespace qplatform
