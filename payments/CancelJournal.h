#pragma once
// Cancels in the approval journal. A card or cash-receipt cancel is made
// durable before it is sent and its answer after, as an approval is; unlike
// an approval it stays in the journal until the sale history has recorded
// it, so a retry after a crash first settles what the host did instead of
// sending a second cancel for the same approval.
#include <QString>
#include <functional>

#include "core/db/Db.h"
#include "payments/ApprovalJournal.h"
#include "payments/CardState.h"

namespace payments {

inline const QString kCardCancelKind = QStringLiteral("card-cancel");
inline const QString kCashCancelKind = QStringLiteral("cash-cancel");

// The journal's name of the row a cancel undoes (a W_VAN approval or a
// W_CASHR receipt of the store).
QString CancelRef(const QString& billNo, int iseq, int seq);
bool IsCancelEntry(const JournalEntry& e);

// The unsettled cancel of kind for the row ref; false when there is none.
bool PendingCancel(ApprovalJournal& journal, const QString& kind, const QString& ref,
                   JournalEntry* e);

// The card cancel of CancelApproval: durable before the route may send
// (false, with the notice given: nothing may be sent), its answer after. A
// cancel the host made stays until the sale history recorded it; one whose
// answer is unknown (unknownWhy set) stays as unknown, and the cashier is
// told it may have been made; a refused one, or one never sent, is settled.
bool JournalCardCancelSent(const CancelState& d, JournalEntry* e);
void JournalCardCancelDone(const JournalEntry& e, bool cancelled, const QString& unknownWhy);

// A cancel whose answer never came, for the cashier: it may have been made.
inline const QString kCancelUnanswered = QStringLiteral("취소요청의 결과를 받지 못하였습니다.");
QString CancelMayBeDoneText(const JournalEntry& e);

// The start-up pass over one cancel entry: a cancel this terminal has
// recorded since is settled; one another terminal recorded (after taking
// the claim over) is told to the cashier, with what identifies it and that
// the VAN's record is to be checked, and then settled; any other is told
// and kept for the sale history's retry.
void RecoverCancelEntry(ApprovalJournal& journal, Db& db, const JournalEntry& e,
                        const std::function<void(const QString&)>& notice);

}  // namespace payments
