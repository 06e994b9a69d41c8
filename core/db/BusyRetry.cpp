#include "core/db/BusyRetry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {

// A pause in which the screen still repaints; what the cashier types or
// clicks waits until the write is done.
void responsivePause(int ms) {
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

bool RetryWhileBusy(Db& db, qint64 budgetMs, const std::function<bool()>& attempt,
                    const std::function<void(qint64 waitedMs)>& waiting) {
    const bool sliced = !db.inTransaction() && db.setBusyWait(kBusySliceMs);
    QElapsedTimer waited;
    waited.start();
    bool done = attempt();
    while (!done && db.lastErrorBusy() && waited.elapsed() < budgetMs) {
        if (waiting) waiting(waited.elapsed());
        responsivePause(sliced ? kBusySliceMs / 5 : kBusyRetryPauseMs);
        done = attempt();
    }
    if (sliced) db.setBusyWait(-1);
    return done;
}
