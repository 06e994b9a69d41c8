/*
 * Takes a cancel through the approval journal and, at start-up, compares what is left there with
 * the store's own rows. JournalCardCancelSent must return true before a request goes out, and
 * JournalCardCancelDone then takes the same entry, because its id ties the two lines together.
 * Entries and store rows are matched through the ref text that CancelRef builds and partsOf takes
 * apart. PendingCancel finds an open entry for a retry, while RecoverCancelEntry either settles
 * one or reports it and leaves it open.
 */
#include "payments/CancelJournal.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "payments/JournalRecovery.h"

namespace payments {
namespace {

// The numbers and bill number may be used as a row key only while ok is true; a failed parse can
// leave some of them filled.
struct RefParts {
    QString billNo;
    int iseq = 0, seq = 0;
    bool ok = false;
};

RefParts partsOf(const QString& ref) {
    const QStringList p = ref.split(QLatin1Char('/'));
    RefParts r;
    // "B12/3/1" gives bill B12, iseq 3, seq 1. "B12/3", or a bill number that itself holds a
    // slash, does not split into three and stays not ok.
    if (p.size() != 3) return r;
    bool iseq = false, seq = false;
    r.billNo = p[0];
    r.iseq = p[1].toInt(&iseq);
    r.seq = p[2].toInt(&seq);
    r.ok = iseq && seq && !r.billNo.isEmpty();
    return r;
}

// Whether the row the entry cancels carries the cancel mark now; false
// with *ok set when it does not, *ok clear when the store cannot tell.
bool rowCancelled(Db& db, const JournalEntry& e, bool* ok) {
    *ok = false;
    const RefParts r = partsOf(e.ref);
    if (!r.ok) return false;
    // The kind picks the table, so the same ref text can name a row in either one.
    const QString table =
        e.kind == kCardCancelKind ? QStringLiteral("W_VAN") : QStringLiteral("W_CASHR");
    const QVariant n = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM ") + table + SiteWhere +
            QStringLiteral(" AND BILLNO = :BILLNO AND ISEQ = :ISEQ AND SEQ = :SEQ AND CANGB = '1'"),
        {{QStringLiteral("BILLNO"), r.billNo},
         {QStringLiteral("ISEQ"), r.iseq},
         {QStringLiteral("SEQ"), r.seq}},
        ok);
    return n.toInt() > 0;
}

// The terminal that recorded the cancel of the entry's row: the POSNO of
// its copy under a cancellation's bill; empty when the store shows none.
QString recordedAt(Db& db, const JournalEntry& e) {
    const RefParts r = partsOf(e.ref);
    const QString copies = e.kind == kCardCancelKind ? QStringLiteral("SELECT POSNO FROM W_VAN")
                                                     : QStringLiteral("SELECT POSNO FROM W_CASHR");
    // Cash copies are narrowed further by APPRGB; card copies need no such filter.
    const QString cashOnly =
        e.kind == kCardCancelKind ? QString() : QStringLiteral(" AND APPRGB = '02'");
    bool ok = false;
    const QVariant at = db.scalar(
        copies + SiteWhere +
            QStringLiteral(" AND OBILLNO = :BILLNO AND OISEQ = :ISEQ AND OSEQ = :SEQ") + cashOnly,
        {{QStringLiteral("BILLNO"), r.billNo},
         {QStringLiteral("ISEQ"), r.iseq},
         {QStringLiteral("SEQ"), r.seq}},
        &ok);
    // A failed query and a missing copy both come back empty, so the caller cannot name the
    // terminal in either case.
    return ok ? at.toString().trimmed() : QString();
}

}  // namespace

// Refs are compared as whole strings and outlive a restart in the journal, so a change of format
// would orphan the entries already written and must be matched in partsOf.
QString CancelRef(const QString& billNo, int iseq, int seq) {
    return billNo + QLatin1Char('/') + QString::number(iseq) + QLatin1Char('/') +
           QString::number(seq);
}

bool IsCancelEntry(const JournalEntry& e) {
    return e.kind == kCardCancelKind || e.kind == kCashCancelKind;
}

bool PendingCancel(ApprovalJournal& journal, const QString& kind, const QString& ref,
                   JournalEntry* e) {
    // An empty ref names no row and would otherwise match an entry that carries none.
    if (ref.isEmpty()) return false;
    // The oldest match wins. An unreadable journal yields no entries, so false can also mean that;
    // the journal's unreadable() tells the two apart.
    for (const JournalEntry& p : journal.pending()) {
        if (p.kind != kind || p.ref != ref) continue;
        *e = p;
        return true;
    }
    return false;
}

