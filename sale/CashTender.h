#pragma once
// The cash key: the typed amount or the rest due goes to the bill's cash,
// the change is shown and the bill is saved once paid.
#include "sale/Bill.h"
#include "sale/LineCommands.h"
#include "sale/SaleHost.h"

namespace sale {

// SpeedButton18Click. A Save result means: allocate and save with "판매".
CommandResult CashTender(Bill& bill, SaleHost& host, const BillSettings& s, bool useCashButton);

// After money came in: recalculates the bill, leaves as cash total what stays
// in the drawer, clears the keypad and asks for the save once nothing is due.
CommandResult SettleAfterPayment(Bill& bill, const BillSettings& s);

}  // namespace sale
