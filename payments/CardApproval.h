#pragma once
// The flow of the card approval dialog without its widgets: the card read,
// the approve button, the checks before a route is called, the dispatch on
// VanGB, and the manual approval and simple return.
#include <QString>
#include <cstdint>
#include <functional>

#include "core/session/Globals.h"
#include "payments/CardState.h"

namespace payments {

// The track of the previous card read; lives for the whole run.
inline QString& LastTrack = Session.program.LastTrack;

// Where the focus goes after a card read.
enum class ReadFocus { None, Edit1, Edit2, Edit3, Edit5 };

// Edit1KeyDown with Enter (or a CR in Edit1). edit2Enabled tells whether
// the amount field takes the focus.
ReadFocus CardRead(CardState& d, bool edit2Enabled);

// The "승인" button: the repeat question for a card already listed, then
// the approval. False when the cashier declined the question or no card
// number was read or keyed (the button then stays enabled).
bool ApproveButton(CardState& d);

// Edit5KeyDown with Enter: checks in order, VAT split, route dispatch.
// Without a card number nothing is sent: "카드를 읽혀주십시요."; nor once
// the dialog listed as many approvals as the bill has free records.
void RunApproval(CardState& d);

// The manual approval (isReturn false, TRS "CS", closes with mrOk) and the
// simple return ("카드반품", TRS "DS", closes with mrYes). The return is
// refused while the bill or this dialog holds a charge, and either is
// refused once the bill's free records are listed.
void ManualApproval(CardState& d, bool isReturn);

// A VAN route: route(dialog, 37-character track, months, amount).
using CardRoute = std::function<void(CardState&, const QString&, int, std::int64_t)>;
// The route of a VanGB; empty for a VAN this program has no route for.
CardRoute CardRouteFor(int vanGB, bool unionPay);
// Tests replace a slot (an empty route puts the built-in one back).
void setCardRoute(int vanGB, CardRoute route);

// Whether the receipt-printer port is open (the duplicate check runs only
// then); the data module answers it.
void setBillCommOpenProbe(std::function<bool()> probe);

// VAT of a charged amount: Round(A / 11).
std::int64_t VatOf(std::int64_t amount);

}  // namespace payments
