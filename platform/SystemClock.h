#pragma once
// The PC clock. Reading and setting go through one replaceable object so the
// date logic can be tested with a fixed "now" and without privileges.
#include <QDateTime>
#include <QString>
#include <utility>

namespace qplatform {

class SystemClock {
public:
    virtual ~SystemClock() = default;
    virtual QDateTime now() const;
    // Sets the local time; false when the process lacks the privilege
    // (CAP_SYS_TIME) or the call fails.
    virtual bool setLocalTime(const QDateTime& local);

    // The clock in use; tests install their own and pass nullptr to go back.
    static SystemClock& instance();
    static void install(SystemClock* clock);
};

// A clock that stays where it is set and records what it was told to set.
class FakeClock : public SystemClock {
public:
    explicit FakeClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    bool setLocalTime(const QDateTime& local) override {
        m_setTo = local;
        if (m_allowSet) m_now = local;
        return m_allowSet;
    }
    void setNow(const QDateTime& now) { m_now = now; }
    void allowSet(bool allow) { m_allowSet = allow; }
    QDateTime lastSet() const { return m_setTo; }

private:
    QDateTime m_now;
    QDateTime m_setTo;
    bool m_allowSet = true;
};

}  // namespace qplatform

// Sets the PC clock from "YYYYMMDDHHNNSS"; false when the stamp is not a
// valid time or the clock cannot be set (no privilege).
bool SetPCClock(const QString& stamp);
