#pragma once
// After a stop before the bill was saved, the approvals and cash receipts
// recorded under the bill number come back into the open bill.
#include "core/db/Db.h"
#include "sale/Bill.h"
#include "sale/SaleHost.h"

namespace sale {

// RestorePendingApprovals: reads W_VAN and W_CASHR of the bill number
// (this terminal's rows: siteWhere) and rebuilds the payment rows, records,
// sequences and totals. False when a query failed (nothing restored).
bool RestorePendingApprovals(Bill& bill, SaleHost& host, Db& db, const QString& siteWhere,
                             const BillSettings& s);

// ReportStrayApprovals: approvals and cash receipts of this terminal
// (posWhere) from a sale date before saleDate whose bill was never saved are
// told to the cashier (amount, time, approval number) so they can be
// cancelled or checked with the card company. Returns how many were found;
// -1 when a query failed.
int ReportStrayApprovals(SaleHost& host, Db& db, const QString& posWhere, const QString& saleDate);

}  // namespace sale
