#pragma once
// The approval journal as the routes of this folder use it: the request is
// made durable before it is sent, an approval before any notice, and a
// failed exchange is kept until the cashier was told.
#include <QString>
#include <QVariantMap>
#include <cstdint>

#include "payments/ApprovalJournal.h"
#include "payments/CardState.h"
#include "payments/VanRecord.h"

namespace payments::routes {

// An approved reply whose approval number cannot be read: nothing can be
// recorded or cancelled from it (told with ReportUnknownOutcome).
inline const QString kUnreadableNumber =
    QStringLiteral("승인응답이 손상되어 승인번호를 읽지 못하였습니다.");

// Appends the sending of a card (or cash-receipt) request; false, with the
// notice given, when the journal cannot take it: nothing may be sent then.
// A card request the dispatch already wrote (d.journalSentId) keeps that
// entry.
bool JournalCardSent(const CardState& d, const QString& trdType, const QString& track,
                     std::int64_t amount, JournalEntry* e);
// A cash request sent while d.journalRef names a receipt is its cancel.
bool JournalCashSent(const CashState& d, const QString& trdType, JournalEntry* e);
// The dispatch's side of every card route: the request is made durable
// before the route may call its library (false: nothing may be sent), and
// once the route returned an entry still without an outcome is settled,
// since the route has given its notice. An approval the route left
// unrecorded stays for the start-up recovery.
bool JournalDispatchSent(CardState& d, const QString& track, std::int64_t amount);
void JournalDispatchDone(CardState& d);
// The host approved: the store row is kept before anything else happens;
// SaveVanRecord settles the entry once W_VAN has it.
void JournalCardApproved(CardState& d, const JournalEntry& e, const VanRecordValues& v);
// An outcome that needs nothing more than the notice the route gives.
void JournalSettled(const JournalEntry& e, const QString& how);
// An exchange whose outcome cannot be known: kept as unknown while the
// notice is up, settled once the cashier saw it (a cancel stays unknown).
void JournalUnknownShown(const JournalEntry& e, const QString& notice);

// What a cash-receipt route read from its library after the request was
// sent. A failed exchange (a time-out, a broken exchange): an issue is
// settled and true lets the route tell the cashier as it does; a cancel may
// have been made, so it stays open as unknown and the cashier is told so
// with why (false).
bool JournalCashFailed(const JournalEntry& e, const QString& why);
// A failure whose result code the library places: before anything left
// (settled as not sent, true) or after (as JournalCashFailed).
bool JournalCashFailed(const JournalEntry& e, const QString& why, int code, bool sent);
// The host refused: readable when the reply holds a refusal in its layout.
// An issue is settled either way; a cancel is settled only on a readable
// refusal, and one whose reply cannot be read is kept as a failed exchange.
// True when the route shows the host's message.
bool JournalCashRefused(const JournalEntry& e, bool readable);
// The cash dispatch's side of a cancel of the receipt ref: one its route
// left without an outcome after sending may have been made; it stays open
// as unknown and the cashier is told so.
void JournalCashCancelDone(const QString& ref);

}  // namespace payments::routes
