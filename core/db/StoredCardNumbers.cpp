#include "core/db/StoredCardNumbers.h"

#include <QList>
#include <QSqlQuery>

#include "text/Mask.h"

namespace {

QString keptCard(const QString& value) {
    return QString::fromStdString(qtext::keptCardNumber(value.toStdString()));
}

QString keptCustomer(const QString& value) {
    return QString::fromStdString(qtext::keptCustomerNumber(value.toStdString()));
}

bool failed(Db& db, QString* error) {
    if (error) *error = db.lastError();
    return false;
}

// The distinct values of a query's columns: each is updated once however
// many rows hold it (a card paid with twice). Read whole before any update.
bool distinctRows(Db& db, const QString& sql, int columns, QList<QStringList>* rows,
                  QString* error) {
    bool ok = false;
    QSqlQuery q = db.exec(sql, {}, &ok);
    if (!ok) return failed(db, error);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i) row << q.value(i).toString();
        *rows << row;
    }
    return true;
}

bool maskApprovals(Db& db, QString* error) {
    QList<QStringList> values;
    if (!distinctRows(db, QStringLiteral("SELECT DISTINCT TRKDATA FROM W_VAN WHERE TRKDATA <> ''"),
                      1, &values, error))
        return false;
    for (const QStringList& v : values) {
        const QString kept = keptCard(v[0]);
        if (kept == v[0]) continue;
        if (db.execute(QStringLiteral("UPDATE W_VAN SET TRKDATA = :KEPT WHERE TRKDATA = :OLD"),
                       {{QStringLiteral("KEPT"), kept}, {QStringLiteral("OLD"), v[0]}}) < 0)
            return failed(db, error);
    }
    return true;
}

// A receipt's CARDNO is the first 16 characters of its TRACKII: cut from a
// longer card number it may look like no card at all, or keep digits that
// are not the last four, so it is cut again from the kept TRACKII.
bool maskReceipts(Db& db, const QString& table, QString* error) {
    QList<QStringList> pairs;
    if (!distinctRows(db,
                      QStringLiteral("SELECT DISTINCT COALESCE(CARDNO, ''), COALESCE(TRACKII, '') "
                                     "FROM %1 WHERE CARDNO <> '' OR TRACKII <> ''")
                          .arg(table),
                      2, &pairs, error))
        return false;
    const QString update = QStringLiteral(
                               "UPDATE %1 SET CARDNO = :CARDNO, TRACKII = :TRACKII "
                               "WHERE COALESCE(CARDNO, '') = :OLDCARDNO "
                               "AND COALESCE(TRACKII, '') = :OLDTRACKII")
                               .arg(table);
    constexpr int kCardNoWidth = 16;
    for (const QStringList& p : pairs) {
        const QString trackII = keptCustomer(p[1]);
        const bool cutFromTrackII = !p[0].isEmpty() && p[0] == p[1].left(kCardNoWidth);
        const QString cardNo = cutFromTrackII ? trackII.left(kCardNoWidth) : keptCustomer(p[0]);
        if (cardNo == p[0] && trackII == p[1]) continue;
        if (db.execute(update, {{QStringLiteral("CARDNO"), cardNo},
                                {QStringLiteral("TRACKII"), trackII},
                                {QStringLiteral("OLDCARDNO"), p[0]},
                                {QStringLiteral("OLDTRACKII"), p[1]}}) < 0)
            return failed(db, error);
    }
    return true;
}

}  // namespace

bool MaskStoredCardNumbers(Db& db, QString* error) {
    return maskApprovals(db, error) && maskReceipts(db, QStringLiteral("W_CASHR"), error) &&
           maskReceipts(db, QStringLiteral("HCASHRECPAPPR"), error);
}
