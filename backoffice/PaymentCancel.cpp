/*
 * Cancels the card and cash-receipt payments of a sale while keeping two terminals from sending
 * the same cancel. ClaimForCancel comes first and reserves the open payments for this terminal;
 * CancelPayments then settles what an earlier run left in the journal, has the host cancel the
 * rest and records each result. The state lives in the payment's own row: CANGB empty or '0' is
 * free, '2' is claimed with the terminal in CANNO and the claim time in CANDT, '1' is cancelled
 * with the user and the bill's start time there. The updates test that state in their WHERE
 * clause, so the database decides who wins. The approval journal covers the gap between the VAN's
 * answer and the stored record.
 */
#include "backoffice/PaymentCancel.h"

#include <QSqlRecord>

#include "backoffice/CancelRows.h"
#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/session/Globals.h"
#include "payments/ApprovalJournal.h"
#include "payments/CancelJournal.h"
#include "payments/JournalRecovery.h"
#include "payments/routes/FdikRoute.h"

namespace backoffice {
namespace {

using namespace cancelrows;
using payments::ApprovalJournal;
using payments::JournalEntry;
using payments::JournalState;

// The W_VAN columns that a cancel copy carries over. RecordCardCancel replaces some of them
// through its set of values, and the others come from the approval's row.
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

// The same for W_CASHR, used by RecordCashCancel.
const QStringList& cashColumns() {
    static const QStringList c = split(
        "COMPNO, GMZNO, POSNO, BILLNO, ISEQ, SEQ, MJDT, INPUTDT, TERMNO, CARDNO, SERIALNO, "
        "SENDCOMP, SENDDT, SENDTM, APPRNO, RTNCD, GRDT, GRTM, APPRGB, WCC, TRACKII, POINT, "
        "OREGDT, OREGNO, OGPOINT, ONPOINT, MSG1, MSG2, MSG3, MSG4, OBILLNO, OISEQ, OSEQ, CANGB, "
        "CANDT, CANNO");
    return c;
}

// The row of a payment in its table: an approval by bill and SEQ, a cash
// receipt by bill, ISEQ and SEQ.
struct PaymentRow {
    // The condition starts with the site filter, so it can follow a table name or a SET list
    // directly. Statements add further conditions with AND, and their extra parameters go into a
    // copy of params.
    QString table, where;
    QVariantMap params;
};

// Separate from rowOf because RecordCardCancel knows the approval by bill number and SEQ, without
// a Payment.
PaymentRow approvalRow(const HistoryContext& ctx, const QString& billNo, int seq) {
    return {QStringLiteral("W_VAN"),
            ctx.siteWhere + QStringLiteral(" AND BILLNO = :BILLNO AND SEQ = :SEQ "),
            {{QStringLiteral("BILLNO"), billNo}, {QStringLiteral("SEQ"), seq}}};
}

// Any kind other than Card is looked up as a cash receipt.
PaymentRow rowOf(const HistoryContext& ctx, const Payment& p) {
    if (p.kind == PaymentKind::Card) return approvalRow(ctx, p.billNo, p.seq);
    return {
        QStringLiteral("W_CASHR"),
        ctx.siteWhere + QStringLiteral(" AND BILLNO = :BILLNO AND ISEQ = :ISEQ AND SEQ = :SEQ "),
        {{QStringLiteral("BILLNO"), p.billNo},
         {QStringLiteral("ISEQ"), p.iseq},
         {QStringLiteral("SEQ"), p.seq}}};
}

// Why a payment could not be claimed: another terminal's claim (*claimed
// set, the claim in *other), or cancelled already (the refusal).
bool claimRefusal(Db& db, const PaymentRow& row, bool* claimed, ForeignClaim* other,
                  QString* refusal, QString* error) {
    // Called after a claiming update matched no row, so the reason has to be read back. In a '2'
    // row CANNO and CANDT hold the claiming terminal and its stamp, which is what makes them
    // usable as a ForeignClaim.
    QList<QSqlRecord> found;
    if (!records(db, QStringLiteral(" SELECT CANGB, CANNO, CANDT FROM ") + row.table + row.where,
                 row.params, &found, error))
        return false;
    // A missing row also makes the update match nothing. It is reported as an error, so that it is
    // not mistaken for a payment cancelled before.
    if (found.size() != 1) {
        if (error)
            *error = QStringLiteral("no payment ") +
                     row.params.value(QStringLiteral("BILLNO")).toString();
        return false;
    }
    const QSqlRecord& r = found.first();
    *claimed = r.value(0).toString() == QLatin1String("2");
    if (*claimed)
        *other = {r.value(1).toString(), r.value(2).toString()};
    else
        *refusal = kMarkedSale;
    return true;
}

// Lists each claim with its time, so a terminal holding two claims of different age appears twice.
// elsewhereText names it once.
QString claimsText(const QList<ForeignClaim>& claims) {
    QStringList parts;
    for (const ForeignClaim& c : claims)
        parts << c.terminal.trimmed() + QStringLiteral(" (") + payments::JournalStampText(c.stamp) +
                     QLatin1Char(')');
    return parts.join(QStringLiteral(", "));
}

// The refusal for claims another terminal holds: the terminals alone.
QString elsewhereText(const QList<ForeignClaim>& claims) {
    QStringList terminals;
    for (const ForeignClaim& c : claims)
        if (!terminals.contains(c.terminal.trimmed())) terminals << c.terminal.trimmed();
    return kCancelledElsewhere + terminals.join(QStringLiteral(", "));
}

// Fourteen digits with the largest unit first, so comparing two stamps as text compares their
// times. ClaimForCancel relies on this to find young claims.
QString stampOf(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

// CashVanGB of the FDIK route, which keeps its receipts' cancels in a table
// of its own.
constexpr int kFdikCashVan = 2;

// The cancel mark on a payment this terminal claimed (or nobody did), with
// its row as it was in *src; false with *error when the row is not there
// (missing) or carries a mark already. The mark is the guard: a payment
// marked already, or claimed by another terminal, is never copied.
bool markCancelled(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                   const PaymentRow& source, const QString& missing, QSqlRecord* src,
                   QString* error) {
    // The row is read before the update, so *src still shows the cancel columns without the new
    // mark. No transaction is opened here: the caller's must span this mark and the insert of the
    // copy, or one could be stored without the other.
    QList<QSqlRecord> rows;
    if (!records(db, QStringLiteral(" SELECT * FROM ") + source.table + source.where, source.params,
                 &rows, error))
        return false;
    if (rows.size() != 1) {
        if (error) *error = missing;
        return false;
    }
    *src = rows.first();
    QVariantMap mark = source.params;
    mark.insert(QStringLiteral("CANDT"), bill.startStamp);
    mark.insert(QStringLiteral("CANNO"), ctx.loginId);
    mark.insert(QStringLiteral("CLAIMER"), ctx.posNo);
    // COALESCE lets rows with an empty CANGB through; a bare comparison with NULL would match none
    // of them. From a claim to the final mark CANNO changes its meaning, from the terminal to the
    // user who cancelled.
    const int marked = db.execute(
        QStringLiteral(" UPDATE ") + source.table +
            QStringLiteral(" SET CANGB = '1', CANDT = :CANDT, CANNO = :CANNO ") + source.where +
            QStringLiteral(" AND COALESCE(CANGB, '0') <> '1' "
                           " AND (COALESCE(CANGB, '0') <> '2' OR CANNO = :CLAIMER) "),
        mark);
    if (marked < 0) return fail(db, error);
    // The row was found just above, so no match means that its mark forbids the update: cancelled
    // already, or claimed by another terminal.
    if (marked == 0) {
        if (error) *error = kMarkedSale;
        return false;
    }
    return true;
}

bool markReceiptCancelled(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                          const Payment& receipt, QSqlRecord* src, QString* error) {
    return markCancelled(db, ctx, bill, rowOf(ctx, receipt),
                         QStringLiteral("no cash receipt ") + receipt.billNo, src, error);
}

// The SEQ the next row of the new bill takes in table.
bool nextSeq(Db& db, const HistoryContext& ctx, const QString& table, const CancelBill& bill,
             int* seq, QString* error) {
    // Counts the rows the bill has in the table and adds one: none gives 1, two give 3. This holds
    // while the bill's SEQ values run from 1 without gaps. On a failed query *seq is set as well,
    // so the return value must be checked.
    bool ok = false;
    *seq = db.scalar(QStringLiteral(" SELECT COUNT(SEQ) FROM ") + table + ctx.siteWhere +
                         QStringLiteral(" AND BILLNO = :BILLNO "),
                     billParam(bill.billNo), &ok)
               .toInt() +
           1;
    return ok || fail(db, error);
}

}  // namespace

// The table name is part of the key because a card and a receipt can share bill, ISEQ and SEQ. An
// empty context is enough, as the site filter does not enter the key.
QString PaymentKey(const Payment& p) {
    return rowOf(HistoryContext{}, p).table + QLatin1Char(':') +
           payments::CancelRef(p.billNo, p.iseq, p.seq);
}

// Claims all payments or none, in one transaction. Foreign fills *foreign and *held for the
// question to the cashier, Taken fills *refusal, and Failed fills *error. An empty list is claimed
// without touching a row.
ClaimResult ClaimPayments(Db& db, const HistoryContext& ctx, const QList<Payment>& payments,
                          const QString& stamp, const QList<ForeignClaim>& takeOver,
                          QList<ForeignClaim>* foreign, QString* refusal, QString* error,
                          QSet<QString>* held) {
    DbTransaction tx(db);
    if (!tx.active()) {
        fail(db, error);
        return ClaimResult::Failed;
    }
    // A claim taken over is named by its terminal and stamp: one renewed
    // since the question is not taken.
    QString takeable;
    QVariantMap takeParams;
    for (int i = 0; i < takeOver.size(); ++i) {
        const QString n = QString::number(i);
        // Two claims to take over add " OR (CANNO = :TT0 AND CANDT = :TD0) OR (CANNO = :TT1 AND
        // CANDT = :TD1)". With an empty list nothing is added and claims of other terminals stand.
        takeable += QStringLiteral(" OR (CANNO = :TT") + n + QStringLiteral(" AND CANDT = :TD") +
                    n + QStringLiteral(")");
        takeParams.insert(QStringLiteral("TT") + n, takeOver[i].terminal);
        takeParams.insert(QStringLiteral("TD") + n, takeOver[i].stamp);
    }
    QList<ForeignClaim> others;
    QSet<QString> heldRefs;
    for (const Payment& p : payments) {
        const PaymentRow row = rowOf(ctx, p);
        QVariantMap params = row.params;
        params.insert(takeParams);
        params.insert(QStringLiteral("CANDT"), stamp);
        params.insert(QStringLiteral("CLAIMER"), ctx.posNo);
        params.insert(QStringLiteral("OWNER"), ctx.posNo);
        // Matches a row that is free, claimed by this terminal or named for taking over. This
        // terminal's own earlier claim is stamped anew, so repeating a cancellation that stopped
        // halfway does not block itself.
        const int claimed = db.execute(
            QStringLiteral(" UPDATE ") + row.table +
                QStringLiteral(" SET CANGB = '2', CANDT = :CANDT, CANNO = :CLAIMER ") + row.where +
                QStringLiteral(" AND COALESCE(CANGB, '0') <> '1' "
                               " AND (COALESCE(CANGB, '0') <> '2' OR CANNO = :OWNER") +
                takeable + QStringLiteral(") "),
            params);
        if (claimed < 0) {
            fail(db, error);
            return ClaimResult::Failed;
        }
        if (claimed > 0) continue;
        ForeignClaim other;
        bool byOther = false;
        if (!claimRefusal(db, row, &byOther, &other, refusal, error)) return ClaimResult::Failed;
        // One payment cancelled already refuses the whole sale. Claims made earlier in this loop
        // go with the uncommitted transaction.
        if (!byOther) return ClaimResult::Taken;
        // The loop goes on after a foreign claim so that the cashier is asked once about all of
        // them. Payments claimed together share terminal and stamp and give one entry here, while
        // heldRefs keeps each payment.
        if (!others.contains(other)) others << other;
        heldRefs << PaymentKey(p);
    }
    if (!others.isEmpty()) {
        if (foreign) *foreign = others;
        if (held) *held = heldRefs;
        return ClaimResult::Foreign;  // nothing is claimed: the transaction rolls back
    }
    if (!tx.commit()) {
        fail(db, error);
        return ClaimResult::Failed;
    }
    return ClaimResult::Claimed;
}

// Frees a payment if this terminal still holds its claim. Matching no row is a success too: the
// claim was taken over or became a cancel mark, and neither may be wiped out here.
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

// Checks and extends the claim in a single update, so no other terminal can step in between the
// two. The stamp comes from the database's clock, the one that ClaimForCancel measures the age of
// claims with.
ClaimRenewal RenewClaim(Db& db, const HistoryContext& ctx, const Payment& payment, QString* error) {
    const PaymentRow row = rowOf(ctx, payment);
    QVariantMap params = row.params;
    params.insert(QStringLiteral("CLAIMER"), ctx.posNo);
    const int renewed =
        db.execute(QStringLiteral(" UPDATE ") + row.table + QStringLiteral(" SET CANDT = ") +
                       db.dialect().nowText14() + row.where +
                       QStringLiteral(" AND CANGB = '2' AND CANNO = :CLAIMER "),
                   params);
    if (renewed < 0) {
        fail(db, error);
        return ClaimRenewal::Failed;
    }
    // No row means that the claim is no longer this terminal's, which is different from a database
    // error: after Lost the rest of the sale is given up, after Failed it is not.
    return renewed > 0 ? ClaimRenewal::Renewed : ClaimRenewal::Lost;
}

// The two flags tell which kinds of payment are held elsewhere, so the cashier reads just the
// advice that applies. Cards are to be settled with the simple cancel, receipts are asked about
// one by one later.
QString TakeOverQuestion(const QList<ForeignClaim>& claims, bool cards, bool receipts) {
    QString how = QStringLiteral("VAN 취소내역을 먼저 확인하십시요.");
    if (cards) how += QStringLiteral(" 신용카드가 취소되어 있으면 [단순취소]로 기록합니다.");
    if (receipts)
        how += QStringLiteral(
            " 현금영수증은 건마다 VAN 취소내역에 있는지 묻고, 있으면 보내지 않고 "
            "기록합니다.");
    return kCancelledElsewhere + claimsText(claims) + QLatin1Char('\r') + how + QLatin1Char('\r') +
           QStringLiteral("이어서 취소하시겠습니까?");
}

// Shows approval number and amount so that the cashier can find the receipt in the VAN's record.
// Yes means the cancel is there and gets recorded without sending.
QString TakenReceiptQuestion(const Payment& receipt) {
    return QStringLiteral("다른 단말기에서 보낸 현금영수증 취소가 VAN에 있을 수 있습니다.") +
           QLatin1Char('\r') + QStringLiteral("현금영수증 승인번호: ") +
           receipt.approvalNo.trimmed() + QStringLiteral("  금액: ") + formatMoney(receipt.amount) +
           QStringLiteral("원") + QLatin1Char('\r') + kAskRecordCancel;
}

QString RecordCancelQuestion(const JournalEntry& e) {
    return payments::kCancelUnanswered + QLatin1Char('\r') + payments::JournalEntryText(e) +
           QLatin1Char('\r') + kAskRecordCancel;
}

void FillCardCancel(payments::CancelState& st, const Payment& card,
                    const payments::ClaimCheck& claimStands) {
    st.CancelTRS = card.trs;
    st.CancelTrack = card.track;
    // Padded with zeros to nine digits: 12000 becomes "000012000". A longer amount is not cut.
    st.CancelAmount = QString::number(card.amount).rightJustified(9, QLatin1Char('0'));
    st.CancelApprNo = card.approvalNo.trimmed();
    st.CancelApprDate = card.dateTime.left(8);
    st.CancelMonths = card.months.trimmed();
    st.CancelTermNo = card.termNo.trimmed();
    st.CancelSTRS = card.strs;
    st.CancelSerial = card.serino;
    st.CancelWorkIndex = card.wrkIndex;
    // The same reference that PaymentCancels looks up in the journal. If it were built
    // differently, a later run would not find a cancel that went out without being recorded.
    st.journalRef = payments::CancelRef(card.billNo, card.iseq, card.seq);
    // The dialog calls this just before it sends, and a false answer means that nothing may go
    // out.
    st.claimStands = claimStands;
}

void FillCashCancel(payments::CashState& st, const Payment& receipt, const CancelBill& bill,
                    const QString& saleBillNo, const payments::ClaimCheck& claimStands) {
    st.Tag = 3;
    // The sale's bill and the receipt's own ISEQ and SEQ name what is cancelled; the CancelBill
    // fields name where the cancel is stored. The 1 agrees with the ISEQ that RecordCashCancel
    // writes.
    st.BillNo = saleBillNo;
    st.CashSeq = receipt.iseq;
    st.OrgSeq = receipt.seq;
    st.CancelBillNo = bill.billNo;
    st.CancelCashSeq = 1;
    st.OrgApprNo = receipt.approvalNo;
    st.OrgApprDate = receipt.dateTime.left(8);
    st.Edit2 = formatMoney(receipt.amount);
    st.claimStands = claimStands;
}

// Runs before CancelPayments and shows the refusals itself; after Failed the caller has the text
// in *error. A claim of another terminal is refused while it is young and otherwise left to the
// cashier. *takenOver is filled when claims were really taken over, and CancelPayments needs it to
// ask about those receipts.
CancelStage ClaimForCancel(Db& db, const HistoryContext& ctx, const QList<Payment>& open,
                           const QString& saleBillNo, CancelHost& host, QSet<QString>* takenOver,
                           QString* error) {
    // A claim's age is judged on the clock that stamped it: the store's, for
    // every terminal, since the terminals' own clocks may differ by more than
    // a claim lives. Without the store's clock nothing is claimed. (SQLite's
    // clock is that of the one machine the store file lives on.)
    const QDateTime now = db.serverNow();
    if (!now.isValid()) {
        fail(db, error);
        return CancelStage::Failed;
    }
    const QString stamp = stampOf(now);
    QString refusal;
    QList<ForeignClaim> foreign;
    QSet<QString> held;
    ClaimResult r = ClaimPayments(db, ctx, open, stamp, {}, &foreign, &refusal, error, &held);
    if (r == ClaimResult::Foreign) {
        // A young claim may be at the VAN this moment: taking it over could
        // send the same cancel twice.
        const QString oldest = stampOf(now.addSecs(-kClaimHeldSeconds));
        QList<ForeignClaim> young;
        // Stamps later than now less kClaimHeldSeconds are young; one exactly that old may be
        // taken over. One young claim refuses the sale even if the others are old, and the notice
        // names the young ones alone.
        for (const ForeignClaim& c : foreign)
            if (c.stamp.trimmed() > oldest) young << c;
        if (!young.isEmpty()) {
            host.notice(elsewhereText(young));
            return CancelStage::Refused;
        }
        bool cards = false, receipts = false;
        // Looks just at the payments that were held elsewhere; a free card in the same sale must
        // not bring the card advice into the question.
        for (const Payment& p : open) {
            if (!held.contains(PaymentKey(p))) continue;
            (p.kind == PaymentKind::Card ? cards : receipts) = true;
        }
        if (!host.confirm(TakeOverQuestion(foreign, cards, receipts))) return CancelStage::Refused;
        // The cashier may have taken a while: the claim is stamped now.
        const QDateTime answered = db.serverNow();
        if (!answered.isValid()) {
            fail(db, error);
            return CancelStage::Failed;
        }
        QList<ForeignClaim> renewed;
        // Passes back the very claims the cashier was asked about, with terminal and stamp as
        // stored, since the update compares them for equality. If a claim was renewed or made by a
        // third terminal meanwhile, the result is Foreign again and the sale is refused without a
        // second question.
        r = ClaimPayments(db, ctx, open, stampOf(answered), foreign, &renewed, &refusal, error);
        if (r == ClaimResult::Foreign) refusal = elsewhereText(renewed);
        if (r == ClaimResult::Claimed) {
            // The set of the first attempt is kept, because after this claim the rows no longer
            // show that another terminal held them.
            if (takenOver) *takenOver = held;
            WriteErrLog(QStringLiteral("취소 예약 인계: 매출 ") + saleBillNo +
                        QStringLiteral(" 단말기 ") + claimsText(foreign) + QStringLiteral(" -> ") +
                        ctx.posNo + QStringLiteral(" 사용자 ") + ctx.loginId);
        }
    }
    // Foreign gets here from the second attempt, with its text put into refusal above. Failed
    // shows no notice, since *error carries the reason.
    switch (r) {
        case ClaimResult::Claimed:
            return CancelStage::Done;
        case ClaimResult::Taken:
        case ClaimResult::Foreign:
            host.notice(refusal);
            return CancelStage::Refused;
        case ClaimResult::Failed:
            break;
    }
    return CancelStage::Failed;
}

// Marks the approval and writes its copy under the new bill in one transaction, so a failure at
// any step leaves the approval claimed but unmarked and the call can be repeated. trs tells the
// two ways apart: "CD" for a cancel made at the VAN, "DS" for a simple one.
bool RecordCardCancel(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                      const QString& saleBillNo, int sourceSeq, const QString& trs,
                      QString* error) {
    DbTransaction tx(db);
    if (!tx.active()) return fail(db, error);
    QSqlRecord src;
    if (!markCancelled(db, ctx, bill, approvalRow(ctx, saleBillNo, sourceSeq),
                       QStringLiteral("no approval ") + saleBillNo + QLatin1Char('/') +
                           QString::number(sourceSeq),
                       &src, error))
        return false;
    int seq = 0;
    if (!nextSeq(db, ctx, QStringLiteral("W_VAN"), bill, &seq, error)) return false;
    // The copy keeps the approval's cancel columns as they were before this
    // cancellation; its own claim is no part of them.
    const bool claimed = src.value(QStringLiteral("CANGB")).toString() == QLatin1String("2");
    // The copy belongs to this terminal, the new bill and the current sale date, while the O
    // columns point back to the approval it cancels. The second card of a bill gets SEQ 2.
    Values set{{QStringLiteral("POSNO"), ctx.posNo},
               {QStringLiteral("BILLNO"), bill.billNo},
               {QStringLiteral("ISEQ"), 1},
               {QStringLiteral("SEQ"), seq},
               {QStringLiteral("MJDT"), ctx.saleDate},
               {QStringLiteral("TRS"), trs},
               {QStringLiteral("SALEDATE"), bill.startStamp},
               {QStringLiteral("OBILLNO"), src.value(QStringLiteral("BILLNO"))},
               {QStringLiteral("OISEQ"), src.value(QStringLiteral("ISEQ"))},
               {QStringLiteral("OSEQ"), src.value(QStringLiteral("SEQ"))}};
    // src was read before the mark, so a claimed row would bring its '2' and the terminal number
    // into the copy. The copy would then look like a claimed payment itself.
    if (claimed) {
        set.insert(QStringLiteral("CANGB"), QStringLiteral("0"));
        set.insert(QStringLiteral("CANDT"), QVariant());
        set.insert(QStringLiteral("CANNO"), QVariant());
    }
    if (db.insert(QStringLiteral("W_VAN"), copyOf(src, vanColumns(), set, {})) != 1)
        return fail(db, error);
    if (!tx.commit()) return fail(db, error);
    return true;
}

// The same pairing of mark and copy as for cards, in W_CASHR. apprNo is the number of the cancel
// where one is known; settleTakenOver passes the receipt's own.
bool RecordCashCancel(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                      const Payment& receipt, const QString& apprNo, QString* error) {
    DbTransaction tx(db);
    if (!tx.active()) return fail(db, error);
    int seq = 0;
    if (!nextSeq(db, ctx, QStringLiteral("W_CASHR"), bill, &seq, error)) return false;
    QSqlRecord src;
    if (!markReceiptCancelled(db, ctx, bill, receipt, &src, error)) return false;
    // startStamp has fourteen digits, of which the first eight are the date and the next six the
    // time. Unlike a card's copy, a receipt's copy gets unmarked cancel columns in every case.
    const Values set{{QStringLiteral("POSNO"), ctx.posNo},
                     {QStringLiteral("BILLNO"), bill.billNo},
                     {QStringLiteral("ISEQ"), 1},
                     {QStringLiteral("SEQ"), seq},
                     {QStringLiteral("MJDT"), ctx.saleDate},
                     {QStringLiteral("INPUTDT"), bill.startStamp},
                     {QStringLiteral("SENDDT"), bill.startStamp.left(8)},
                     {QStringLiteral("SENDTM"), bill.startStamp.mid(8, 6)},
                     {QStringLiteral("APPRNO"), apprNo},
                     {QStringLiteral("GRDT"), ctx.saleDate},
                     {QStringLiteral("GRTM"), bill.startStamp.mid(8, 6)},
                     {QStringLiteral("APPRGB"), QStringLiteral("02")},
                     {QStringLiteral("OREGNO"), ctx.loginId},
                     {QStringLiteral("OBILLNO"), src.value(QStringLiteral("BILLNO"))},
                     {QStringLiteral("OISEQ"), src.value(QStringLiteral("ISEQ"))},
                     {QStringLiteral("OSEQ"), src.value(QStringLiteral("SEQ"))},
                     {QStringLiteral("CANGB"), QStringLiteral("0")},
                     {QStringLiteral("CANDT"), QVariant()},
                     {QStringLiteral("CANNO"), QVariant()}};
    if (db.insert(QStringLiteral("W_CASHR"), copyOf(src, cashColumns(), set, {})) != 1)
        return fail(db, error);
    if (!tx.commit()) return fail(db, error);
    return true;
}

bool RecordFdikCashCancel(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                          const Payment& receipt, const QString& apprNo, QString* error) {
    // The row the cash-receipt dialog writes for this cancel: the receipt's
    // customer number and amount, REGNO its SEQ (the dialog's OrgSeq).
    payments::CashState d;
    d.Edit1 = receipt.track.trimmed();
    d.Edit2 = QString::number(receipt.amount);
    payments::routes::FdikCashResult r;
    r.apprNo = apprNo;
    r.at = QDateTime::fromString(bill.startStamp, QStringLiteral("yyyyMMddHHmmss"));
    DbRow row;
    // The row is built before the transaction starts, so a receipt that cannot be turned into a
    // row fails without having marked anything.
    if (!payments::routes::FdikCashRow(d, QStringLiteral("2"), r, receipt.seq, &row, error))
        return false;
    DbTransaction tx(db);
    if (!tx.active()) return fail(db, error);
    QSqlRecord src;
    // The mark goes on the receipt's W_CASHR row although the cancel itself goes to HCASHRECPAPPR.
    // Claims and later runs look at W_CASHR, so without the mark the receipt would still count as
    // open.
    if (!markReceiptCancelled(db, ctx, bill, receipt, &src, error)) return false;
    if (db.insert(QStringLiteral("HCASHRECPAPPR"), row) != 1) return fail(db, error);
    if (!tx.commit()) return fail(db, error);
    return true;
}

namespace {

// Works through the payments of one sale, one card() or receipt() call for each. Both first settle
// what an earlier run left, then open the dialog, then record or release. The context, bill, host
// and set are held by reference and must outlive the object.
class PaymentCancels {
public:
    PaymentCancels(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                   const QString& saleBillNo, CancelHost& host, const QSet<QString>& takenOver)
        : m_db(db),
          m_ctx(ctx),
          m_bill(bill),
          m_saleBillNo(saleBillNo),
          m_host(host),
          m_takenOver(takenOver) {}

