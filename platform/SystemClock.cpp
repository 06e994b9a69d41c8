/*
 * Holds the machine's clock and an optional replacement for it. SetPCClock() parses a stamp and
 * sets the time through instance(), so an installed clock receives the call instead.
 */
#include "platform/SystemClock.h"

#include <ctime>

namespace qplatform {

namespace {
SystemClock g_realClock;
SystemClock* g_clock = nullptr;
}  // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

bool SystemClock::setLocalTime(const QDateTime& local) {
    if (!local.isValid()) return false;
    timespec ts{};
    // CLOCK_REALTIME counts UTC seconds, so the local time is converted here.
    ts.tv_sec = static_cast<time_t>(local.toSecsSinceEpoch());
    ts.tv_nsec = 0;
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

SystemClock& SystemClock::instance() {
    return g_clock ? *g_clock : g_realClock;
}

// Only the pointer is kept: the clock must outlive its use.
void SystemClock::install(SystemClock* clock) {
    g_clock = clock;
}

}  // namespace qplatform

bool SetPCClock(const QString& stamp) {
    const QDateTime when = QDateTime::fromString(stamp.left(14), QStringLiteral("yyyyMMddHHmmss"));
    if (!when.isValid()) return false;
    return qplatform::SystemClock::instance().setLocalTime(when);
}
