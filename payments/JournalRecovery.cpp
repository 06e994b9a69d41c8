#include "payments/JournalRecovery.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/session/Globals.h"
#include "payments/CancelJournal.h"
#include "payments/VanRecord.h"
#include "sale/VanRow.h"

namespace payments {
namespace {

// What the start did with an approval's row.
enum class Restore { Failed, Written, Stored };

// Writes the journal's W_VAN row unless the store has it (a save or a crash
// after its insert); Failed leaves the entry for the next start.
Restore restoreVanRow(Db& db, const JournalEntry& e) {
    QVariantMap row = e.record;
    bool ok = false;
    if (sale::VanRowStored(db, row, &ok)) return Restore::Stored;
    if (!ok) return Restore::Failed;
    const int seq = sale::NextVanRowSeq(db, row);
    if (seq == 0) return Restore::Failed;
    row.insert(QStringLiteral("SEQ"), seq);
    return InsertVanRow(db, row) == 1 ? Restore::Written : Restore::Failed;
}

// Writes the journal's W_CASHR row of an issued receipt unless the store has
// it; Failed leaves the entry for the next start.
Restore restoreCashRow(Db& db, const JournalEntry& e) {
    const QVariantMap& r = e.record;
    const auto v = [&](const char* c) { return r.value(QString::fromLatin1(c)); };
    bool ok = false;
    const QVariant found = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM W_CASHR WHERE COMPNO = :C AND GMZNO = :G AND POSNO = "
                       ":P AND BILLNO = :B AND APPRNO = :A AND SENDDT = :D AND SENDTM = :T AND "
                       "APPRGB = '01'"),
        {{QStringLiteral("C"), v("COMPNO")},
         {QStringLiteral("G"), v("GMZNO")},
         {QStringLiteral("P"), v("POSNO")},
         {QStringLiteral("B"), v("BILLNO")},
         {QStringLiteral("A"), v("APPRNO")},
         {QStringLiteral("D"), v("SENDDT")},
         {QStringLiteral("T"), v("SENDTM")}},
        &ok);
    if (!ok) return Restore::Failed;
    if (found.toInt() > 0) return Restore::Stored;
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(SEQ) FROM W_CASHR WHERE COMPNO = :C "
                                                "AND GMZNO = :G AND POSNO = :P AND BILLNO = :B"),
                                 {{QStringLiteral("C"), v("COMPNO")},
                                  {QStringLiteral("G"), v("GMZNO")},
                                  {QStringLiteral("P"), v("POSNO")},
                                  {QStringLiteral("B"), v("BILLNO")}},
                                 &ok);
    if (!ok) return Restore::Failed;
    DbRow row;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        row.append(
            {it.key(), it.key() == QStringLiteral("SEQ") ? QVariant(n.toInt() + 1) : it.value()});
    return InsertApprovalRow(db, QStringLiteral("W_CASHR"), row) == 1 ? Restore::Written
                                                                      : Restore::Failed;
}

// Whether the journal holds the whole W_CASHR row of an issued receipt.
bool hasCashRow(const JournalEntry& e) {
    return e.record.contains(QStringLiteral("BILLNO")) &&
           e.record.value(QStringLiteral("APPRGB")).toString() == QStringLiteral("01");
}

// The W_VAN rows the journal's approvals own, so that an entry left "sent"
// (its "approved" line lost, the row written by the dialog or the bill's
// save) takes a row of its bill, card and amount only when no other approval
// may own it: rows named by an approval number are another's, and each
// recorded approval that names none may own any unnamed row of its bill and
// card.
class RowClaims {
public:
    RowClaims(const ApprovalJournal& journal, const QList<JournalEntry>& open) {
        for (const JournalEntry& e : journal.recorded()) claim(e);
        for (const JournalEntry& e : open)
            if (e.state == JournalState::Approved && e.kind == QStringLiteral("card")) claim(e);
    }

    // The approval number of e's row; empty when it may have none. ok is
    // false when the store could not be read.
    QString rowOf(Db& db, const JournalEntry& e, bool* ok) {
        *ok = true;
        if (e.billNo.isEmpty() || e.card.isEmpty()) return {};
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT PASSNO FROM W_VAN WHERE COMPNO = :C AND GMZNO = :G AND POSNO = "
                           ":P AND BILLNO = :B AND MJDT = :M AND TRS = 'CB' AND TRKDATA = :K AND "
                           "TOTAMOUNT = :A ORDER BY SEQ"),
            {{QStringLiteral("C"), CompCode},
             {QStringLiteral("G"), gmzno},
             {QStringLiteral("P"), e.posNo},
             {QStringLiteral("B"), e.billNo},
             {QStringLiteral("M"), e.saleDate},
             {QStringLiteral("K"), e.card},
             {QStringLiteral("A"), qint64(e.amount)}},
            ok);
        if (!*ok) return {};
        const QString group = groupOf(e);
        QStringList free;
        while (q.next()) {
            const QString no = q.value(0).toString().trimmed();
            if (!m_named.contains(group + no)) free.append(no);
        }
        if (free.size() <= m_unnamed.value(group)) return {};
        m_named.insert(group + free.last());
        return free.last();
    }

private:
    static QString groupOf(const JournalEntry& e) {
        return e.posNo + QLatin1Char('|') + e.saleDate + QLatin1Char('|') + e.billNo +
               QLatin1Char('|') + e.card + QLatin1Char('|');
    }
    void claim(const JournalEntry& e) {
        const QString no = e.record.value(QStringLiteral("PASSNO")).toString().trimmed();
        if (no.isEmpty())
            ++m_unnamed[groupOf(e)];
        else
            m_named.insert(groupOf(e) + no);
    }

    QSet<QString> m_named;  // group and approval number
    QHash<QString, int> m_unnamed;
};

