/*
 * Credits the points of an earlier sale to a member and builds the slip that shows the credit.
 * DeferredPointsRefusal judges the sale as it was loaded; CreditDeferredPoints then works on the
 * database in one transaction, claiming the sale's total row first and following with the member's
 * balance, the W_POINT record and the W_WHSALE rows. The PointCredit it fills is what
 * PointSlipLines prints, so the slip belongs after a Credited result.
 */
#include "backoffice/DeferredPoints.h"

#include <QSqlQuery>

#include "core/Money.h"
#include "core/QtCp949.h"
#include "sale/ReceiptText.h"

namespace backoffice {

namespace {

bool fail(Db& db, QString* error) {
    if (error) *error = db.lastError();
    return false;
}

bool readMember(Db& db, const HistoryContext& ctx, const QString& memberNo, PointCredit* credit,
                QString* error) {
    bool ok = false;
    QSqlQuery q =
        db.exec(QStringLiteral(" SELECT GGNAME, SALEPRICE, GAYONGPT, VISITCNT FROM W_GG ") +
                    ctx.siteWhere + QStringLiteral(" AND GGNO = :GGNO "),
                {{QStringLiteral("GGNO"), memberNo}}, &ok);
    if (!ok) return fail(db, error);
    // A missing member is not a database error, so it gets its own message with the number that
    // was looked up.
    if (!q.next()) {
        if (error) *error = QStringLiteral("회원 ") + memberNo + QStringLiteral(" 없음");
        return false;
    }
    credit->memberNo = memberNo;
    credit->memberName = q.value(0).toString();
    // The balance is read before the update further on, so it is the figure without this credit.
    credit->before = RoundHalfEven(q.value(2).toDouble());
    return true;
}

PointsResult failed(Db& db, QString* error) {
    fail(db, error);
    return PointsResult::Failed;
}

}  // namespace

QString DeferredPointsRefusal(const SaleRow& sale) {
    // An empty result means the sale may be credited. This looks only at the loaded row, which can
    // be out of date; the UPDATE in CreditDeferredPoints tests the stored row again.
    if (sale.mark() != RowMark::None) return kMarkedSale;
    if (sale.pregSeq >= 1) return kAlreadyCredited;
    return {};
}

PointsResult CreditDeferredPoints(Db& db, const HistoryContext& ctx, const SaleRow& sale,
                                  const QString& memberNo, const QDateTime& pcNow,
                                  PointCredit* credit, QString* error) {
    // Falls back to the PC clock when the server time cannot be read, so a missing clock does not
    // stop the credit.
    const QDateTime server = db.serverNow();
    const QDateTime now = server.isValid() ? server : pcNow;
    const QString d = now.toString(QStringLiteral("yyyyMMdd"));
    const QString t = now.toString(QStringLiteral("HHmmss"));
    const std::int64_t paid = sale.cash + sale.credit;

    DbTransaction tx(db);
    if (!tx.active()) return failed(db, error);
    PointCredit c;
    // Returns directly because readMember has already set the error; going through failed would
    // replace its message about a missing member with the database's last error.
    if (!readMember(db, ctx, memberNo, &c, error)) return PointsResult::Failed;
    c.points = sale.addPoint;

    // The guard first: only one credit can move the sale's point sequence.
    const int tied = db.execute(
        QStringLiteral(
            " UPDATE W_WHSALETOTAL SET POINTCARD = :GGNO, PREGNO = :NAME, PREGSEQ = 1 ") +
            ctx.siteWhere +
            QStringLiteral(" AND BILLNO = :BILLNO AND COALESCE(PREGSEQ, 0) < 1 "
                           "AND COALESCE(CANGB, '0') <> '1' AND COALESCE(PANMEGB, '') <> '반품' "),
        {{QStringLiteral("GGNO"), memberNo},
         {QStringLiteral("NAME"), c.memberName},
         {QStringLiteral("BILLNO"), sale.billNo}});
    // A negative result is a database error, while 0 means that no row passed the conditions.
    // Besides a PREGSEQ of 1 or more, that covers a cancelled sale, a return and an unknown bill
    // number, and each of them ends as AlreadyCredited. A null PREGSEQ counts as 0 and can still
    // be credited.
    if (tied < 0) return failed(db, error);
    if (tied == 0) return PointsResult::AlreadyCredited;

    // Adds to the stored values instead of writing back figures computed from the earlier read, so
    // a change made by another terminal in between is not overwritten.
    const int member = db.execute(
        QStringLiteral(" UPDATE W_GG SET GayongPT = GayongPT + :P, VisitCnt = VisitCnt + 1, "
                       "SALEPRICE = SALEPRICE + :SP ") +
            ctx.siteWhere + QStringLiteral(" AND GGNO = :GGNO "),
        {{QStringLiteral("P"), qint64(c.points)},
         {QStringLiteral("SP"), qint64(paid)},
         {QStringLiteral("GGNO"), memberNo}});
    // Exactly one member row has to change; otherwise the function returns without a commit, and
    // the sale claimed above is not kept as credited.
    if (member != 1) return failed(db, error);

    const qint64 available = c.available();
    // POINT holds the amount paid and BPOINT the points earned: cash 30000 and credit 20000 with
    // 500 points store 50000 and 500. The time t also serves as SERIALNO and APPRNO, so two
    // credits within the same second share those values.
    const DbRow point{{QStringLiteral("COMPNO"), ctx.compCode},
                      {QStringLiteral("GMZNO"), ctx.gmzno},
                      {QStringLiteral("POSNO"), ctx.posNo},
                      {QStringLiteral("BILLNO"), sale.billNo},
                      {QStringLiteral("ISEQ"), 1},
                      {QStringLiteral("SEQ"), 1},
                      {QStringLiteral("INPUTDT"), d + t},
                      {QStringLiteral("OGMZNO"), QString()},
                      {QStringLiteral("CARDNO"), memberNo},
                      {QStringLiteral("SERIALNO"), t},
                      {QStringLiteral("SENDCOMP"), QStringLiteral("IVAN")},
                      {QStringLiteral("SENDDT"), d},
                      {QStringLiteral("SENDTM"), t},
                      {QStringLiteral("APPRNO"), t},
                      {QStringLiteral("RTNCD"), QStringLiteral("00")},
                      {QStringLiteral("GRDT"), d},
                      {QStringLiteral("GRTM"), t},
                      {QStringLiteral("APPRGB"), QStringLiteral("01")},
                      {QStringLiteral("WCC"), QStringLiteral("S")},
                      {QStringLiteral("TRACKII"), memberNo},
                      {QStringLiteral("CASH"), qint64(sale.cash)},
                      {QStringLiteral("CREDIT"), qint64(sale.credit)},
                      {QStringLiteral("ETC"), 0},
                      {QStringLiteral("POINT"), qint64(paid)},
                      {QStringLiteral("USEPOINT"), 0},
                      {QStringLiteral("BPOINT"), qint64(c.points)},
                      {QStringLiteral("GPOINT"), available},
                      {QStringLiteral("NPOINT"), 0},
                      {QStringLiteral("OGPOINT"), available},
                      {QStringLiteral("ONPOINT"), available},
                      {QStringLiteral("GGNAME"), c.memberName}};
    if (db.insert(QStringLiteral("W_POINT"), point) != 1) return failed(db, error);
    // A bill may have several rows here, so only a negative result counts as failure and the
    // number of rows is not checked.
    if (db.execute(QStringLiteral(" UPDATE W_WHSALE SET GGNO = :GGNO ") + ctx.siteWhere +
                       QStringLiteral(" AND BILLNO = :BILLNO "),
                   {{QStringLiteral("GGNO"), memberNo}, {QStringLiteral("BILLNO"), sale.billNo}}) <
        0)
        return failed(db, error);
    if (!tx.commit()) return failed(db, error);
    *credit = c;
    // The caller's credit is set just before this, after the commit, so the other results leave it
    // unchanged.
    return PointsResult::Credited;
}

PrintLines PointSlipLines(const SaleRow& sale, const PointCredit& credit,
                          const ReprintSettings& s) {
    using sale::padLeft;
    using sale::padRight;
    const QByteArray tall("\x1b!\x10");
    PrintLines out;
    // Padded after conversion to CP949, where a Korean character takes two bytes. Both header
    // lines come to 41 bytes: 28 + 1 + 12 here and 20 + 1 + 20 below.
    out << padRight(cp949::bytes(QStringLiteral("상호:") + s.gmzName), 28) + ' ' +
               padLeft(cp949::bytes(s.regno), 12);
    out << padRight(cp949::bytes(QStringLiteral("대표:") + s.boss), 20) + ' ' +
               padLeft(cp949::bytes(QStringLiteral("T.") + s.tel), 20);
    // An empty address line is left out instead of printing a blank row.
    if (!s.addr1.isEmpty()) out << cp949::bytes(s.addr1);
    if (!s.addr2.isEmpty()) out << cp949::bytes(s.addr2);
    out << cp949::bytes(sale.inputTime() + QLatin1Char(' ') + sale.seller() + QLatin1Char(' ') +
                        sale.billNo);
    out << sale::rule(s.recColCnt, '=') << tall;
    out << cp949::bytes(QStringLiteral("발생포인트 : ") + formatMoney(credit.points));
    out << cp949::bytes(QStringLiteral("가용포인트 : ") + formatMoney(credit.available()));
    out << tall << sale::rule(s.recColCnt, '=');
    for (int i = 0; i < s.recBotCnt; ++i) out << QByteArray("\n");
    out << s.cutCommand;
    return out;
}

}  // namespace backoffice
