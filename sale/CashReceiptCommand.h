#pragma once
// The cash-receipt button of the sale screen: books the cash handed over,
// has the dialog issue a receipt for the part that pays the bill and copies
// the recorded receipts into the bill.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "sale/Bill.h"
#include "sale/LineCommands.h"
#include "sale/SaleHost.h"

namespace sale {

struct CashDialogResult {
    int modalResult = 2;
    int cashSeq = 0;
    QList<CashReceipt> receipts;  // issued while the dialog was open, in order
};
using CashDialogOpener =
    std::function<CashDialogResult(const QString& amount, const QString& billNo, int cashSeq)>;

// The dialog opener the program installs (the payment forms).
void setCashDialogOpener(CashDialogOpener open);
const CashDialogOpener& cashDialogOpener();

// SpeedButton16Click.
CommandResult CashReceiptCommand(Bill& bill, SaleHost& host, const BillSettings& s,
                                 const CashDialogOpener& open);

}  // namespace sale
