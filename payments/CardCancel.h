#pragma once
// The card-cancel dialog and the card-search dialog without their widgets:
// the read of the swiped card and the cancel at the VAN.
#include <QString>
#include <functional>

#include "payments/CardState.h"

namespace payments {

enum class CancelReadResult { Refused, ShowCancelButton, CloseOk };

// TfmCardRead.FormKeyDown with Enter.
CancelReadResult CancelCardRead(CancelState& d);
// TfmCardRead2.FormKeyDown with Enter: any text, cut to 37.
void SearchCardRead(CancelState& d);

// CancelApproval: 1 when the VAN cancelled, -1 otherwise.
int CancelApproval(CancelState& d);

// The cancel step of a VAN; true when cancelled.
using CancelRoute = std::function<bool(CancelState&)>;
CancelRoute CancelRouteFor(int vanGB);
void setCancelRoute(int vanGB, CancelRoute route);

}  // namespace payments