    // False when the card stays uncancelled (the sale then waits).
    bool card(Payment& card) {
        if (m_claimLost) return false;
        // Has to come before the dialog: a cancel already sent would otherwise go out a second
        // time.
        switch (settleEarlier(card)) {
            case Earlier::Recorded:
                return cancelledHere(card);
            case Earlier::Stop:
                return false;
            case Earlier::None:
                break;
        }
        // 1 is a cancel made at the VAN and 3 a simple cancel without it. Any other result leaves
        // the card uncancelled.
        const int result = m_host.cancelCard(card, claimCheck(card));
        if (result != 1 && result != 3) {
            release(card);
            return false;
        }
        QString error;
        if (!RecordCardCancel(m_db, m_ctx, m_bill, m_saleBillNo, card.seq,
                              result == 1 ? QStringLiteral("CD") : QStringLiteral("DS"), &error)) {
            // The sale waits until the cancel is recorded: a repeat records
            // a VAN cancel from the journal (a simple cancel is offered
            // again). After a VAN cancel the claim stays, so no other
            // terminal sends it again.
            m_host.notice(kCardRecordFailed + error);
            // A simple cancel sent nothing, so another terminal may have the card.
            if (result == 3) release(card);
            return false;
        }
        // Closes the journal entry now that the table has the cancel. Left pending, it would make
        // later runs treat this cancel as unsettled. A simple cancel has no entry of its own to
        // close.
        if (result == 1) settleRecorded(card, QStringLiteral("W_VAN"));
        return cancelledHere(card);
    }

