#include "payments/routes/RouteCommon.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "payments/routes/FdikRoute.h"
#include "payments/routes/KiccRoute.h"
#include "payments/routes/KcpRoute.h"
#include "payments/routes/KisRoute.h"
#include "payments/routes/KsnetRoute.h"
#include "payments/routes/StarRoute.h"

namespace payments::routes {

void CompleteApproval(CardState& d, int status, const QString& requestLog) {
    d.RemainAmount -= static_cast<std::int64_t>(MoneyToFloat(d.Edit2));
    d.Edit2 = formatMoney(d.RemainAmount);
    d.Edit1.clear();
    WriteErrLog(QStringLiteral("신용승인[") + QString::number(status) + QStringLiteral("]") +
                requestLog);
    if (d.RemainAmount < 1) {
        WriteErrLog(QStringLiteral("VAN-닫기버튼"));
        d.modalResult = mrCancel;
    }
}

CardRoute BuiltInCardRoute(int vanGB) {
    switch (vanGB) {
        case 1:
            return ApproveKSNET;
        case 6:
        case 16:
        case 26:
            return ApproveKIS;
        case 2:
            return ApproveFDIK;
        case 8:
            return ApproveKICC;
        case 9:
            return ApproveStar;
        case 10:
            return ApproveKCP;
        default:
            return {};
    }
}

CancelRoute BuiltInCancelRoute(int vanGB) {
    switch (vanGB) {
        case 1:
            return CancelKSNET;
        case 6:
        case 16:
        case 26:
            return CancelKIS;
        case 2:
            return CancelFDIK;
        case 8:
            return CancelKICC;
        case 9:
            return CancelSTAR;
        case 10:
            return CancelKCP;
        default:
            return {};
    }
}

CashRoute BuiltInCashRoute(int cashVanGB) {
    switch (cashVanGB) {
        case 1:
            return KsnetCashStep;
        case 6:
        case 16:
        case 26:
            return KisCashStep;
        case 2:
            return ProcessFdikCashReceipt;
        case 8:
            return KiccCashStep;
        case 9:
            return StarCashStep;
        case 10:
            return SendKcpCashReceipt;
        default:
            return {};
    }
}

PadNumberRead BuiltInPadRead(int vanGB) {
    switch (vanGB) {
        case 1:
            return ReadPinKSNET;
        case 2:
            return ReadPinFDIK;
        case 8:
            return ReadPinKICC;
        case 9:
            return ReadPinSTAR;
        case 10:
            return ReadPinKCP;
        default:
            return nullptr;
    }
}

}  // namespace payments::routes
