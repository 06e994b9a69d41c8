/*
 * Runs one statement per call on the connection StoreDb() gives, with the callers' texts passed
 * through bindable first. The staff and customer queries add the shared site condition from the
 * session globals; the post query has none. Failure is told differently by each: an empty text,
 * "-1" or 0, so callers must know which one they are reading.
 */
#include "core/Lookups.h"

#include "core/QtCp949.h"
#include "core/StoreConnection.h"
#include "core/db/Db.h"
#include "core/session/Globals.h"

namespace {
// The look-ups compare with text.
QString bindable(const QString& s) {
    // A null QString would bind as NULL, and in SQL nothing equals NULL, not even an empty column.
    return EmptyTextIfNull(s).toString();
}
}  // namespace

QString GetStaffName(const QString& UserID) {
    // Without a login no query is sent at all.
    if (LoginID.isEmpty()) return {};
    return StoreDb()
        .scalar(QStringLiteral(" SELECT UserName FROM W_Staff ") + SiteWhere +
                    QStringLiteral(" AND UserID = :UserID "),
                {{QStringLiteral("UserID"), bindable(UserID)}})
        .toString();
}

QString GetPostAddress(const QString& PostCode) {
    bool ok = false;
    QSqlQuery q = StoreDb().exec(
        QStringLiteral(" SELECT Address, CutPos FROM post WHERE postcod = :postcod "),
        {{QStringLiteral("postcod"), bindable(PostCode)}}, &ok);
    if (!ok || !q.next()) return {};
    const int cut = q.value(1).toInt();
    // A CutPos that is NULL, zero or not a number reads as 0 and gives no address, even though the
    // row was found.
    if (cut <= 0) return {};
    return cp949::cut(q.value(0).toString(), cut);
}

QString GetCustName(const QString& CustCode) {
    bool ok = false;
    QSqlQuery q = StoreDb().exec(
        QStringLiteral(" SELECT CUSTNAME FROM W_HCUST WHERE CUSTCODE = :CUSTCODE ") + SiteAnd,
        {{QStringLiteral("CUSTCODE"), bindable(CustCode)}}, &ok);
    // Keeps a failed query apart from an unknown customer, which gives an empty text; test for it
    // before showing the name.
    if (!ok) return QStringLiteral("-1");
    return q.next() ? q.value(0).toString() : QString();
}

int SaveDiscountLine(int ISEQ, const QString& BILL, const QString& MJDT, const QString& CODE,
                     const QString& NAME, long long RATE, long long APPRAMT, long long DCAMT,
                     long long AMOUNT, const QString& BIGO) {
    bool ok = false;
    // EXEC hands these over by position, so the order of the placeholders must stay that of the
    // procedure's parameters, not that of this function's.
    const QVariant v = StoreDb().scalar(
        QStringLiteral(
            " exec sp_saveDC :C, :G, :ISEQ, :POS, :MJDT, :CODE, :NAME, :RATE, :APPRAMT, :DCAMT, "
            ":AMOUNT, :BILL, :BIGO "),
        {{QStringLiteral("C"), CompCode},
         {QStringLiteral("G"), gmzno},
         {QStringLiteral("ISEQ"), ISEQ},
         {QStringLiteral("POS"), PosNo},
         {QStringLiteral("MJDT"), bindable(MJDT)},
         {QStringLiteral("CODE"), bindable(CODE)},
         {QStringLiteral("NAME"), bindable(NAME)},
         {QStringLiteral("RATE"), RATE},
         {QStringLiteral("APPRAMT"), APPRAMT},
         {QStringLiteral("DCAMT"), DCAMT},
         {QStringLiteral("AMOUNT"), AMOUNT},
         {QStringLiteral("BILL"), bindable(BILL)},
         {QStringLiteral("BIGO"), bindable(BIGO)}},
        &ok);
    // An answer that is NULL or not a number also reads as 0.
    return ok ? v.toInt() : 0;
}
