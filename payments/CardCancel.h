#pragma once
// The card-cancel dialog and the card-search dialog without their widgets:
// the read of the swiped card and the cancel at the VAN.
#include <QString>
#include <functional>

#include "payments/CardState.h"

namespace payments {

enum class CancelReadResult { Refused, ShowCancelButton, CloseOk };

// An approval keeps its card number masked: the card is read again, and
// only that card may cancel it.
inline const QString kMaskedCardAsk =
    QStringLiteral("저장된 카드번호가 가려져 있습니다. 카드를 다시 읽혀주십시요.");
inline const QString kOtherCard =
    QStringLiteral("승인받은 카드가 아닙니다. 승인받은 카드를 읽혀주십시요.");
// Whether the approval's stored number is masked (CancelTrack as the opener
// set it); such a cancel needs a card read.
bool CancelNeedsCardRead(const CancelState& d);
// The prompt of the dialog when it opens.
void CancelDialogOpened(CancelState& d);

// TfmCardRead.FormKeyDown with Enter.
CancelReadResult CancelCardRead(CancelState& d);
// TfmCardRead2.FormKeyDown with Enter: any text, cut to 37.
void SearchCardRead(CancelState& d);

// CancelApproval: 1 when the VAN cancelled, -1 otherwise.
int CancelApproval(CancelState& d);

// The cancel step of a VAN; true when cancelled. What became of a false is
// decided by CancelApproval alone, from what the step said of its exchange:
// a step that said nothing sent nothing (a missing library or function, the
// pad cancelled), and the cancel may be sent again. From CancelSending on, a
// false is a cancel that may have been made (a time-out, a broken exchange,
// an empty or damaged reply) unless the step marks the host's readable
// refusal with CancelNotMade; so a step that forgets a mark after sending
// keeps the cancel open. The step gives no notice for a cancel that may have
// been made: the dialog tells the cashier it may have been, and no cancel of
// that approval is sent before the VAN's record was checked.
using CancelRoute = std::function<bool(CancelState&)>;
// The request went out: the step calls this as soon as its library was
// called with it (nothing can stop it then).
void CancelSending(CancelState& d);
// The library's answer says the cancel was not made: the host's readable
// refusal (the step shows its message), or a failure the library reports
// before anything left. Returns false.
bool CancelNotMade(CancelState& d);
// A cancel that may have been made, with why for the cashier (the
// communication failure when empty). Returns false.
bool CancelOutcomeUnknown(CancelState& d, const QString& why);
// The why of a reply whose result the step cannot read.
inline const QString kCancelReplyUnreadable = QStringLiteral("취소응답을 읽지 못하였습니다.");
CancelRoute CancelRouteFor(int vanGB);
void setCancelRoute(int vanGB, CancelRoute route);

}  // namespace payments
