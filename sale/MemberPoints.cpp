/*
 * Books a saved bill on its member: reads the W_GG row, works out the new balance, visits and
 * spending, writes them back and then adds one W_POINT row. The new values come from what was
 * read, so reading and both writes belong in one transaction of the caller. Otherwise a failed
 * insert would leave a changed balance with no point row to explain it.
 */
#include "sale/MemberPoints.h"

#include <QSqlError>
#include <QSqlRecord>

#include "core/Money.h"

namespace sale {

bool AccrueMemberPoints(Db& db, Bill& bill, const PointContext& ctx, QString* error) {
    auto fail = [&](const QString& e) {
        if (error) *error = e;
        return false;
    };
    const std::int64_t cash = bill.lCash;
    const std::int64_t card = bill.lCredit;
    std::int64_t pc = 0, pk = 0;
    // Without a positive lAddPoint the bill earns nothing, yet used points, the visit and the
    // spending are still booked below.
    if (bill.lAddPoint > 0) {
        // The rate is a percentage: 12345 in cash at rate 1 is 123.45, which gives 123 points. A
        // zero or negative tender earns none. Cash and card are rounded separately, so their sum
        // may differ from rounding the total once.
        pc = cash >= 1 ? RoundHalfEven((long double)cash * ctx.cashRate / 100) : 0;
        pk = card >= 1 ? RoundHalfEven((long double)card * ctx.cardRate / 100) : 0;
    }

    bool ok = false;
    QSqlQuery q = db.exec(
        QStringLiteral(" SELECT GayongPT, NujukPT, VisitCnt, GGNAME, SalePrice FROM W_GG ") +
            ctx.siteWhere + QStringLiteral(" AND GGNo = :GGNO "),
        {{QStringLiteral("GGNO"), bill.memberNo}}, &ok);
    if (!ok) return fail(db.lastError());
    // A member without a W_GG row reads as zero points, as an empty result
    // reads; the update then changes nothing and the point row is written.
    const bool found = q.next();
    const auto column = [&](int i) { return found ? q.value(i).toDouble() : 0.0; };
    const std::int64_t old = RoundHalfEven(column(0));
    // An old balance of 1000 with 300 used, 50 earned on cash and 20 on card gives 770.
    const std::int64_t now = old - RoundHalfEven(bill.PointUsed) + pc + pk;
    const std::int64_t visits = RoundHalfEven(column(2)) + 1;
    // Only cash and card count as spending; certificates and points used are left out.
    const std::int64_t spent = cash + RoundHalfEven(column(4)) + card;

    // Both texts are taken from the same ctx.now, so the member row and all columns of the point
    // row agree.
    const QString date = ctx.now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = ctx.now.toString(QStringLiteral("HHmmss"));
    const int updated = db.execute(
        QStringLiteral(
            " UPDATE W_GG SET GayongPT = :GAYONG, VisitCnt = :VISIT, SALEPRICE = :SPENT, "
            " LASTDT = :LASTDT ") +
            ctx.siteWhere + QStringLiteral(" AND GGNo = :GGNO "),
        {{QStringLiteral("GAYONG"), double(now)},
         {QStringLiteral("VISIT"), qint64(visits)},
         {QStringLiteral("SPENT"), double(spent)},
         {QStringLiteral("LASTDT"), date},
         {QStringLiteral("GGNO"), bill.memberNo}});
    // A negative count is a database error, whereas 0 is a normal count that the next test judges.
    if (updated < 0) return fail(db.lastError());
    // A member that was just read must be updated exactly once. Zero rows pass only when none was
    // found, and several would mean the filter does not single out one member.
    if (found && updated != 1) return fail(QStringLiteral("회원정보를 갱신하지 못하였습니다."));

    bill.lGAYONG = formatMoney(now);
    bill.PointSeq = 1;

    // CASH and CREDIT hold the points earned, while POINT holds the money. With 10000 cash and
    // 5000 card at 1 percent each, CASH is 100, CREDIT 50, BPOINT 150 and POINT 15000. GPOINT is
    // the balance after the bill, OGPOINT and ONPOINT the one before. SERIALNO and APPRNO are
    // filled with the time.
    const DbRow p{
        {QStringLiteral("COMPNO"), ctx.compCode},
        {QStringLiteral("GMZNO"), ctx.gmzno},
        {QStringLiteral("POSNO"), ctx.posNo},
        {QStringLiteral("BILLNO"), bill.BillNo},
        {QStringLiteral("ISEQ"), 1},
        {QStringLiteral("SEQ"), 1},
        {QStringLiteral("INPUTDT"), date + time},
        {QStringLiteral("OGMZNO"), QStringLiteral("")},
        {QStringLiteral("CARDNO"), bill.memberNo},
        {QStringLiteral("SERIALNO"), time},
        {QStringLiteral("SENDCOMP"), QStringLiteral("IVAN")},
        {QStringLiteral("SENDDT"), date},
        {QStringLiteral("SENDTM"), time},
        {QStringLiteral("APPRNO"), time},
        {QStringLiteral("RTNCD"), QStringLiteral("00")},
        {QStringLiteral("GRDT"), date},
        {QStringLiteral("GRTM"), time},
        {QStringLiteral("APPRGB"), QStringLiteral("01")},
        {QStringLiteral("WCC"), QStringLiteral("S")},
        {QStringLiteral("TRACKII"), bill.memberNo},
        {QStringLiteral("CASH"), double(pc)},
        {QStringLiteral("CREDIT"), double(pk)},
        {QStringLiteral("ETC"), 0.0},
        {QStringLiteral("POINT"), double(cash + card)},
        {QStringLiteral("USEPOINT"), bill.PointUsed},
        {QStringLiteral("BPOINT"), double(pc + pk)},
        {QStringLiteral("GPOINT"), double(now)},
        {QStringLiteral("NPOINT"), 0.0},
        {QStringLiteral("OGPOINT"), double(old)},
        {QStringLiteral("ONPOINT"), double(old)},
        {QStringLiteral("GGNAME"), bill.lGGNAME},
    };
    const int inserted = db.insert(QStringLiteral("W_POINT"), p);
    if (inserted != 1) return fail(db.lastError());
    return true;
}

}  // namespace sale
