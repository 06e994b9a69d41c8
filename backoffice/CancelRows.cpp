/*
 * Reads selected rows into memory and builds changed copies of them: records collects the rows,
 * split yields a column order, and copyOf turns one source row into a new DbRow in that order.
 */
#include "backoffice/CancelRows.h"

#include <QSqlQuery>
#include <cmath>

namespace backoffice::cancelrows {
namespace {

// The source value times -1; whole numbers stay whole so integer columns
// take them on both engines.
QVariant negated(const QVariant& v) {
    // Null stays null; converting it would give 0 and turn a missing value into a figure.
    if (v.isNull()) return v;
    const double d = -v.toDouble();
    if (std::trunc(d) == d) return qint64(d);
    return d;
}

}  // namespace

bool fail(Db& db, QString* error) {
    if (error) *error = db.lastError();
    return false;
}

DbRow copyOf(const QSqlRecord& src, const QStringList& columns, const Values& set,
             const QSet<QString>& negate) {
    DbRow row;
    for (const QString& c : columns) {
        // A set value wins when a column is in both set and negate.
        if (set.contains(c))
            row.append({c, set.value(c)});
        else if (negate.contains(c))
            row.append({c, negated(src.value(c))});
        else
            row.append({c, src.value(c)});
    }
    return row;
}

bool records(Db& db, const QString& sql, const QVariantMap& p, QList<QSqlRecord>* out,
             QString* error) {
    bool ok = false;
    QSqlQuery q = db.exec(sql, p, &ok);
    // Rows are appended, so what out already holds stays, and a failed statement adds nothing.
    if (!ok) return fail(db, error);
    while (q.next()) out->append(q.record());
    return true;
}

QStringList split(const char* columns) {
    return QString::fromLatin1(columns)
        .split(QLatin1Char(','), Qt::SkipEmptyParts)
        .replaceInStrings(QStringLiteral(" "), QString());
}

QVariantMap billParam(const QString& billNo) {
    return {{QStringLiteral("BILLNO"), billNo}};
}

}  // namespace backoffice::cancelrows