    bool receipt(Payment& receipt) {
        if (m_claimLost) return false;
        switch (settleEarlier(receipt)) {
            case Earlier::Recorded:
                return cancelledHere(receipt);
            case Earlier::Stop:
                return false;
            case Earlier::None:
                break;
        }
        // Unlike a card, a receipt is stored by its dialog, so success normally leaves nothing to
        // record here.
        if (!m_host.cancelCashReceipt(receipt, m_bill, m_saleBillNo, claimCheck(receipt))) {
            release(receipt);
            return false;
        }
        // The VAN cancelled it but the dialog could not store the cancel.
        JournalEntry e;
        // An entry still pending and approved shows that the storing failed, and the record is
        // made from the journal instead. If that fails too, the entry and the claim stay for the
        // next run.
        if (pending(receipt, &e) && e.state == JournalState::Approved)
            return recordFromJournal(receipt, e, true) && cancelledHere(receipt);
        return cancelledHere(receipt);
    }

private:
    // None goes on to the dialog, Recorded counts the payment as cancelled without one, and Stop
    // leaves it open with its claim kept.
    enum class Earlier { None, Recorded, Stop };

    static QString kindOf(const Payment& p) {
        return p.kind == PaymentKind::Card ? payments::kCardCancelKind : payments::kCashCancelKind;
    }
    static QString refOf(const Payment& p) { return payments::CancelRef(p.billNo, p.iseq, p.seq); }
    // Kind and reference are both needed, because the reference alone does not tell a card from a
    // receipt.
    bool pending(const Payment& p, JournalEntry* e) const {
        return payments::PendingCancel(ApprovalJournal::instance(), kindOf(p), refOf(p), e);
    }

