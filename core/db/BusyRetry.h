#pragma once
// Waiting for a store database that another connection holds: the write
// tried again until the lock goes or the time allowed is spent, in short
// slices so that the screen repaints and can say what it waits for.
#include <QString>
#include <QtGlobal>
#include <functional>

#include "core/db/Db.h"

// How long the screen waits unpainted at most while the store is held.
inline constexpr int kBusySliceMs = 250;
// The pause between tries that each wait out the engine's whole lock wait
// (inside a transaction, where that wait cannot be changed).
inline constexpr int kBusyRetryPauseMs = 200;

// Runs attempt, and again while it fails because the store is held by
// another connection (db.lastErrorBusy() after the failed attempt), for
// budgetMs in all. Outside a transaction the engine's own lock wait is cut
// to kBusySliceMs meanwhile and put back after; between the tries the event
// loop runs without user input. waiting is told the time waited so far after
// each busy try. An attempt must leave nothing behind when it fails (one
// statement, or one whole transaction). Answers the last attempt's result.
bool RetryWhileBusy(Db& db, qint64 budgetMs, const std::function<bool()>& attempt,
                    const std::function<void(qint64 waitedMs)>& waiting);
// What the screen says while a write of what ("매출자료", "승인자료") waits
// for the store, with the whole seconds waited so far.
QString BusyWaitText(const QString& what, qint64 waitedMs);
