#pragma once
// The start-up pass over the approval journal: approvals whose W_VAN row
// (or issued cash receipts whose W_CASHR row) never made it are written now
// (the restore then offers them to the bill they belong to), requests whose
// row the store has after all are settled, and requests whose outcome was
// never known are shown to the cashier once so they can be checked with the
// card company.
#include <QString>
#include <functional>

#include "core/db/Db.h"
#include "payments/ApprovalJournal.h"

namespace payments {

// "2026-12-17 10:15:00" of a stamp "20261217101500"; a shorter stamp as it is.
QString JournalStampText(const QString& stamp);
// "금액: 15,000원  일시: 2026-12-17 10:15:00  카드: 94101234****9012".
QString JournalEntryText(const JournalEntry& e);

// The notice of a request that may have been charged.
QString UnknownOutcomeText(const JournalEntry& e, const QString& why);
// An outcome no one can read (approved or not): logged, kept in the journal
// under id as unknown, shown to the cashier with e's amount, time and card,
// then settled as reported (a cancel stays unknown until the sale history
// settles it). An empty id logs and shows only.
void ReportUnknownOutcome(const QString& id, const JournalEntry& e, const QString& why);

// What the start tells the cashier of a journal it cannot read (followed by
// where and why).
inline const QString kJournalUnreadable = QStringLiteral(
    "승인기록 파일을 읽을 수 없습니다.\r읽을 수 있을 때까지 승인요청을 하지 않습니다.");

// What the start tells the cashier of approvals it could not write to the
// store (followed by each one and why).
inline const QString kJournalUnwritten = QStringLiteral(
    "승인기록 파일의 승인자료를 매장 데이터베이스에 저장하지 못하였습니다.\r저장할 수 있을 "
    "때까지 승인기록 파일에 보관합니다.");

// Settles what can be settled and prunes the journal; notice shows a text
// to the cashier. A journal that cannot be read whole is left untouched and
// the cashier told; an approval the store does not take stays, and the
// cashier is told which and why. A request left "sent" whose approval row
// the store has (its own, never another approval's) is settled without a
// word. Returns the number of W_VAN and W_CASHR rows written.
int RecoverApprovalJournal(ApprovalJournal& journal, Db& db,
                           const std::function<void(const QString&)>& notice);

}  // namespace payments