    // What the dialog asks just before it sends: the claim renewed, or the
    // cashier told why nothing goes out. Once a claim was found taken over,
    // the sale is another terminal's: no further dialog is offered.
    payments::ClaimCheck claimCheck(const Payment& p) {
        // The payment is captured by value, but the object by pointer, so the check must not be
        // called after the PaymentCancels is gone.
        return [this, p] {
            QString error;
            switch (RenewClaim(m_db, m_ctx, p, &error)) {
                case ClaimRenewal::Renewed:
                    return true;
                case ClaimRenewal::Lost:
                    WriteErrLog(QStringLiteral("취소 예약 인계됨, 보내지 않음: ") + refOf(p) +
                                QStringLiteral(" 사용자 ") + m_ctx.loginId);
                    m_host.notice(kClaimTaken);
                    // The dialog then ends without a cancel and release() runs, which does no
                    // harm: ReleasePayment matches this terminal's claims alone and leaves the new
                    // owner's in place.
                    m_claimLost = true;
                    return false;
                case ClaimRenewal::Failed:
                    break;
            }
            // The claim may still stand, but without proof nothing is sent. m_claimLost stays
            // false, so the next payment is tried.
            m_host.notice(kClaimUnconfirmed + QLatin1Char('\r') + error);
            return false;
        };
    }

