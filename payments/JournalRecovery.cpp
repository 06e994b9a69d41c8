#include "payments/JournalRecovery.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "payments/CancelJournal.h"
#include "payments/VanRecord.h"
#include "sale/VanRow.h"

namespace payments {
namespace {

// Writes the journal's W_VAN row; false leaves the entry for the next start.
bool restoreVanRow(Db& db, const JournalEntry& e) {
    QVariantMap row = e.record;
    bool ok = false;
    if (sale::VanRowStored(db, row, &ok)) return true;
    if (!ok) return false;
    const int seq = sale::NextVanRowSeq(db, row);
    if (seq == 0) return false;
    row.insert(QStringLiteral("SEQ"), seq);
    return InsertVanRow(db, row) == 1;
}

// Writes the journal's W_CASHR row of an issued receipt; false leaves the
// entry for the next start.
bool restoreCashRow(Db& db, const JournalEntry& e) {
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
    if (!ok) return false;
    if (found.toInt() > 0) return true;
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(SEQ) FROM W_CASHR WHERE COMPNO = :C "
                                                "AND GMZNO = :G AND POSNO = :P AND BILLNO = :B"),
                                 {{QStringLiteral("C"), v("COMPNO")},
                                  {QStringLiteral("G"), v("GMZNO")},
                                  {QStringLiteral("P"), v("POSNO")},
                                  {QStringLiteral("B"), v("BILLNO")}},
                                 &ok);
    if (!ok) return false;
    DbRow row;
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        row.append(
            {it.key(), it.key() == QStringLiteral("SEQ") ? QVariant(n.toInt() + 1) : it.value()});
    return InsertApprovalRow(db, QStringLiteral("W_CASHR"), row) == 1;
}

// Whether the journal holds the whole W_CASHR row of an issued receipt.
bool hasCashRow(const JournalEntry& e) {
    return e.record.contains(QStringLiteral("BILLNO")) &&
           e.record.value(QStringLiteral("APPRGB")).toString() == QStringLiteral("01");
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
    int written = 0;
    for (const JournalEntry& e : open) {
        if (IsCancelEntry(e)) {
            RecoverCancelEntry(journal, db, e, notice);
            continue;
        }
        const bool card = e.kind == QStringLiteral("card");
        if (e.state == JournalState::Approved && (card || hasCashRow(e))) {
            if (!(card ? restoreVanRow(db, e) : restoreCashRow(db, e))) {
                WriteErrLog(QStringLiteral("승인기록 복구 실패: ") + e.id + QLatin1Char(' ') +
                            MaskCardNumbersInText(db.lastError()));
                continue;
            }
            ++written;
            WriteErrLog(QStringLiteral("승인기록 복구: ") + e.id + QStringLiteral(" 승인번호:") +
                        e.record.value(card ? QStringLiteral("PASSNO") : QStringLiteral("APPRNO"))
                            .toString());
            journal.settled(e.id, card ? QStringLiteral("W_VAN") : QStringLiteral("W_CASHR"));
            continue;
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
    if (!journal.prune()) WriteErrLog(QStringLiteral("승인기록 정리 실패: ") + journal.lastError());
    return written;
}

}  // namespace payments