// "승인번호: 87654321  " and the entry's amount, time and card.
QString approvalLine(const JournalEntry& e, const QString& approvalNo) {
    return (approvalNo.isEmpty()
                ? QString()
                : QStringLiteral("승인번호: ") + approvalNo + QStringLiteral("  ")) +
           JournalEntryText(e);
}

}  // namespace

QString JournalStampText(const QString& s) {
    if (s.size() < 14) return s;
    return s.left(4) + QLatin1Char('-') + s.mid(4, 2) + QLatin1Char('-') + s.mid(6, 2) +
           QLatin1Char(' ') + s.mid(8, 2) + QLatin1Char(':') + s.mid(10, 2) + QLatin1Char(':') +
           s.mid(12, 2);
}

QString JournalEntryText(const JournalEntry& e) {
    return QStringLiteral("금액: ") + formatMoney(e.amount) + QStringLiteral("원  일시: ") +
           JournalStampText(e.sentAt) + QStringLiteral("  카드: ") + e.card;
}

QString UnknownOutcomeText(const JournalEntry& e, const QString& why) {
    if (IsCancelEntry(e))
        return why + QLatin1Char('\r') +
               QStringLiteral(
                   "취소되었을 수 있습니다. VAN 취소내역을 확인한 후 매출조회에서 "
                   "다시 취소하십시요.") +
               QLatin1Char('\r') + JournalEntryText(e);
    return why + QLatin1Char('\r') +
           QStringLiteral(
               "승인되었을 수 있습니다. 카드사에 승인여부를 확인한 후 다시 "
               "거래하십시요.") +
           QLatin1Char('\r') + JournalEntryText(e);
}

void ReportUnknownOutcome(const QString& id, const JournalEntry& e, const QString& why) {
    ApprovalJournal& j = ApprovalJournal::instance();
    WriteErrLog(why + QLatin1Char(' ') + id);
    if (!id.isEmpty()) j.unknown(id, why);
    ShowMsgBox(UnknownOutcomeText(e, why), kMsgNotice);
    if (!id.isEmpty() && !IsCancelEntry(e)) j.settled(id, QStringLiteral("reported"));
}

int RecoverApprovalJournal(ApprovalJournal& journal, Db& db,
                           const std::function<void(const QString&)>& notice) {
    bool whole = false;
    const QList<JournalEntry> open = journal.pending(&whole);
    if (!whole) {
        // Whatever it holds stays as it is, to be written once it reads.
        WriteErrLog(QStringLiteral("승인기록 파일 읽기 실패: ") + journal.lastError());
        notice(kJournalUnreadable + QLatin1Char('\r') + journal.lastError());
        return 0;
    }
    RowClaims claims(journal, open);
    QStringList unwritten;  // for the cashier: what stays for a later start, and why
    QString why;
    const auto stays = [&](const JournalEntry& e, const QString& approvalNo) {
        why = MaskCardNumbersInText(db.lastError());
        WriteErrLog(QStringLiteral("승인기록 복구 실패: ") + e.id + QLatin1Char(' ') + why);
        unwritten << approvalLine(e, approvalNo);
    };
    int written = 0;
    for (const JournalEntry& e : open) {
        if (IsCancelEntry(e)) {
            RecoverCancelEntry(journal, db, e, notice);
            continue;
        }
        const bool card = e.kind == QStringLiteral("card");
        if (e.state == JournalState::Approved && (card || hasCashRow(e))) {
            const QString no =
                e.record.value(card ? QStringLiteral("PASSNO") : QStringLiteral("APPRNO"))
                    .toString()
                    .trimmed();
            const Restore r = card ? restoreVanRow(db, e) : restoreCashRow(db, e);
            if (r == Restore::Failed) {
                stays(e, no);
                continue;
            }
            if (r == Restore::Written) {
                ++written;
                WriteErrLog(QStringLiteral("승인기록 복구: ") + e.id +
                            QStringLiteral(" 승인번호:") + no);
            }
            journal.settled(e.id, card ? kRecordedInVan : QStringLiteral("W_CASHR"),
                            card ? no : QString());
            continue;
        }
        if (card && e.state == JournalState::Sent) {
            // Its "approved" line was lost, yet the row may have been written
            // (by the dialog, or by the bill's save): then nothing is left to
            // tell.
            bool ok = false;
            const QString no = claims.rowOf(db, e, &ok);
            if (!ok) {
                stays(e, QString());
                continue;
            }
            if (!no.isEmpty()) {
                WriteErrLog(QStringLiteral("승인기록 확인: ") + e.id +
                            QStringLiteral(" 승인번호:") + no);
                journal.settled(e.id, kRecordedInVan, no);
                continue;
            }
        }
        if (e.state == JournalState::Approved) {
            // An approved cash receipt never listed (or a cancel): nothing to write.
            notice(QStringLiteral("현금영수증 승인자료를 저장하지 못하였습니다.") +
                   QLatin1Char('\r') + QStringLiteral("승인번호: ") +
                   e.record.value(QStringLiteral("APPRNO")).toString() + QLatin1Char('\r') +
                   JournalEntryText(e));
        } else {
            notice(UnknownOutcomeText(
                e, e.note.isEmpty() ? QStringLiteral("승인결과를 받지 못한 거래가 있습니다.")
                                    : e.note));
        }
        journal.settled(e.id, QStringLiteral("reported"));
    }
    if (!unwritten.isEmpty())
        notice(kJournalUnwritten + QLatin1Char('\r') + unwritten.join(QLatin1Char('\r')) +
               QLatin1Char('\r') + why);
    if (!journal.prune()) WriteErrLog(QStringLiteral("승인기록 정리 실패: ") + journal.lastError());
    return written;
}

}  // namespace payments
