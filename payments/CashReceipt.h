#pragma once
// The cash-receipt dialog without its widgets: the issue and cancel
// presses, the supply/VAT split, the dispatch on CashVanGB, and the record
// writer for W_CASHR with the dialog's result list.
#include <QString>
#include <cstdint>
#include <functional>

#include "payments/CardState.h"

namespace payments {

inline const QString kSelfIssueNo = QStringLiteral("0100001234");
// A receipt's card number is kept masked: the cancel asks for the number
// again and sends only one that agrees with it.
inline const QString kMaskedNumberAsk = QStringLiteral(
    "저장된 인식번호가 가려져 있습니다. 카드를 읽히시거나 인식번호를 다시 입력하십시요.");
inline const QString kOtherNumber =
    QStringLiteral("발행한 현금영수증의 인식번호가 아닙니다. 다시 입력하십시요.");

// SpeedButton1Click: selfIssue for SpeedButton5.
void CashIssue(CashState& d, bool selfIssue);
// SpeedButton7Click.
void CashCancel(CashState& d);
void SplitSupplyAndVat(CashState& d);
// Edit1KeyDown with Enter: sentinel drop, cut at '=', card kind.
void CleanCustomerNumber(CashState& d);
// FormShow and LV2Click.
void CashFormShow(CashState& d);
void CashRowSelected(CashState& d);

// RecordCashReceiptResult: stores the issue or the cancel (with the mark of
// the cancelled row, in one transaction), adds or replaces the receipt in
// the dialog's list, sets mrOk and answers the SEQ.
int RecordCashReceiptResult(CashState& d, const QString& SendComp, const QString& ApprNo,
                            const QString& SendDate, const QString& SendTime, const QString& Msg1,
                            const QString& Msg2, const QString& Msg3, const QString& Msg4,
                            const QString& Kind);
void LoadIssuedCashReceipts(CashState& d);
// The customer number of Edit1 as the receipt tables keep it: a card read
// masked as StoredCardNo masks it, any other number as StoredCustomerNo
// keeps it (a card number masked, a phone, business or resident number
// whole, as its cancel sends it again).
QString KeptCustomerNumber(const CashState& d);
// The sub-item texts of a receipt's LV2 row (the caption is its SEQ).
QStringList CashReceiptListTexts(const sale::CashReceipt& r);

// The cash-receipt step of a VAN: step(dialog, kind).
using CashRoute = std::function<void(CashState&, const QString&)>;
CashRoute CashRouteFor(int cashVanGB);
void setCashRoute(int cashVanGB, CashRoute route);

}  // namespace payments