    // A cancel an earlier run sent for the payment: one the host made is
    // recorded now; one whose answer never came is recorded once the
    // cashier found it in the VAN's record, or sent again once they found
    // it absent there. A cash receipt taken over from another terminal is
    // asked about the same way: that terminal may have sent its cancel (a
    // card's dialog offers its simple cancel for that).
    Earlier settleEarlier(const Payment& p) {
        JournalEntry e;
        // The journal goes first. Without an entry, a receipt taken over is the one case left
        // where a cancel may have gone out unseen.
        if (!pending(p, &e)) {
            const bool taken =
                p.kind == PaymentKind::CashReceipt && m_takenOver.contains(PaymentKey(p));
            return taken ? settleTakenOver(p) : Earlier::None;
        }
        const bool hostCancelled = e.state == JournalState::Approved;
        // An approved entry is recorded without a question, since the host's answer is known.
        // Otherwise yes records it, no followed by yes sends again, and two times no stops with
        // the entry still pending.
        if (!hostCancelled && !m_host.confirm(RecordCancelQuestion(e))) {
            if (!m_host.confirm(kAskSendAgain)) return Earlier::Stop;
            // The old entry is closed before the new request. If it stayed pending, release()
            // would keep the claim even though the dialog sent nothing.
            ApprovalJournal::instance().settled(e.id, QStringLiteral("checked: not cancelled"));
            WriteErrLog(QStringLiteral("취소 재요청: ") + e.ref + QStringLiteral(" 사용자 ") +
                        m_ctx.loginId);
            return Earlier::None;
        }
        return recordFromJournal(p, e, hostCancelled) ? Earlier::Recorded : Earlier::Stop;
    }

