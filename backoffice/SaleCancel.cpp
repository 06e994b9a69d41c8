/*
 * Cancels a whole sale in two stages: first the card and cash-receipt payments, then the sale's
 * own rows. RunSaleCancellation checks the sale, picks the new bill through PlanCancelBill, claims
 * and cancels the payments, and calls FinishCancellation only once CancelPayments has succeeded.
 * FinishCancellation then marks the sale and writes its negative copy under the new bill in one
 * transaction, so points, gifts, header and lines change together or not at all. Payment cancels
 * are recorded before that transaction, so a run that stops in between leaves payment rows whose
 * bill has no header; PlanCancelBill looks for exactly that state and continues under the same
 * bill number.
 */
#include "backoffice/SaleCancel.h"

#include <QSet>
#include <QSqlRecord>
#include <algorithm>

#include "backoffice/CancelRows.h"
#include "core/Money.h"
#include "core/StoreConnection.h"

namespace backoffice {

namespace {

using namespace cancelrows;

// Turns a database failure into a FinishResult. It is for steps that have not filled *error
// themselves; the helpers that take error have already done so, and their callers return Failed
// directly.
FinishResult finishFailed(Db& db, QString* error) {
    fail(db, error);
    return FinishResult::Failed;
}

// The columns handed to copyOf for a gift row. The list is split on the first call and kept, and
// every column that copyGifts sets or negates has to appear in it.
const QStringList& giftColumns() {
    static const QStringList c = split(
        "COMPNO, GMZNO, POSNO, BILLNO, ISEQ, SEQ, MJDT, GCODE, GNAME, GUBUN, QTY, DANGA, AMOUNT, "
        "RATE, REPAY, SMAN, "
        "INPUTDT, CANGB, OMJDT, OSMAN, OBILLNO, OISEQ, OSEQ");
    return c;
}

// CANGB, CANDT and CANMAN are in this list but not among the values copyHeader sets, so the copy
// takes them from the sale as it stands when it is read.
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

// DANGA is in this list but is not negated by copyLines: a line of 2 at 500 becomes -2 at 500 with
// an amount of -1000, so quantity times price still matches the amount.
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

// The server clock while the database answers, else the PC clock.
QString stampNow(Db& db, const QDateTime& pcNow) {
    // An invalid server time means the clock could not be read; the PC time then keeps the
    // cancellation going with a stamp of the same 14-digit form.
    const QDateTime server = db.serverNow();
    return (server.isValid() ? server : pcNow).toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Undoes what the sale did to the customer's points, visit count and sales total, then marks the
// point row as cancelled. It runs inside the caller's transaction and works from the header as
// read before the sale was marked, because marking sets PREGSEQ to 0 and the point row is found by
// that number.
bool reversePoints(Db& db, const HistoryContext& ctx, const QSqlRecord& h,
                   const QString& startStamp, QString* error) {
    // The net points the sale added. With 50 earned and 200 spent this is -150, and subtracting it
    // below raises the balance by 150: the 200 come back and the 50 are taken away.
    const std::int64_t gpt = RoundHalfEven(h.value(QStringLiteral("ADDPOINT")).toDouble() -
                                           h.value(QStringLiteral("POINTAMT")).toDouble());
    const std::int64_t sp = RoundHalfEven(h.value(QStringLiteral("CASH")).toDouble() +
                                          h.value(QStringLiteral("CREDIT")).toDouble());
    // Only a negative result is a failure here and in the next update. An update that matches no
    // row lets the cancellation continue, unlike the inserts and the sale's own mark, which must
    // touch exactly one row.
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

// Writes each gift row of the sale again under the new bill with its quantity and amounts negated,
// so the two rows add up to zero. A sale without gift rows passes through the loop and succeeds.
bool copyGifts(Db& db, const HistoryContext& ctx, const CancelBill& bill, const QString& saleBillNo,
               QString* error) {
    QList<QSqlRecord> gifts;
    if (!records(db,
                 QStringLiteral(" SELECT * FROM W_GIFT ") + ctx.siteWhere +
                     QStringLiteral(" AND BILLNO = :BILLNO ORDER BY SEQ "),
                 billParam(saleBillNo), &gifts, error))
        return false;
    for (const QSqlRecord& g : gifts) {
        // The new row takes this terminal, date and login, while the O columns keep the key of the
        // row it reverses. ISEQ becomes 1, so the old value survives only in OISEQ; SEQ is copied
        // unchanged and keeps the rows of one bill apart.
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

// Must run after the sale has been marked. It reads the header again inside the same transaction,
// so the copy carries CANGB '1', the cancel stamp and the cleared card, point and gift references,
// not the values from before the mark.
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
    // The time part of the 14-digit stamp: 20240305143015 gives 143015.
    const QString hhnnss = bill.startStamp.mid(8, 6);
    // Two stamps are used on purpose: CLOSEDT and INPUTDT take the time the cancellation was
    // finished, OTIME and the check-in and check-out times the moment it was started.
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
        // One line that cannot be inserted fails the whole copy, and the caller then leaves
        // without committing, so a return bill never holds only some of its lines.
        if (db.insert(QStringLiteral("W_WHSALE"), copyOf(l, lineColumns(), set, negate)) != 1)
            return fail(db, error);
    }
    return true;
}

// Compares the row's identity only. The marks are left out because the two copies may have been
// read at different times and can differ in them.
bool samePayment(const Payment& a, const Payment& b) {
    return a.kind == b.kind && a.billNo == b.billNo && a.iseq == b.iseq && a.seq == b.seq;
}

// Whether every card and cash receipt of the sale still to be cancelled is
// in the list the cashier sees.
bool listsEveryLivePayment(const QList<Payment>& shown, const QList<Payment>& stored) {
    // The check runs one way: a stored live payment missing from the shown list fails it, while an
    // extra shown payment does not. Gifts are passed over because they are reversed in
    // FinishCancellation, and marked payments because nothing is left to cancel.
    for (const Payment& p : stored) {
        if (p.kind == PaymentKind::Gift || p.mark() != RowMark::None) continue;
        if (std::none_of(shown.cbegin(), shown.cend(),
                         [&](const Payment& s) { return samePayment(s, p); }))
            return false;
    }
    return true;
}

}  // namespace

// Chooses the bill number for the cancellation: that of an unfinished earlier run for the same
// sale, date and terminal if there is one, otherwise the next free sequence. Reuse keeps payments
// cancelled in separate runs on one bill. The start stamp is the new one in both cases.
bool PlanCancelBill(Db& db, const HistoryContext& ctx, const QString& saleBillNo,
                    const QString& startStamp, CancelBill* bill, QString* error) {
    // Terminal 01 on 20240305 gives Z01240305, and sequence 7 then makes Z012403050007. The date
    // needs its full eight digits, which RunSaleCancellation checks beforehand.
    const QString prefix = QStringLiteral("Z") + ctx.posNo + ctx.saleDate.mid(2, 6);
    QList<QSqlRecord> pending;
    const QVariantMap p{{QStringLiteral("OBILLNO"), saleBillNo},
                        {QStringLiteral("MJDT"), ctx.saleDate},
                        {QStringLiteral("POSNO"), ctx.posNo}};
    const QString where =
        ctx.siteWhere +
        QStringLiteral(" AND OBILLNO = :OBILLNO AND MJDT = :MJDT AND POSNO = :POSNO ");
    // UNION drops duplicates, so a bill holding several cancelled cards and receipts comes back
    // once.
    if (!records(db,
                 QStringLiteral(" SELECT BILLNO FROM W_VAN ") + where +
                     QStringLiteral(" UNION SELECT BILLNO FROM W_CASHR ") + where,
                 p, &pending, error))
        return false;
    for (const QSqlRecord& r : pending) {
        const QString billNo = r.value(0).toString();
        bool num = false;
        // For a bill number with another prefix num stays false, so the row is skipped just like
        // one whose tail is not a number. Z012403050007 yields 7 again, which becomes the PSEQ of
        // the resumed bill.
        const int seq = billNo.startsWith(prefix) ? billNo.mid(prefix.size()).toInt(&num) : 0;
        if (!num || seq <= 0) continue;
        bool ok = false;
        const QVariant headers =
            db.scalar(QStringLiteral(" SELECT COUNT(*) FROM W_WHSALETOTAL ") + ctx.siteWhere +
                          QStringLiteral(" AND BILLNO = :BILLNO "),
                      billParam(billNo), &ok);
        if (!ok) return fail(db, error);
        // A header exists only once FinishCancellation has committed, so this bill is complete and
        // must not receive more rows.
        if (headers.toInt() > 0) continue;
        *bill = {billNo, seq, startStamp};
        return true;
    }
    const int seq = NextPSeqOf(db, ctx.siteAnd, ctx.posNo, ctx.saleDate);
    if (seq <= 0) return fail(db, error);
    *bill = {prefix + QString::number(seq).rightJustified(4, QLatin1Char('0')), seq, startStamp};
    return true;
}

// Leaving before tx.commit() at any point abandons all the writes made so far, so the steps can
// return as soon as one of them fails. Card and receipt cancels are not part of this transaction
// and stay recorded.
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
    // A copy taken before the update below clears PREGSEQ and GREGSEQ; the decisions on points,
    // discount and gifts depend on these earlier values.
    const QSqlRecord h = rows.first();
    // A sale can be out of reach in two ways: it was cancelled already, or it is itself a return
    // bill, which would otherwise be reversed a second time.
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
    // The condition on CANGB repeats the earlier check at the moment of writing. If another
    // terminal marked the sale after the read, no row matches, marked is 0 and the points and
    // gifts changed above are not committed. COALESCE lets a null CANGB count as not cancelled.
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

// Runs from the cheapest refusals to the steps that cannot be undone: nothing is claimed before
// the cashier has confirmed and the stored sale has been compared with the screen, and nothing is
// sent before the claims are made.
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
    // This looks at the row on the screen and spares the cashier a pointless question; the stored
    // row is checked again after the confirmation.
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
    // The bill is fixed before any payment is cancelled because each cancel is recorded under its
    // number.
    if (!PlanCancelBill(db, ctx, sale->billNo, stampNow(db, host.pcNow()), &out.bill, &error)) {
        host.notice(kSaleCancelFailed + error);
        out.stage = CancelStage::Failed;
        return out;
    }
    // Only live cards and receipts need a claim. The list may be empty, for a sale paid in cash or
    // one whose payments an earlier run already cancelled, and the sale's own rows are still
    // reversed.
    QList<Payment> open;
    for (const Payment& p : payments)
        if (p.kind != PaymentKind::Gift && p.mark() == RowMark::None) open << p;
    QSet<QString> takenOver;
    out.stage = ClaimForCancel(db, ctx, open, sale->billNo, host, &takenOver, &error);
    // Only a database failure is reported here; a refusal leaves quietly.
    if (out.stage == CancelStage::Failed) host.notice(kSaleCancelFailed + error);
    if (out.stage != CancelStage::Done) return out;
    // The claim's Done means only that the payments are reserved, so it is taken back before it
    // could be read as a finished cancellation.
    out.stage = CancelStage::Refused;
    if (!CancelPayments(db, ctx, out.bill, sale->billNo, payments, host, takenOver)) {
        // Payments cancelled so far stay cancelled and the sale stays unmarked, so the cashier can
        // start the cancellation again and finish the rest under the same bill.
        out.stage = CancelStage::Stopped;
        return out;
    }
    // The clock is read again because the payment dialogs may have taken minutes since the start
    // stamp.
    switch (
        FinishCancellation(db, ctx, out.bill, sale->billNo, stampNow(db, host.pcNow()), &error)) {
        case FinishResult::Done:
            out.stage = CancelStage::Done;
            break;
        // Another terminal can finish the sale while the payments are being handled here, so the
        // mark is met again even though it was absent at the start.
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
