/*
 * Repeats a database write while the store is locked, pausing in an event loop between tries, and
 * words the waiting notice.
 */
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
    // Timers and other events still run here, so their handlers can execute in the middle of a
    // retry.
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
    // The budget is checked only between tries: the first always runs, and the last may end past
    // it.
    while (!done && db.lastErrorBusy() && waited.elapsed() < budgetMs) {
        if (waiting) waiting(waited.elapsed());
        // When sliced, a try waits up to 250 ms in the engine, then 50 ms here.
        responsivePause(sliced ? kBusySliceMs / 5 : kBusyRetryPauseMs);
        done = attempt();
    }
    // A negative value restores the connection's usual lock wait.
    if (sliced) db.setBusyWait(-1);
    return done;
}

QString BusyWaitText(const QString& what, qint64 waitedMs) {
    return QStringLiteral("매장 데이터베이스 사용중") + QLatin1Char('\r') + what +
           QStringLiteral(" 저장 대기중 ") + QString::number(waitedMs / 1000) +
           QStringLiteral("초");
}
