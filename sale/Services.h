#pragma once
// The dialogs the sale commands open, installed once at start-up by the
// payment forms; tests install their own.
#include "sale/CardCommand.h"
#include "sale/CashReceiptCommand.h"
#include "sale/GiftTender.h"

namespace sale {

struct SaleServices {
  CardDialogOpener cardDialog;  // TfmCredit2
  CashDialogOpener cashDialog;  // TfmCashRecp3
  GiftDialogOpener giftDialog;  // TfmGift
};

SaleServices& saleServices();

}  // namespace sale
