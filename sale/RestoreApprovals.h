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

}  // namespace sale
