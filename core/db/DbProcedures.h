#pragma once
// The stored procedures the program calls ("exec sp_saveDC ...") for the
// SQLite store database, where they run in the program. On PostgreSQL the
// same calls reach the functions of db/postgres/.
#include <QString>
#include <QVariant>
#include <QVariantList>

class Db;

// Runs procedure name with its arguments in call order. False (error set)
// for an unknown name, a wrong argument count or a failed statement; the
// procedure's writes are then rolled back.
bool CallSqliteProcedure(Db& db, const QString& name, const QVariantList& args, QVariant* result,
                         QString* error);
