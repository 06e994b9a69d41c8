#pragma once
// The settings each sale unit takes, built from the session globals in one
// place, so the sale screen hands them over instead of copying values.
#include "sale/Bill.h"
#include "sale/CardCommand.h"
#include "sale/ItemEntry.h"
#include "sale/SaleReceipt.h"
#include "sale/SaleSave.h"

namespace sale {

BillSettings currentBillSettings();
PoleSettings currentPoleSettings();
// Item entry: the return right "40011" is asked of the signed-in cashier;
// the sale date renewed with the first item is the global SaleDate.
EntryContext currentEntryContext();
CardContext currentCardContext();
SaveContext currentSaveContext(bool signedOnPad);
// Receipt settings stamped with the PC clock now.
ReceiptSettings currentReceiptSettings(bool signedOnPad);

}  // namespace sale
