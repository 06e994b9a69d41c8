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

struct CashState {
    int Tag = 1;  // 1 issue; above 1 cancel (3 from the sale history)
    QString BillNo, CancelBillNo, OrgBillNo;
    int CashSeq = 0, CancelCashSeq = 0, OrgSeq = 0;
    QString OrgApprNo, OrgApprDate, Purpose, RequestText;
    std::int64_t SupplyAmount = 0, VatAmount = 0, ServiceAmount = 0;
    std::int64_t BaseAmount = 0, BaseVat = 0, BaseService = 0;
    double AmountRatio = 0;

    QString Edit1, Edit2, Edit3, Edit4;
    int idKind = 13;       // 10 card, 11 resident, 12 business, 13 phone (speedbutton10..13)
    int purpose = 1;       // 1 RbButton1 income deduction, 2 RbButton2 expense proof
    int cancelReason = 1;  // RbButton5 "1", RbButton4 "2", RbButton3 "3"
    bool panel1 = false, panel2 = false, panel3 = false;
    bool edit1ReadOnly = false, edit2ReadOnly = false;
    QString lMsg = QStringLiteral(
        "카드를 읽히시거나 인식번호를 입력하십시요. 서명패드 사용시 영수증발행을 누르세요");
    QString lRegNo, lReg;
    QList<ListRow> LV2;
    int selectedRow = -1;
    int modalResult = mrNone;
};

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
// the cancelled row, in one transaction), writes the LV2 row, sets mrOk and
// answers the SEQ.
int RecordCashReceiptResult(CashState& d, const QString& SendComp, const QString& ApprNo,
                            const QString& SendDate, const QString& SendTime, const QString& Msg1,
                            const QString& Msg2, const QString& Msg3, const QString& Msg4,
                            const QString& Kind);
void LoadIssuedCashReceipts(CashState& d);

// The cash-receipt step of a VAN: step(dialog, kind).
using CashRoute = std::function<void(CashState&, const QString&)>;
CashRoute CashRouteFor(int cashVanGB);
void setCashRoute(int cashVanGB, CashRoute route);

}  // namespace payments
