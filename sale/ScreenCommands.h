#pragma once
// The small commands of the sale screen: the cash drawer, the repeat sale
// and the guard of the sale history.
#include <QString>
#include <functional>
#include <optional>

#include "sale/Bill.h"
#include "sale/LineCommands.h"
#include "sale/SaleHost.h"

namespace sale {

inline const QString kEnterPassword = QStringLiteral("패스워드를 입력하십시요.");
inline const QString kWrongPassword = QStringLiteral("입력하신 패스워드가 다릅니다.");
inline const QString kFinishBillFirst = QStringLiteral("입력중 자료를 먼저 완료하십시요.");
// An approved payment is never dropped from a bill to sell it again.
inline const QString kRepeatRefused =
    QStringLiteral("카드승인, 현금영수증, 상품권이 있는 영수증은 반복판매할 수 없습니다.");

// The keypad dialog: the typed text, or nothing when it was not closed with OK.
using AskNumber = std::function<std::optional<QString>(bool masked)>;

// SpeedButton23Click: the right "40010", then the login password when
// useCashDrawPwd is on; kick sends the drawer kick.
void OpenDrawer(SaleHost& host, bool useCashDrawPwd, const QString& loginPwd, const AskNumber& ask,
                const std::function<void()>& kick);

// The bill carries a card approval, a cash receipt or a gift certificate.
bool HoldsApprovedPayments(const Bill& bill);

// SpeedButton24Click step 1: rows on the bill or a payment taken.
bool SaleHistoryBlocked(const Bill& bill);

// SpeedButton4Click steps 1-3: the number of cash saves to run, or nothing
// when the command stops (server, nothing due, right, approvals on the bill,
// keypad cancelled, not a whole number).
std::optional<int> AskRepeatCount(const Bill& bill, SaleHost& host, const AskNumber& ask);

// Steps 4-5: the payment rows go, the cash takes what is due and the number
// line is cleared. True when nothing is left to pay back (lSendAmt 0), so
// the saves may run.
bool PrepareRepeatSale(Bill& bill, const BillSettings& s);

}  // namespace sale