bool JournalCardCancelSent(const CancelState& d, JournalEntry* e) {
    e->kind = kCardCancelKind;
    e->trdType = QStringLiteral("VAN") + QString::number(VanGB);
    e->amount = RoundHalfEven(MoneyToFloat(d.CancelAmount));
    e->card = d.CancelTrack;
    e->billNo = partsOf(d.journalRef).billNo;
    e->saleDate = SaleDate;
    e->posNo = PosNo;
    e->ref = d.journalRef;
    ApprovalJournal& j = ApprovalJournal::instance();
    // sent() fills in e->id, which the caller needs for JournalCardCancelDone.
    if (j.sent(*e)) return true;
    WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
    ShowMsgBox(QStringLiteral("승인기록 파일을 쓸 수 없어 취소요청을 하지 않았습니다.") +
                   QLatin1Char('\r') + j.lastError(),
               kMsgNotice);
    return false;
}

void JournalCardCancelDone(const JournalEntry& e, bool cancelled, const QString& unknownWhy) {
    ApprovalJournal& j = ApprovalJournal::instance();
    // Should the line not be written, the entry stays as sent and the retry
    // asks the cashier rather than sending again.
    bool ok = true;
    // A cancel that went through is marked approved, not settled, which keeps it pending;
    // unknownWhy is ignored here.
    if (cancelled)
        ok = j.approved(e.id, {});
    else if (unknownWhy.isEmpty())
        ok = j.settled(e.id, QStringLiteral("not cancelled"));
    else
        ok = j.unknown(e.id, unknownWhy);
    if (!ok) WriteErrLog(QStringLiteral("승인기록 파일 오류: ") + j.lastError());
    // The cashier is told of an unknown outcome even when its journal line could not be written.
    if (cancelled || unknownWhy.isEmpty()) return;
    WriteErrLog(unknownWhy + QLatin1Char(' ') + e.id + QLatin1Char(' ') + e.ref);
    ShowMsgBox(UnknownOutcomeText(e, unknownWhy), kMsgNotice);
}

QString CancelMayBeDoneText(const JournalEntry& e) {
    return kCancelUnanswered + QStringLiteral(" 취소되었을 수 있습니다.") + QLatin1Char('\r') +
           JournalEntryText(e);
}

void RecoverCancelEntry(ApprovalJournal& journal, Db& db, const JournalEntry& e,
                        const std::function<void(const QString&)>& notice) {
    // ok is not looked at afterwards: a store that cannot answer counts as no recorded cancel, so
    // the entry is reported and kept.
    bool ok = false;
    if (rowCancelled(db, e, &ok)) {
        const QString at = recordedAt(db, e);
        if (at == PosNo.trimmed()) {
            WriteErrLog(QStringLiteral("취소기록 확인: ") + e.ref);
            journal.settled(e.id, QStringLiteral("recorded"));
            return;
        }
        // Another terminal (one that took the claim over) recorded the
        // cancel; this one's may have reached the VAN as well.
        const QString where = at.isEmpty() ? QStringLiteral("다른 단말기")
                                           : QStringLiteral("다른 단말기(") + at + QLatin1Char(')');
        const QString head = e.state == JournalState::Approved
                                 ? QStringLiteral("이 단말기에서 보낸 취소를 VAN이 처리하였습니다.")
                                 : kCancelUnanswered + QStringLiteral(" 취소되었을 수 있습니다.");
        WriteErrLog(QStringLiteral("취소기록 다른 단말기: ") + e.ref + QLatin1Char(' ') + at);
        // The notice comes before the settling, so a crash between them repeats the warning at the
        // next start instead of losing it.
        notice(head + QLatin1Char('\r') + where +
               QStringLiteral(
                   "에서 이 매출을 취소로 기록하였습니다. 취소가 두 번 되었을 수 있으니 VAN "
                   "취소내역을 확인하십시요.") +
               QLatin1Char('\r') + QStringLiteral("매출 ") + e.billNo + QLatin1Char('\r') +
               JournalEntryText(e));
        journal.settled(e.id, QStringLiteral("recorded at ") +
                                  (at.isEmpty() ? QStringLiteral("?") : at) +
                                  QStringLiteral(", reported"));
        return;
    }
    // Approved means the host confirmed the cancel; Sent and Unknown get the wording that it may
    // have happened. Nothing is settled on this path, so PendingCancel still finds the entry.
    const QString what = e.state == JournalState::Approved
                             ? QStringLiteral("VAN에서 취소되었으나 매출취소가 끝나지 않았습니다.")
                             : kCancelUnanswered + QStringLiteral(" 취소되었을 수 있습니다.");
    notice(what + QLatin1Char('\r') + QStringLiteral("매출조회에서 매출 ") + e.billNo +
           QStringLiteral(" 을(를) 다시 취소하십시요.") + QLatin1Char('\r') + JournalEntryText(e));
}

}  // namespace payments
