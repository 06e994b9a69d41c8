/*
 * Lists, adds and cancels a terminal's rows in W_ReadyAmt, and holds helpers for the amount field
 * and for keeping a login. Listing, numbering and cancelling all build on the context's posWhere,
 * which must be a complete WHERE clause because further conditions are joined to it with AND. A
 * cancelled row stays in the table with CanGB '1': the list skips it, while the numbering still
 * counts it. KeptLogin works on the session globals instead of the database and has to be built
 * before another login overwrites them.
 */
#include "backoffice/SaleReady.h"

#include <QSqlQuery>
#include <cmath>

#include "core/Money.h"
#include "core/session/Globals.h"

namespace backoffice {

std::int64_t ColumnWon(const QVariant& value) {
    // Goes through double so that text such as "100000.00" converts too; llround then gives
    // 100000, with halves rounded away from zero. Text that is no number converts to 0.
    return value.isNull() ? 0 : std::llround(value.toDouble());
}

bool ListReadyRows(Db& db, const ReadyContext& ctx, QList<ReadyRow>* rows, QString* error) {
    bool ok = false;
    QSqlQuery q = db.exec(
        QStringLiteral(" SELECT InputDT, USERID, Amount, iSeq FROM W_ReadyAmt ") + ctx.posWhere +
            QStringLiteral(" AND SALEDT = :DT AND (CanGB IS NULL OR CanGB <> '1') "
                           " ORDER BY GUBUN, iSeq "),
        {{QStringLiteral("DT"), ctx.saleDate}}, &ok);
    if (!ok) {
        if (error) *error = db.lastError();
        return false;
    }
    // Rows gather in a local list and reach the caller only at the end, so a failed query leaves
    // the caller's list as it was.
    QList<ReadyRow> out;
    while (q.next()) {
        ReadyRow r;
        r.inputDt = q.value(0).toString();
        r.userId = q.value(1).toString();
        r.amount = ColumnWon(q.value(2));
        r.iSeq = q.value(3).toInt();
        out << r;
    }
    // The names are looked up once the result set has been read to its end, with one query for
    // each listed row.
    for (ReadyRow& r : out)
        r.staffName = db.scalar(QStringLiteral(" SELECT UserName FROM W_Staff ") + ctx.siteWhere +
                                    QStringLiteral(" AND UserID = :ID "),
                                {{QStringLiteral("ID"), r.userId}})
                          .toString();
    *rows = out;
    return true;
}

QString ReadyKeypad(const QString& edCash, const QString& hint) {
    if (hint == QLatin1String("CLEAR")) return {};
    // Trimming keeps the alignment spaces out of the limit, but the grouping commas do count. With
    // "1,000" in the field and key "5" the length is 6, so the digits become 10005 and the field
    // shows "10,005" behind nine spaces.
    if ((edCash.trimmed() + hint).size() > 15) return edCash;
    const double value = MoneyToFloat(RemoveComma(edCash) + hint);
    return formatMoney(value).rightJustified(15, QLatin1Char(' '));
}

bool InsertReadyRow(Db& db, const ReadyContext& ctx, qlonglong iSeq, qlonglong gubun,
                    std::int64_t amount, const QDateTime& pcNow) {
    const int rows =
        db.execute(QStringLiteral(" INSERT INTO W_ReadyAmt (COMPNO, GMZNO, POSNO, iSeq, SALEDT, "
                                  "GUBUN, InputDT, USERID, Amount) "
                                  " VALUES (:COMPNO, :GMZNO, :POSNO, :ISEQ, :SALEDT, :GUBUN, "
                                  ":INPUTDT, :USERID, :AMOUNT) "),
                   {{QStringLiteral("COMPNO"), ctx.compCode},
                    {QStringLiteral("GMZNO"), ctx.gmzno},
                    {QStringLiteral("POSNO"), ctx.posNo},
                    {QStringLiteral("ISEQ"), iSeq},
                    {QStringLiteral("SALEDT"), ctx.saleDate},
                    {QStringLiteral("GUBUN"), gubun},
                    {QStringLiteral("INPUTDT"), pcNow.toString(QStringLiteral("yyyyMMddHHmmss"))},
                    {QStringLiteral("USERID"), ctx.loginId},
                    {QStringLiteral("AMOUNT"), qlonglong(amount)}});
    return rows == 1;
}

bool RegisterReady(Db& db, const ReadyContext& ctx, std::int64_t amount, int gubun,
                   const QDateTime& pcNow, int* iSeq, QString* error) {
    auto fail = [&] {
        if (error) *error = db.lastError();
        return false;
    };
    DbTransaction tx(db);
    if (!tx.active()) return fail();
    bool ok = false;
    // Cancelled rows are included, so their numbers are not handed out again. With no rows MAX is
    // NULL, which converts to 0 and makes the first iSeq 1; a highest number of 7 gives 8.
    const QVariant max =
        db.scalar(QStringLiteral(" SELECT MAX(iSeq) FROM W_ReadyAmt ") + ctx.posWhere, {}, &ok);
    if (!ok) return fail();
    const int seq = int(max.toLongLong() + 1);
    // The commit runs only after a successful insert, and iSeq is handed back only after the
    // commit, so the caller gets no number for a row that was not stored.
    if (!InsertReadyRow(db, ctx, seq, gubun, amount, pcNow) || !tx.commit()) return fail();
    if (iSeq) *iSeq = seq;
    return true;
}

bool CancelReady(Db& db, const ReadyContext& ctx, int iSeq, const QString& authoriser,
                 const QDateTime& pcNow, QString* error) {
    const int rows = db.execute(
        QStringLiteral(" UPDATE W_ReadyAmt SET CanGB = '1', CanDT = :CANDT, CMan = :CMAN ") +
            ctx.posWhere + QStringLiteral(" AND iSeq = :ISEQ "),
        {{QStringLiteral("CANDT"), pcNow.toString(QStringLiteral("yyyyMMdd"))},
         {QStringLiteral("CMAN"), authoriser},
         {QStringLiteral("ISEQ"), iSeq}});
    if (rows == 1) return true;
    // A row gone meanwhile is no cancel to report as done.
    if (error) *error = rows < 0 ? db.lastError() : QStringLiteral("W_ReadyAmt iSeq %1").arg(iSeq);
    return false;
}

KeptLogin::KeptLogin()
    : m_id(LoginID),
      m_name(LoginName),
      m_pwd(LoginPwd),
      m_level(LoginLevel),
      m_rights(ScreenRights) {}

// The destructor does not do this, so each path that follows the confirming login has to call it.
void KeptLogin::restore() const {
    LoginID = m_id;
    LoginName = m_name;
    LoginPwd = m_pwd;
    LoginLevel = m_level;
    ScreenRights = m_rights;
}

}  // namespace backoffice
