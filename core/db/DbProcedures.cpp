/*
 * Runs three stored procedures as C++ over Db for the store database. CallSqliteProcedure finds
 * the handler by name in a table, checks the argument count and passes the arguments on by
 * position. Each handler binds them into its SQL and sets the result only once its work has
 * succeeded. A false return becomes an error text made of the procedure name and Db::lastError().
 */
#include "core/db/DbProcedures.h"

#include "core/db/Db.h"
#include "text/Mask.h"

namespace {

// A null argument becomes a null QString, which binds as NULL; compared with = in a WHERE, it
// matches no row.
QString text(const QVariant& v) {
    return v.isNull() ? QString() : v.toString();
}

// The card number of a track: what comes before '='.
QString cardPart(const QString& track) {
    // Without a '=' the whole trimmed text is returned; a track that starts with '=' gives an
    // empty text.
    return track.trimmed().section(QLatin1Char('='), 0, 0);
}

// An approval keeps its number masked ("94101234****9012"); the card
// matches it by the digits it keeps.
QString maskedCardPart(const QString& card) {
    // The mask keeps 8 + 4 digits, so 12 or fewer leave none to hide; the empty result tells
    // cardCheck to skip the masked comparison.
    return card.size() > 12 ? QString::fromStdString(qtext::maskCardNumber(card.toStdString()))
                            : QString();
}

// sp_saveDC: one loyalty discount line; ISEQ 0 opens a new group for the
// store. Answers the group number.
bool saveDC(Db& db, const QVariantList& a, QVariant* result) {
    // A null or non-numeric argument converts to 0 and so opens a new group too.
    int iseq = a[2].toInt();
    // Both numbers are read in the transaction that inserts the line, and each early return below
    // rolls back through the destructor.
    DbTransaction tx(db);
    if (!tx.active()) return false;
    bool ok = true;
    const QVariantMap site{{QStringLiteral("C"), text(a[0])}, {QStringLiteral("G"), text(a[1])}};
    if (iseq <= 0) {
        // MAX over no rows is NULL, so a store's first group is 0 + 1 = 1; with 7 as the highest,
        // the next is 8.
        iseq = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ISEQ), 0) + 1 FROM W_DCLINE WHERE "
                                        "COMPNO = :C AND GMZNO = :G"),
                         site, &ok)
                   .toInt();
        // A failed scalar() converts to 0, which must not pass for a group number.
        if (!ok) return false;
    }
    QVariantMap group = site;
    group.insert(QStringLiteral("I"), iseq);
    // With three lines in the group the new one gets 4. saveDCcancel marks lines and keeps the
    // rows, so cancelled lines still count.
    const int seq = db.scalar(QStringLiteral("SELECT COUNT(*) + 1 FROM W_DCLINE WHERE COMPNO = :C "
                                             "AND GMZNO = :G AND ISEQ = :I"),
                              group, &ok)
                        .toInt();
    if (!ok) return false;
    const int rows = db.execute(QStringLiteral("INSERT INTO W_DCLINE (COMPNO, GMZNO, POSNO, ISEQ, "
                                               "SEQ, MJDT, BILLNO, DCCODE, DCNAME, RATE, "
                                               "APPRAMT, DCAMT, AMOUNT, BIGO) VALUES (:C, :G, "
                                               ":POS, :I, :S, :MJDT, :BILL, :CODE, :NAME, :RATE, "
                                               ":APPRAMT, :DCAMT, :AMOUNT, :BIGO)"),
                                {{QStringLiteral("C"), text(a[0])},
                                 {QStringLiteral("G"), text(a[1])},
                                 {QStringLiteral("POS"), text(a[3])},
                                 {QStringLiteral("I"), iseq},
                                 {QStringLiteral("S"), seq},
                                 {QStringLiteral("MJDT"), text(a[4])},
                                 {QStringLiteral("CODE"), text(a[5])},
                                 {QStringLiteral("NAME"), text(a[6])},
                                 {QStringLiteral("RATE"), a[7].toDouble()},
                                 {QStringLiteral("APPRAMT"), a[8].toDouble()},
                                 {QStringLiteral("DCAMT"), a[9].toDouble()},
                                 {QStringLiteral("AMOUNT"), a[10].toDouble()},
                                 {QStringLiteral("BILL"), text(a[11])},
                                 {QStringLiteral("BIGO"), text(a[12])}});
    if (rows != 1 || !tx.commit()) return false;
    *result = iseq;
    return true;
}

