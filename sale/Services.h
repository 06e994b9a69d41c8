#pragma once
// The dialogs the sale commands open, installed once at start-up by the
// payment forms; tests install their own.
#include "sale/CardCommand.h"
#include "sale/CashReceiptCommand.h"
#include "sale/GiftTender.h"
#include "sale/MemberLookup.h"

namespace sale {

struct SaleServices {
    CardDialogOpener cardDialog;  // TfmCredit2
    CashDialogOpener cashDialog;  // TfmCashRecp3
    GiftDialogOpener giftDialog;  // TfmGift
    PadKeypadReader padKeypad;    // member number keyed on the sign pad
};

SaleServices& saleServices();

}  // namespace sale
