/*
 * Finds the functions that serve a VAN number and does the bookkeeping that card approvals share.
 * Four switches map the same numbering to card approval, card cancel, cash receipt and number
 * entry on the pad, and give an empty result where there is no function. CompleteApproval works on
 * the CardState that the dialog keeps between partial payments.
 */
#include "payments/routes/RouteCommon.h"

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "payments/routes/CardTranRoute.h"
#include "payments/routes/CashLibRoute.h"
#include "payments/routes/FdikRoute.h"
#include "payments/routes/KcpRoute.h"
#include "payments/routes/KftcRoute.h"
#include "payments/routes/KiccRoute.h"
#include "payments/routes/KisRoute.h"
#include "payments/routes/KovanRoute.h"
#include "payments/routes/KsnetRoute.h"
#include "payments/routes/NcvanRoute.h"
#include "payments/routes/NiceRoute.h"
#include "payments/routes/SmartroRoute.h"
#include "payments/routes/StarRoute.h"

namespace payments::routes {

void CompleteApproval(CardState& d, const QString& logLine) {
    // Edit2 is first read as the amount just approved and then overwritten with the rest, so this
    // must run once per approval. With 10,000 remaining and "3,000" in Edit2, 7,000 stays as the
    // next amount, and Edit1 is emptied for the next card.
    d.RemainAmount -= static_cast<std::int64_t>(MoneyToFloat(d.Edit2));
    d.Edit2 = formatMoney(d.RemainAmount);
    d.Edit1.clear();
    WriteErrLog(logLine);
    // Nothing is left to pay, so the dialog is told to close; the result is mrCancel even though
    // the payment succeeded.
    if (d.RemainAmount < 1) {
        WriteErrLog(QStringLiteral("VAN-닫기버튼"));
        d.modalResult = mrCancel;
    }
}

void CompleteApproval(CardState& d, int status, const QString& requestLog) {
    CompleteApproval(d, QStringLiteral("신용승인[") + QString::number(status) +
                            QStringLiteral("]") + requestLog);
}

// Runs the step and turns a thrown std::exception into its text; an empty string means that
// nothing was thrown. Exceptions of other types pass through to the caller.
QString RecordStepError(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

// An unknown number gives an empty route, which the caller must test before calling. Numbers 6, 16
// and 26 share one route. A number added here needs its cancel in BuiltInCancelRoute too, as both
// switches cover the same numbers.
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
        case 3:
            return ApproveNICE;
        case 12:
            return ApproveKOVAN;
        case 4:
            return ApproveNCVAN;
        case 7:
            return ApproveKFTC;
        case 11:
            return ApproveSmartro;
        case 13:
            return ApproveCardTran;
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
        case 3:
            return CancelNICE;
        case 12:
            return CancelKOVAN;
        case 4:
            return CancelNCVAN;
        case 7:
            return CancelKFTC;
        case 11:
            return CancelSMARTRO;
        case 13:
            return CancelCardTran;
        default:
            return {};
    }
}

// Selected by the cash receipt's own VAN number, which may differ from the card's: 14 and 15 exist
// only here, and 13 has no cash route.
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
        case 3:
            return NiceCashStep;
        case 12:
            return KovanCashStep;
        case 4:
            return SendJtnetCashReceipt;
        case 7:
            return KftcCashStep;
        case 11:
            return SmartroCashStep;
        case 14:
            return CsqCashStep;
        case 15:
            return CashLibCashStep;
        default:
            return {};
    }
}

// Numbers 6, 16, 26, 7 and 13 have card routes but no number entry here, so they give nullptr like
// an unknown number.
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
        case 3:
            return ReadPinNICE;
        case 12:
            return ReadPinKOVAN;
        case 4:
            return ReadPinNCVAN;
        case 11:
            return ReadPinSMARTRO;
        default:
            return nullptr;
    }
}

}  // namespace payments::routes