// sp_saveDCcancel: marks the lines of a group cancelled; answers how many.
bool saveDCcancel(Db& db, const QVariantList& a, QVariant* result) {
    // Lines already marked '1' are left out, so a repeated cancel keeps their first CANDT and
    // answers 0, which is still a success.
    const int rows = db.execute(
        QStringLiteral("UPDATE W_DCLINE SET CANGB = '1', CANDT = :MJDT "
                       "WHERE COMPNO = :C AND GMZNO = :G AND ISEQ = :I AND CANGB <> '1'"),
        {{QStringLiteral("C"), text(a[0])},
         {QStringLiteral("G"), text(a[1])},
         {QStringLiteral("MJDT"), text(a[2])},
         {QStringLiteral("I"), a[3].toInt()}});
    if (rows < 0) return false;
    *result = rows;
    return true;
}

// sp_CARDCHECK_v2: "1" when the card was approved today at this terminal
// and the approval stands, else "0".
bool cardCheck(Db& db, const QVariantList& a, QVariant* result) {
    const QString card = cardPart(text(a[4]));
    // An empty card would equal a stored track with nothing before its '=', so it is answered "0"
    // without a query.
    if (card.isEmpty()) {
        *result = QStringLiteral("0");
        return true;
    }
    bool ok = false;
    // A NULL CANGB counts as not cancelled.
    QSqlQuery q =
        db.exec(QStringLiteral(
                    "SELECT TRKDATA FROM W_VAN WHERE COMPNO = :C AND GMZNO = :G AND MJDT = :MJDT "
                    "AND POSNO = :POS AND COALESCE(CANGB, '0') <> '1' AND TRS <> 'CD'"),
                {{QStringLiteral("C"), text(a[0])},
                 {QStringLiteral("G"), text(a[1])},
                 {QStringLiteral("MJDT"), text(a[2])},
                 {QStringLiteral("POS"), text(a[3])}},
                &ok);
    // A failed query is reported as an error, not as the answer "0".
    if (!ok) return false;
    const QString masked = maskedCardPart(card);
    QString found = QStringLiteral("0");
    while (q.next()) {
        const QString stored = cardPart(q.value(0).toString());
        // A stored track may hold the number in full or masked, so the card is compared in both
        // forms.
        if (stored == card || (!masked.isEmpty() && stored == masked)) found = QStringLiteral("1");
    }
    *result = found;
    return true;
}

struct Procedure {
    const char* name;
    // Must cover the highest index the handler reads, as handlers do not check the list's size:
    // saveDC reads up to a[12], hence 13.
    int argCount;
    bool (*run)(Db&, const QVariantList&, QVariant*);
};

const Procedure kProcedures[] = {
    {"sp_saveDC", 13, saveDC},
    {"sp_saveDCcancel", 4, saveDCcancel},
    {"sp_CARDCHECK_v2", 5, cardCheck},
};

}  // namespace

bool CallSqliteProcedure(Db& db, const QString& name, const QVariantList& args, QVariant* result,
                         QString* error) {
    for (const Procedure& p : kProcedures) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) != 0) continue;
        // Checked before the call, since the handlers index args directly.
        if (args.size() != p.argCount) {
            if (error) *error = QStringLiteral("%1 expects %2 arguments").arg(name).arg(p.argCount);
            return false;
        }
        if (!p.run(db, args, result)) {
            if (error) *error = name + QStringLiteral(": ") + db.lastError();
            return false;
        }
        return true;
    }
    if (error) *error = QStringLiteral("unknown procedure ") + name;
    return false;
}