    // Not found in the VAN's record and not checked: the claim stays, so no
    // terminal sends the cancel before someone has looked.
    Earlier settleTakenOver(const Payment& receipt) {
        if (!m_host.confirm(TakenReceiptQuestion(receipt))) {
            if (!m_host.confirm(kAskSendAgain)) return Earlier::Stop;
            WriteErrLog(QStringLiteral("인계 취소 요청: ") + refOf(receipt) +
                        QStringLiteral(" 사용자 ") + m_ctx.loginId);
            return Earlier::None;
        }
        // No journal entry here tells which route the other terminal used, so this terminal's
        // setting picks the table. recordFromJournal reads it from the entry.
        const bool fdik = CashVanGB == kFdikCashVan;
        QString error;
        const bool recorded =
            fdik ? RecordFdikCashCancel(m_db, m_ctx, m_bill, receipt, receipt.approvalNo, &error)
                 : RecordCashCancel(m_db, m_ctx, m_bill, receipt, receipt.approvalNo, &error);
        if (!recorded) {
            m_host.notice(kCashRecordFailed + error);
            return Earlier::Stop;
        }
        WriteErrLog(QStringLiteral("취소 기록: ") + refOf(receipt) +
                    QStringLiteral(" checked: cancelled (인계) 사용자 ") + m_ctx.loginId);
        return Earlier::Recorded;
    }

