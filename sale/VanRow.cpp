/*
 * Turns a card approval's fields into an ordered W_VAN column row, tests whether such a row is
 * stored already and numbers the next one. The functions keep no state and only read the database.
 * Both queries go through keysOf, which narrows the approval to the columns their statement names.
 */
#include "sale/VanRow.h"

namespace sale {

DbRow VanRowColumns(const QVariantMap& row) {
    static const char* const kColumns[] = {
        "COMPNO",   "GMZNO",    "BILLNO",    "POSNO",    "ISEQ",     "SEQ",      "MJDT",
        "TRS",      "TERMNO",   "CUSTNO",    "SERINO",   "STATUS",   "SALEDATE", "MESSAGE1",
        "MESSAGE2", "PASSNO",   "CRDKND",    "SNDCOD",   "RCVNAM",   "RCVCOD",   "SHOPNO",
        "WRKINDEX", "WRKKEY",   "STRS",      "NOTICE",   "USERINFO", "SAFEGRD",  "FILLER",
        "TRKDATA",  "MONTHDIV", "TOTAMOUNT", "SRVAMOUNT"};
    DbRow columns;
    // The array sets the order, since walking the QVariantMap itself would give the columns sorted
    // by key.
    for (const char* c : kColumns) {
        const QString name = QString::fromLatin1(c);
        columns.append({name, row.value(name)});
    }
    return columns;
}

namespace {

QVariantMap keysOf(const QVariantMap& row, std::initializer_list<const char*> columns) {
    QVariantMap out;
    for (const char* c : columns) {
        const QString name = QString::fromLatin1(c);
        // A key the row lacks still goes in, with an invalid value, so each placeholder has its
        // entry.
        out.insert(name, row.value(name));
    }
    return out;
}

}  // namespace

bool VanRowStored(Db& db, const QVariantMap& row, bool* ok) {
    const QVariant n = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM W_VAN WHERE COMPNO = :COMPNO AND GMZNO = :GMZNO "
                       "AND POSNO = :POSNO AND BILLNO = :BILLNO AND PASSNO = :PASSNO "
                       "AND SALEDATE = :SALEDATE AND TRS = :TRS"),
        keysOf(row, {"COMPNO", "GMZNO", "POSNO", "BILLNO", "PASSNO", "SALEDATE", "TRS"}), ok);
    return n.toInt() > 0;
}

int NextVanRowSeq(Db& db, const QVariantMap& row) {
    bool ok = false;
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(SEQ) FROM W_VAN WHERE COMPNO = "
                                                ":COMPNO AND GMZNO = :GMZNO AND POSNO = :POSNO "
                                                "AND BILLNO = :BILLNO"),
                                 keysOf(row, {"COMPNO", "GMZNO", "POSNO", "BILLNO"}), &ok);
    // Two numbered rows give 3 and none gives 1, so 0 is free to mean failure.
    return ok ? n.toInt() + 1 : 0;
}

}  // namespace sale
