#pragma once
// The dialogs the sale commands open, installed once at start-up by the
// payment forms; tests install their own.
#include "sale/CardCommand.h"
#include "sale/CashReceiptCommand.h"

namespace sale {

struct SaleServices {
  CardDialogOpener cardDialog;  // TfmCredit2
  CashDialogOpener cashDialog;  // TfmCashRecp3
};

SaleServices& saleServices();

}  // namespace sale
