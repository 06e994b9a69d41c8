#pragma once
// The line commands of the bill list: delete, unit price, quantity,
// selection, the whole-bill return and the paid-up check.
#include "sale/Bill.h"

namespace sale {

struct CommandResult {
    enum Kind {
        Nothing,  // nothing changed
        Message,  // text goes to lMsg
        Notice,   // text is a style 2 notice
        Changed,  // the bill changed; totals recomputed
        NewBill,  // the last item went: start a new bill
        Save      // allocate and save with saleKind
    };
    Kind kind = Nothing;
    QString text;
    QString saleKind;
};

inline const QString kNoRight = QStringLiteral("권한이 없습니다.");
inline const QString kSelectItem = QStringLiteral("상품을 선택하십시요.");
inline const QString kReturnRefused =
    QStringLiteral("결제승인정보가 있으면 반품이 처리되지않습니다.");

// SpeedButton7Click.
CommandResult deleteLine(Bill& bill, const BillSettings& s);
// SpeedButton10Click: lCalc as the unit price of the selected row.
// mayReturn: the return right "40011" (needed for a negative price).
CommandResult setUnitPrice(Bill& bill, const BillSettings& s, bool mayReturn);
// SpeedButton11Click.
CommandResult setQuantity(Bill& bill, const BillSettings& s, bool mayReturn);
// SpeedButton5Click / SpeedButton6Click.
void selectUp(Bill& bill);
void selectDown(Bill& bill);
// CheckPaidUp("판매") after an item was added or its price changed.
CommandResult checkPaidUp(const Bill& bill);
// The bill took a card approval, a cash receipt, a gift certificate or
// points: a return of the whole bill would drop them from its tenders.
bool HoldsTenders(const Bill& bill);
// SpeedButton8Click: fromCardButton is the card command after a card return.
// The caller has run the server check and the right check. Refused, from
// either button, while the bill holds tenders (HoldsTenders).
CommandResult returnWholeBill(Bill& bill, const BillSettings& s, bool fromCardButton);

// Sets price and quantity of an item row, with the VAT of a taxable line.
// False when the line amount is beyond what the screen holds.
bool setLineFigures(BillLine& row, std::int64_t price, std::int64_t qty);

}  // namespace sale
