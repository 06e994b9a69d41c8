#pragma once
// What the whole-sale cancellation's writers share: every row a statement
// selects read out before anything is written, and copies of source rows.
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "core/db/Db.h"

namespace backoffice::cancelrows {

using Values = QHash<QString, QVariant>;

// *error := the database's last error; false.
bool fail(Db& db, QString* error);
// Every row a statement selects, read out before anything is written.
bool records(Db& db, const QString& sql, const QVariantMap& p, QList<QSqlRecord>* out,
             QString* error);
// The column names of "A, B, C".
QStringList split(const char* columns);
// A copy of a source row in the table's column order: a set value, the
// negated source value, or the source value as it is.
DbRow copyOf(const QSqlRecord& src, const QStringList& columns, const Values& set,
             const QSet<QString>& negate);
QVariantMap billParam(const QString& billNo);

}  // namespace backoffice::cancelrows