    // Stores a cancel known from the journal without sending anything. hostCancelled affects just
    // the note left in the journal and the log: the table name when the host approved, "checked:
    // cancelled" when the cashier found it.
    bool recordFromJournal(const Payment& p, const JournalEntry& e, bool hostCancelled) {
        const bool card = p.kind == PaymentKind::Card;
        // The FDIK route keeps its receipts, and their cancels, in a table
        // of its own.
        const bool fdik = !card && e.trdType == payments::routes::kFdikCashCancelTrd;
        // The number from the journal's record is preferred, and the payment's own stands in when
        // the record has none. Cards do not use it.
        const QString apprNo = e.record.value(QStringLiteral("APPRNO"), p.approvalNo).toString();
        QString error;
        bool recorded = false;
        if (card)
            recorded = RecordCardCancel(m_db, m_ctx, m_bill, m_saleBillNo, p.seq,
                                        QStringLiteral("CD"), &error);
        else if (fdik)
            recorded = RecordFdikCashCancel(m_db, m_ctx, m_bill, p, apprNo, &error);
        else
            recorded = RecordCashCancel(m_db, m_ctx, m_bill, p, apprNo, &error);
        if (!recorded) {
            m_host.notice((card ? kCardRecordFailed : kCashRecordFailed) + error);
            return false;
        }
        const QString table = card   ? QStringLiteral("W_VAN")
                              : fdik ? QStringLiteral("HCASHRECPAPPR")
                                     : QStringLiteral("W_CASHR");
        const QString how = hostCancelled ? table : QStringLiteral("checked: cancelled");
        // Settled after the record is committed. In the other order a failed insert would leave a
        // cancel at the VAN that no later run knows of.
        ApprovalJournal::instance().settled(e.id, how);
        WriteErrLog(QStringLiteral("취소 기록: ") + e.ref + QLatin1Char(' ') + how +
                    QStringLiteral(" 사용자 ") + m_ctx.loginId);
        return true;
    }

