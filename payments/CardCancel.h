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

// The cancel step of a VAN; true when cancelled. A false after a refusal
// of the host or a failure before anything was sent lets the cancel be sent
// again; one whose request may have reached the host is returned through
// CancelOutcomeUnknown.
using CancelRoute = std::function<bool(CancelState&)>;
// The failure of a cancel that may have been made: sent, but no answer came
// (a time-out, a dropped connection) or none could be read. The route gives
// no notice of its own; the dialog tells the cashier it may have been made,
// and no cancel of that approval is sent before the VAN's record was checked.
bool CancelOutcomeUnknown(CancelState& d, const QString& why);
CancelRoute CancelRouteFor(int vanGB);
void setCancelRoute(int vanGB, CancelRoute route);

}  // namespace payments
