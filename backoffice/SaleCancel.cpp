#include "backoffice/SaleCancel.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/StoreConnection.h"

namespace backoffice {

namespace {

using Values = QHash<QString, QVariant>;

bool fail(Db& db, QString* error) {
    if (error) *error = db.lastError();
    return false;
}

FinishResult finishFailed(Db& db, QString* error) {
    fail(db, error);
    return FinishResult::Failed;
}

// The source value times -1; whole numbers stay whole so integer columns
// take them on both engines.
QVariant negated(const QVariant& v) {
    if (v.isNull()) return v;
    const double d = -v.toDouble();
    if (std::trunc(d) == d) return qint64(d);
    return d;
}

// A copy of a source row in the table's column order: a set value, the
// negated source value, or the source value as it is.
DbRow copyOf(const QSqlRecord& src, const QStringList& columns, const Values& set,
             const QSet<QString>& negate) {
    DbRow row;
    for (const QString& c : columns) {
        if (set.contains(c))
            row.append({c, set.value(c)});
        else if (negate.contains(c))
            row.append({c, negated(src.value(c))});
        else
            row.append({c, src.value(c)});
    }
    return row;
}

// Every row a statement selects, read out before anything is written.
bool records(Db& db, const QString& sql, const QVariantMap& p, QList<QSqlRecord>* out,
             QString* error) {
    bool ok = false;
    QSqlQuery q = db.exec(sql, p, &ok);
    if (!ok) return fail(db, error);
    while (q.next()) out->append(q.record());
    return true;
}

QStringList split(const char* columns) {
    return QString::fromLatin1(columns)
        .split(QLatin1Char(','), Qt::SkipEmptyParts)
        .replaceInStrings(QStringLiteral(" "), QString());
}

const QStringList& vanColumns() {
    static const QStringList c = split(
        "COMPNO, GMZNO, POSNO, BILLNO, ISEQ, SEQ, MJDT, TRS, TERMNO, CUSTNO, SERINO, STATUS, "
        "SALEDATE, MESSAGE1, "
        "MESSAGE2, PASSNO, CRDKND, SNDCOD, RCVNAM, RCVCOD, SHOPNO, WRKINDEX, WRKKEY, STRS, NOTICE, "
        "USERINFO, SAFEGRD, "
        "FILLER, TRKDATA, MONTHDIV, TOTAMOUNT, SRVAMOUNT, OBILLNO, OISEQ, OSEQ, CANGB, CANDT, "
        "CANNO");
    return c;
}

const QStringList& giftColumns() {
    static const QStringList c = split(
        "COMPNO, GMZNO, POSNO, BILLNO, ISEQ, SEQ, MJDT, GCODE, GNAME, GUBUN, QTY, DANGA, AMOUNT, "
        "RATE, REPAY, SMAN, "
        "INPUTDT, CANGB, OMJDT, OSMAN, OBILLNO, OISEQ, OSEQ");
    return c;
}

const QStringList& headerColumns() {
    static const QStringList c = split(
        "COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ, CLOSEDT, TOTALAMT, CASH, CREDIT, ADVAMT, "
        "GIFTAMT, POINTAMT, DIVAMT, "
        "SALEAMT, ACCEPTAMT, RECVAMT, SENDAMT, VATGB, VAT, SVCAMT, PANMEGB, GJGB, CUT, GAKSU, "
        "CHECKIN, CHECKOUT, "
        "CARDNO, REGNO, REGSEQ, POINTCARD, PREGNO, PREGSEQ, ADVCARD, AREGNO, AREGSEQ, GOREPAY, "
        "GREPAY, GREGSEQ, "
        "INPUTID, INPUTDT, UPDATEID, UPDATEDT, CANGB, CANDT, CANMAN, ADDPOINT, GAKSUSEQ, IGIFT, "
        "OGIFT, ETC, CASHSEQ, "
        "SMAN, DTIME, ITIME, OTIME, DSEQ, ASEQ, DIVSEQ, OMJDT, OPOSNO, OPSEQ, OBILLNO");
    return c;
}

const QStringList& lineColumns() {
    static const QStringList c = split(
        "COMPNO, GMZNO, BILLNO, MJDT, POSNO, PSEQ, ISEQ, CLOSEDT, PNTM, STOCKCODE, STOCKNAME, QTY, "
        "DANGA, AMOUNT, "
        "JRGB, DCGB, DCAMT, VATGB, VAT, PANMEGB, GJGB, JRAMT, JRUSEAMT, SMAN, NAM, YU, GRSNO, SNO, "
        "OTIME, OMJDT, "
        "OPOSNO, OPSEQ, CASH, CREDIT, POINT, GIFTAMT, IGIFT, OGIFT, ADVAMT, DIVAMT, GGNO, BIGO, "
        "UPDT, UPID, OBILLNO");
    return c;
}

QVariantMap billParam(const QString& billNo) {
    return {{QStringLiteral("BILLNO"), billNo}};
}

// The server clock while the database answers, else the PC clock.
QString stampNow(Db& db, const QDateTime& pcNow) {
    const QDateTime server = db.serverNow();
    return (server.isValid() ? server : pcNow).toString(QStringLiteral("yyyyMMddHHmmss"));
}

bool reversePoints(Db& db, const HistoryContext& ctx, const QSqlRecord& h,
                   const QString& startStamp, QString* error) {
    const std::int64_t gpt = RoundHalfEven(h.value(QStringLiteral("ADDPOINT")).toDouble() -
                                           h.value(QStringLiteral("POINTAMT")).toDouble());
    const std::int64_t sp = RoundHalfEven(h.value(QStringLiteral("CASH")).toDouble() +
                                          h.value(QStringLiteral("CREDIT")).toDouble());
    if (db.execute(
            QStringLiteral(" UPDATE W_GG SET GayongPT = GayongPT - :GPT, VisitCnt = VisitCnt - 1 , "
                           "SALEPRICE = SALEPRICE - :SP   ") +
                ctx.siteWhere + QStringLiteral(" AND GGNO = :GGNO "),
            {{QStringLiteral("GPT"), qint64(gpt)},
             {QStringLiteral("SP"), qint64(sp)},
             {QStringLiteral("GGNO"), h.value(QStringLiteral("POINTCARD")).toString()}}) < 0)
        return fail(db, error);
    if (db.execute(
            QStringLiteral(" UPDATE W_POINT SET CANGB = '1', CANDT = :CANDT, CANNO = :CANNO ") +
                ctx.siteWhere + QStringLiteral(" AND BILLNO = :BILLNO AND ISEQ = :ISEQ "),
            {{QStringLiteral("CANDT"), startStamp},
             {QStringLiteral("CANNO"), ctx.loginId},
             {QStringLiteral("BILLNO"), h.value(QStringLiteral("BILLNO")).toString()},
             {QStringLiteral("ISEQ"), h.value(QStringLiteral("PREGSEQ")).toInt()}}) < 0)
        return fail(db, error);
    return true;
}

bool copyGifts(Db& db, const HistoryContext& ctx, const CancelBill& bill, const QString& saleBillNo,
               QString* error) {
    QList<QSqlRecord> gifts;
    if (!records(db,
                 QStringLiteral(" SELECT * FROM W_GIFT ") + ctx.siteWhere +
                     QStringLiteral(" AND BILLNO = :BILLNO ORDER BY SEQ "),
                 billParam(saleBillNo), &gifts, error))
        return false;
    for (const QSqlRecord& g : gifts) {
        const Values set{{QStringLiteral("POSNO"), ctx.posNo},
                         {QStringLiteral("BILLNO"), bill.billNo},
                         {QStringLiteral("ISEQ"), 1},
                         {QStringLiteral("MJDT"), ctx.saleDate},
                         {QStringLiteral("SMAN"), ctx.loginId},
                         {QStringLiteral("INPUTDT"), bill.startStamp},
                         {QStringLiteral("OMJDT"), g.value(QStringLiteral("MJDT"))},
                         {QStringLiteral("OSMAN"), g.value(QStringLiteral("SMAN"))},
                         {QStringLiteral("OBILLNO"), g.value(QStringLiteral("BILLNO"))},
                         {QStringLiteral("OISEQ"), g.value(QStringLiteral("ISEQ"))},
                         {QStringLiteral("OSEQ"), g.value(QStringLiteral("SEQ"))}};
        const QSet<QString> negate{QStringLiteral("QTY"), QStringLiteral("AMOUNT"),
                                   QStringLiteral("REPAY")};
        if (db.insert(QStringLiteral("W_GIFT"), copyOf(g, giftColumns(), set, negate)) != 1)
            return fail(db, error);
    }
    return true;
}

bool copyHeader(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                const QString& saleBillNo, const QString& cancelStamp, QString* error) {
    QList<QSqlRecord> rows;
    if (!records(db,
                 QStringLiteral(" SELECT * FROM W_WHSALETOTAL ") + ctx.siteWhere +
                     QStringLiteral(" AND BILLNO = :BILLNO "),
                 billParam(saleBillNo), &rows, error))
        return false;
    if (rows.size() != 1) {
        if (error) *error = QStringLiteral("no bill ") + saleBillNo;
        return false;
    }
    const QSqlRecord& h = rows.first();
    const QString hhnnss = bill.startStamp.mid(8, 6);
    const Values set{{QStringLiteral("BILLNO"), bill.billNo},
                     {QStringLiteral("MJDT"), ctx.saleDate},
                     {QStringLiteral("POSNO"), ctx.posNo},
                     {QStringLiteral("PSEQ"), bill.pseq},
                     {QStringLiteral("CLOSEDT"), cancelStamp},
                     {QStringLiteral("PANMEGB"), QStringLiteral("반품")},
                     {QStringLiteral("CHECKIN"), hhnnss},
                     {QStringLiteral("CHECKOUT"), hhnnss},
                     {QStringLiteral("INPUTID"), ctx.loginId},
                     {QStringLiteral("INPUTDT"), cancelStamp},
                     {QStringLiteral("SMAN"), ctx.loginId},
                     {QStringLiteral("OTIME"), bill.startStamp},
                     {QStringLiteral("OMJDT"), h.value(QStringLiteral("MJDT"))},
                     {QStringLiteral("OPOSNO"), h.value(QStringLiteral("POSNO"))},
                     {QStringLiteral("OPSEQ"), h.value(QStringLiteral("PSEQ"))},
                     {QStringLiteral("OBILLNO"), h.value(QStringLiteral("BILLNO"))}};
    const QSet<QString> negate = QSet<QString>{
        QStringLiteral("TOTALAMT"), QStringLiteral("CASH"),     QStringLiteral("CREDIT"),
        QStringLiteral("ADVAMT"),   QStringLiteral("GIFTAMT"),  QStringLiteral("POINTAMT"),
        QStringLiteral("DIVAMT"),   QStringLiteral("SALEAMT"),  QStringLiteral("ACCEPTAMT"),
        QStringLiteral("RECVAMT"),  QStringLiteral("SENDAMT"),  QStringLiteral("VAT"),
        QStringLiteral("SVCAMT"),   QStringLiteral("CUT"),      QStringLiteral("GOREPAY"),
        QStringLiteral("GREPAY"),   QStringLiteral("ADDPOINT"), QStringLiteral("IGIFT"),
        QStringLiteral("OGIFT")};
    if (db.insert(QStringLiteral("W_WHSALETOTAL"), copyOf(h, headerColumns(), set, negate)) != 1)
        return fail(db, error);
    return true;
}

bool copyLines(Db& db, const HistoryContext& ctx, const CancelBill& bill, const QString& saleBillNo,
               const QString& cancelStamp, QString* error) {
    QList<QSqlRecord> lines;
    if (!records(db,
                 QStringLiteral(" SELECT * FROM W_WHSALE ") + ctx.siteWhere +
                     QStringLiteral(" AND BILLNO = :BILLNO ORDER BY ISEQ "),
                 billParam(saleBillNo), &lines, error))
        return false;
    const QSet<QString> negate{
        QStringLiteral("QTY"),     QStringLiteral("AMOUNT"), QStringLiteral("DCAMT"),
        QStringLiteral("VAT"),     QStringLiteral("JRAMT"),  QStringLiteral("JRUSEAMT"),
        QStringLiteral("CASH"),    QStringLiteral("CREDIT"), QStringLiteral("POINT"),
        QStringLiteral("GIFTAMT"), QStringLiteral("IGIFT"),  QStringLiteral("OGIFT"),
        QStringLiteral("ADVAMT"),  QStringLiteral("DIVAMT")};
    for (const QSqlRecord& l : lines) {
        const Values set{{QStringLiteral("BILLNO"), bill.billNo},
                         {QStringLiteral("MJDT"), ctx.saleDate},
                         {QStringLiteral("POSNO"), ctx.posNo},
                         {QStringLiteral("PSEQ"), bill.pseq},
                         {QStringLiteral("CLOSEDT"), cancelStamp},
                         {QStringLiteral("PNTM"), bill.startStamp},
                         {QStringLiteral("PANMEGB"), QStringLiteral("반품")},
                         {QStringLiteral("OTIME"), bill.startStamp},
                         {QStringLiteral("OMJDT"), l.value(QStringLiteral("MJDT"))},
                         {QStringLiteral("OPOSNO"), QStringLiteral("0")},
                         {QStringLiteral("OPSEQ"), l.value(QStringLiteral("PSEQ"))},
                         {QStringLiteral("UPDT"), bill.startStamp},
                         {QStringLiteral("UPID"), ctx.loginId},
                         {QStringLiteral("OBILLNO"), l.value(QStringLiteral("BILLNO"))}};
        if (db.insert(QStringLiteral("W_WHSALE"), copyOf(l, lineColumns(), set, negate)) != 1)
            return fail(db, error);
    }
    return true;
}

// The row of a payment in its table: an approval by bill and SEQ, a cash
// receipt by bill, ISEQ and SEQ.
struct PaymentRow {
    QString table, where;
    QVariantMap params;
};

PaymentRow rowOf(const HistoryContext& ctx, const Payment& p) {
    if (p.kind == PaymentKind::Card)
        return {QStringLiteral("W_VAN"),
                ctx.siteWhere + QStringLiteral(" AND BILLNO = :BILLNO AND SEQ = :SEQ "),
                {{QStringLiteral("BILLNO"), p.billNo}, {QStringLiteral("SEQ"), p.seq}}};
    return {
        QStringLiteral("W_CASHR"),
        ctx.siteWhere + QStringLiteral(" AND BILLNO = :BILLNO AND ISEQ = :ISEQ AND SEQ = :SEQ "),
        {{QStringLiteral("BILLNO"), p.billNo},
         {QStringLiteral("ISEQ"), p.iseq},
         {QStringLiteral("SEQ"), p.seq}}};
}

// Why a payment could not be claimed: cancelled already, or another
// terminal's claim.
bool claimRefusal(Db& db, const PaymentRow& row, QString* refusal, QString* error) {
    QList<QSqlRecord> found;
    if (!records(db, QStringLiteral(" SELECT CANGB, CANNO FROM ") + row.table + row.where,
                 row.params, &found, error))
        return false;
    if (found.size() != 1) {
        if (error)
            *error = QStringLiteral("no payment ") +
                     row.params.value(QStringLiteral("BILLNO")).toString();
        return false;
    }
    const QSqlRecord& r = found.first();
    if (r.value(0).toString() == QLatin1String("2"))
        *refusal = kCancelledElsewhere + r.value(1).toString().trimmed();
    else
        *refusal = kMarkedSale;
    return true;
}

bool samePayment(const Payment& a, const Payment& b) {
    return a.kind == b.kind && a.billNo == b.billNo && a.iseq == b.iseq && a.seq == b.seq;
}

// Whether every card and cash receipt of the sale still to be cancelled is
// in the list the cashier sees.
bool listsEveryLivePayment(const QList<Payment>& shown, const QList<Payment>& stored) {
    for (const Payment& p : stored) {
        if (p.kind == PaymentKind::Gift || p.mark() != RowMark::None) continue;
        if (std::none_of(shown.cbegin(), shown.cend(),
                         [&](const Payment& s) { return samePayment(s, p); }))
            return false;
    }
    return true;
}

}  // namespace

ClaimResult ClaimPayments(Db& db, const HistoryContext& ctx, const QList<Payment>& payments,
                          const QString& stamp, QString* refusal, QString* error) {
    DbTransaction tx(db);
    if (!tx.active()) {
        fail(db, error);
        return ClaimResult::Failed;
    }
    for (const Payment& p : payments) {
        const PaymentRow row = rowOf(ctx, p);
        QVariantMap params = row.params;
        params.insert(QStringLiteral("CANDT"), stamp);
        params.insert(QStringLiteral("CLAIMER"), ctx.posNo);
        params.insert(QStringLiteral("OWNER"), ctx.posNo);
        const int claimed = db.execute(
            QStringLiteral(" UPDATE ") + row.table +
                QStringLiteral(" SET CANGB = '2', CANDT = :CANDT, CANNO = :CLAIMER ") + row.where +
                QStringLiteral(" AND COALESCE(CANGB, '0') <> '1' "
                               " AND (COALESCE(CANGB, '0') <> '2' OR CANNO = :OWNER) "),
            params);
        if (claimed < 0) {
            fail(db, error);
            return ClaimResult::Failed;
        }
        if (claimed == 0)
            return claimRefusal(db, row, refusal, error) ? ClaimResult::Taken : ClaimResult::Failed;
    }
    if (!tx.commit()) {
        fail(db, error);
        return ClaimResult::Failed;
    }
    return ClaimResult::Claimed;
}

bool ReleasePayment(Db& db, const HistoryContext& ctx, const Payment& payment, QString* error) {
    const PaymentRow row = rowOf(ctx, payment);
    QVariantMap params = row.params;
    params.insert(QStringLiteral("CLAIMER"), ctx.posNo);
    if (db.execute(QStringLiteral(" UPDATE ") + row.table +
                       QStringLiteral(" SET CANGB = '0', CANDT = NULL, CANNO = NULL ") + row.where +
                       QStringLiteral(" AND CANGB = '2' AND CANNO = :CLAIMER "),
                   params) < 0)
        return fail(db, error);
    return true;
}

bool PlanCancelBill(Db& db, const HistoryContext& ctx, const QString& saleBillNo,
                    const QString& startStamp, CancelBill* bill, QString* error) {
    const QString prefix = QStringLiteral("Z") + ctx.posNo + ctx.saleDate.mid(2, 6);
    QList<QSqlRecord> pending;
    const QVariantMap p{{QStringLiteral("OBILLNO"), saleBillNo},
                        {QStringLiteral("MJDT"), ctx.saleDate},
                        {QStringLiteral("POSNO"), ctx.posNo}};
    const QString where =
        ctx.siteWhere +
        QStringLiteral(" AND OBILLNO = :OBILLNO AND MJDT = :MJDT AND POSNO = :POSNO ");
    if (!records(db,
                 QStringLiteral(" SELECT BILLNO FROM W_VAN ") + where +
                     QStringLiteral(" UNION SELECT BILLNO FROM W_CASHR ") + where,
                 p, &pending, error))
        return false;
    for (const QSqlRecord& r : pending) {
        const QString billNo = r.value(0).toString();
        bool num = false;
        const int seq = billNo.startsWith(prefix) ? billNo.mid(prefix.size()).toInt(&num) : 0;
        if (!num || seq <= 0) continue;
        bool ok = false;
        const QVariant headers =
            db.scalar(QStringLiteral(" SELECT COUNT(*) FROM W_WHSALETOTAL ") + ctx.siteWhere +
                          QStringLiteral(" AND BILLNO = :BILLNO "),
                      billParam(billNo), &ok);
        if (!ok) return fail(db, error);
        if (headers.toInt() > 0) continue;
        *bill = {billNo, seq, startStamp};
        return true;
    }
    const int seq = NextPSeqOf(db, ctx.siteAnd, ctx.posNo, ctx.saleDate);
    if (seq <= 0) return fail(db, error);
    *bill = {prefix + QString::number(seq).rightJustified(4, QLatin1Char('0')), seq, startStamp};
    return true;
}

bool RecordCardCancel(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                      const QString& saleBillNo, int sourceSeq, const QString& trs,
                      QString* error) {
    DbTransaction tx(db);
    if (!tx.active()) return fail(db, error);
    const QVariantMap source{{QStringLiteral("BILLNO"), saleBillNo},
                             {QStringLiteral("SEQ"), sourceSeq}};
    const QString sourceWhere =
        ctx.siteWhere + QStringLiteral(" AND BILLNO = :BILLNO AND SEQ = :SEQ ");
    QList<QSqlRecord> rows;
    if (!records(db, QStringLiteral(" SELECT * FROM W_VAN ") + sourceWhere, source, &rows, error))
        return false;
    if (rows.size() != 1) {
        if (error)
            *error = QStringLiteral("no approval ") + saleBillNo + QLatin1Char('/') +
                     QString::number(sourceSeq);
        return false;
    }
    bool ok = false;
    const int count = db.scalar(QStringLiteral(" SELECT COUNT(SEQ) FROM W_VAN ") + ctx.siteWhere +
                                    QStringLiteral(" AND BILLNO = :BILLNO "),
                                billParam(bill.billNo), &ok)
                          .toInt();
    if (!ok) return fail(db, error);
    const QSqlRecord& src = rows.first();
    // The copy keeps the approval's cancel columns as they were before this
    // cancellation; its own claim is no part of them.
    const bool claimed = src.value(QStringLiteral("CANGB")).toString() == QLatin1String("2");
    Values set{{QStringLiteral("POSNO"), ctx.posNo},
               {QStringLiteral("BILLNO"), bill.billNo},
               {QStringLiteral("ISEQ"), 1},
               {QStringLiteral("SEQ"), count + 1},
               {QStringLiteral("MJDT"), ctx.saleDate},
               {QStringLiteral("TRS"), trs},
               {QStringLiteral("SALEDATE"), bill.startStamp},
               {QStringLiteral("OBILLNO"), src.value(QStringLiteral("BILLNO"))},
               {QStringLiteral("OISEQ"), src.value(QStringLiteral("ISEQ"))},
               {QStringLiteral("OSEQ"), src.value(QStringLiteral("SEQ"))}};
    if (claimed) {
        set.insert(QStringLiteral("CANGB"), QStringLiteral("0"));
        set.insert(QStringLiteral("CANDT"), QVariant());
        set.insert(QStringLiteral("CANNO"), QVariant());
    }
    // The mark is the guard: an approval marked already, or claimed by
    // another terminal, is never copied.
    const int marked = db.execute(
        QStringLiteral(" UPDATE W_VAN SET CANGB = '1', CANDT = :CANDT, CANNO = :CANNO ") +
            sourceWhere +
            QStringLiteral(" AND COALESCE(CANGB, '0') <> '1' "
                           " AND (COALESCE(CANGB, '0') <> '2' OR CANNO = :CLAIMER) "),
        {{QStringLiteral("CANDT"), bill.startStamp},
         {QStringLiteral("CANNO"), ctx.loginId},
         {QStringLiteral("BILLNO"), saleBillNo},
         {QStringLiteral("SEQ"), sourceSeq},
         {QStringLiteral("CLAIMER"), ctx.posNo}});
    if (marked < 0) return fail(db, error);
    if (marked == 0) {
        if (error) *error = kMarkedSale;
        return false;
    }
    if (db.insert(QStringLiteral("W_VAN"), copyOf(src, vanColumns(), set, {})) != 1)
        return fail(db, error);
    if (!tx.commit()) return fail(db, error);
    return true;
}

FinishResult FinishCancellation(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                                const QString& saleBillNo, const QString& cancelStamp,
                                QString* error) {
    DbTransaction tx(db);
    if (!tx.active()) return finishFailed(db, error);
    QList<QSqlRecord> rows;
    if (!records(db,
                 QStringLiteral(" SELECT * FROM W_WHSALETOTAL ") + ctx.siteWhere +
                     QStringLiteral(" AND BILLNO = :BILLNO "),
                 billParam(saleBillNo), &rows, error))
        return FinishResult::Failed;
    if (rows.size() != 1) {
        if (error) *error = QStringLiteral("no bill ") + saleBillNo;
        return FinishResult::Failed;
    }
    const QSqlRecord h = rows.first();
    if (h.value(QStringLiteral("CANGB")).toString() == QLatin1String("1") ||
        h.value(QStringLiteral("PANMEGB")).toString() == QStringLiteral("반품"))
        return FinishResult::AlreadyCancelled;

    if (h.value(QStringLiteral("PREGSEQ")).toInt() > 0 &&
        !reversePoints(db, ctx, h, bill.startStamp, error))
        return FinishResult::Failed;
    const int aseq = h.value(QStringLiteral("ASEQ")).toInt();
    if (aseq > 0) {
        bool ok = false;
        db.exec(QStringLiteral(" exec sp_saveDCcancel :COMP, :GMZ, :MJDT, :ISEQ "),
                {{QStringLiteral("COMP"), ctx.compCode},
                 {QStringLiteral("GMZ"), ctx.gmzno},
                 {QStringLiteral("MJDT"), ctx.saleDate},
                 {QStringLiteral("ISEQ"), aseq}},
                &ok);
        if (!ok) return finishFailed(db, error);
    }
    if (h.value(QStringLiteral("GREGSEQ")).toInt() > 0 &&
        !copyGifts(db, ctx, bill, saleBillNo, error))
        return FinishResult::Failed;
    const int marked =
        db.execute(QStringLiteral(" UPDATE W_WHSALETOTAL SET CASHSEQ = 0, REGSEQ = 0, REGNO = '', "
                                  "CARDNO = '', PREGSEQ = 0, "
                                  "GREGSEQ = 0, CANGB = '1', CANDT = :CANDT, CANMAN = :CANMAN ") +
                       ctx.siteWhere +
                       QStringLiteral(" AND BILLNO = :BILLNO AND COALESCE(CANGB, '0') <> '1' "),
                   {{QStringLiteral("CANDT"), cancelStamp},
                    {QStringLiteral("CANMAN"), ctx.loginId},
                    {QStringLiteral("BILLNO"), saleBillNo}});
    if (marked != 1) return finishFailed(db, error);
    if (!copyHeader(db, ctx, bill, saleBillNo, cancelStamp, error)) return FinishResult::Failed;
    if (!copyLines(db, ctx, bill, saleBillNo, cancelStamp, error)) return FinishResult::Failed;
    if (!tx.commit()) return finishFailed(db, error);
    return FinishResult::Done;
}

CancelOutcome RunSaleCancellation(Db& db, const HistoryContext& ctx, const SaleRow* sale,
                                  QList<Payment>& payments, CancelHost& host) {
    CancelOutcome out;
    if (!host.hasRight(QStringLiteral("40012"))) {
        host.notice(kNoRight);
        return out;
    }
    if (!sale) return out;
    if (ctx.saleDate.trimmed().size() < 8) {
        host.notice(kBadSaleDate);
        return out;
    }
    if (sale->mark() != RowMark::None) {
        host.notice(kMarkedSale);
        return out;
    }
    // Only the payments read for this sale are ever offered for cancelling.
    if (!DetailBelongsTo(*sale, {}, payments)) {
        host.notice(kOtherSaleDetail);
        return out;
    }
    if (!host.confirm(kAskCancel)) return out;
    if (!host.checkServer()) return out;

    QString error;
    // The list may be older than a cancellation made at another terminal.
    SaleRow now;
    if (!LoadSale(db, ctx, sale->billNo, &now, &error)) {
        host.notice(kSaleCancelFailed + error);
        out.stage = CancelStage::Failed;
        return out;
    }
    if (now.mark() != RowMark::None) {
        host.notice(kMarkedSale);
        return out;
    }
    // A list that lacks a payment the sale holds would cancel the sale while
    // that payment stays charged.
    QList<SaleLine> storedLines;
    QList<Payment> stored;
    if (!LoadSaleDetail(db, ctx, sale->billNo, &storedLines, &stored, &error)) {
        host.notice(kSaleCancelFailed + error);
        out.stage = CancelStage::Failed;
        return out;
    }
    if (!listsEveryLivePayment(payments, stored)) {
        host.notice(kOtherSaleDetail);
        return out;
    }
    if (!PlanCancelBill(db, ctx, sale->billNo, stampNow(db, host.pcNow()), &out.bill, &error)) {
        host.notice(kSaleCancelFailed + error);
        out.stage = CancelStage::Failed;
        return out;
    }
    QList<Payment> open;
    for (const Payment& p : payments)
        if (p.kind != PaymentKind::Gift && p.mark() == RowMark::None) open << p;
    QString refusal;
    switch (ClaimPayments(db, ctx, open, out.bill.startStamp, &refusal, &error)) {
        case ClaimResult::Claimed:
            break;
        case ClaimResult::Taken:
            host.notice(refusal);
            return out;
        case ClaimResult::Failed:
            host.notice(kSaleCancelFailed + error);
            out.stage = CancelStage::Failed;
            return out;
    }
    // A payment whose dialog sent nothing is free again for any terminal.
    const auto release = [&](const Payment& p) {
        QString why;
        if (!ReleasePayment(db, ctx, p, &why))
            WriteErrLog(QStringLiteral("취소 예약 해제 실패: ") + p.billNo + QLatin1Char(' ') +
                        why);
    };
    const auto cancelledHere = [](Payment& p) {
        p.canGb = QStringLiteral("1");
        p.cancelledHere = true;
    };
    bool goOn = true;
    for (Payment& card : payments) {
        if (card.kind != PaymentKind::Card || card.mark() != RowMark::None) continue;
        const int result = host.cancelCard(card);
        if (result != 1 && result != 3) {
            release(card);
            goOn = false;
            continue;
        }
        if (!RecordCardCancel(db, ctx, out.bill, sale->billNo, card.seq,
                              result == 1 ? QStringLiteral("CD") : QStringLiteral("DS"), &error)) {
            // The sale waits until the cancel is recorded: a repeat offers
            // this approval again (a simple cancel records it). After a VAN
            // cancel the claim stays, so no other terminal sends it again.
            host.notice(kCardRecordFailed + error);
            if (result == 3) release(card);
            goOn = false;
            continue;
        }
        cancelledHere(card);
    }
    for (Payment& receipt : payments) {
        if (receipt.kind != PaymentKind::CashReceipt || receipt.mark() != RowMark::None) continue;
        if (!host.cancelCashReceipt(receipt, out.bill, sale->billNo)) {
            release(receipt);
            goOn = false;
            continue;
        }
        cancelledHere(receipt);
    }
    if (!goOn) {
        out.stage = CancelStage::Stopped;
        return out;
    }
    switch (
        FinishCancellation(db, ctx, out.bill, sale->billNo, stampNow(db, host.pcNow()), &error)) {
        case FinishResult::Done:
            out.stage = CancelStage::Done;
            break;
        case FinishResult::AlreadyCancelled:
            host.notice(kMarkedSale);
            out.stage = CancelStage::Refused;
            break;
        case FinishResult::Failed:
            host.notice(kSaleCancelFailed + error);
            out.stage = CancelStage::Failed;
            break;
    }
    return out;
}

}  // namespace backoffice