    void settleRecorded(const Payment& p, const QString& how) {
        JournalEntry e;
        if (pending(p, &e)) ApprovalJournal::instance().settled(e.id, how);
    }

    // A payment whose dialog sent nothing is free again for any terminal;
    // one whose cancel may have gone out stays this terminal's.
    void release(const Payment& p) {
        JournalEntry e;
        // A pending entry means that the cancel may have reached the VAN. The claim stays, and the
        // next run of this terminal finds the entry in settleEarlier.
        if (pending(p, &e)) return;
        QString why;
        // A failed release is logged and does not change the result. The claim then remains until
        // this terminal claims again or another one takes it over once it is old enough.
        if (!ReleasePayment(m_db, m_ctx, p, &why))
            WriteErrLog(QStringLiteral("취소 예약 해제 실패: ") + p.billNo + QLatin1Char(' ') +
                        why);
    }

    // Changes the caller's payment to agree with the '1' now in its row, and returns true so that
    // it can end a return expression.
    static bool cancelledHere(Payment& p) {
        p.canGb = QStringLiteral("1");
        p.cancelledHere = true;
        return true;
    }

    Db& m_db;
    const HistoryContext& m_ctx;
    const CancelBill& m_bill;
    const QString& m_saleBillNo;
    CancelHost& m_host;
    const QSet<QString>& m_takenOver;
    // Set by claimCheck and not reset, so each later card() and receipt() call returns false at
    // once.
    bool m_claimLost = false;
};

}  // namespace

// Expects the open payments to be claimed by ClaimForCancel, as the check before sending renews
// that claim and sends nothing without it. The result is true when no open payment was left
// uncancelled, which includes a list without open payments; the payments cancelled here are
// changed in the list.
bool CancelPayments(Db& db, const HistoryContext& ctx, const CancelBill& bill,
                    const QString& saleBillNo, QList<Payment>& payments, CancelHost& host,
                    const QSet<QString>& takenOver) {
    PaymentCancels cancels{db, ctx, bill, saleBillNo, host, takenOver};
    bool all = true;
    // The call stands before "&& all", so a card that fails does not keep the next from being
    // tried: false followed by true still gives false in the end.
    for (Payment& card : payments)
        if (card.kind == PaymentKind::Card && card.mark() == RowMark::None)
            all = cancels.card(card) && all;
    // Receipts follow after all the cards and are tried even when a card stayed uncancelled,
    // unless the claim was found lost.
    for (Payment& receipt : payments)
        if (receipt.kind == PaymentKind::CashReceipt && receipt.mark() == RowMark::None)
            all = cancels.receipt(receipt) && all;
    return all;
}

}  // namespace backoffice
