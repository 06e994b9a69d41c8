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

// The terminal whose approvals are checked.
struct TerminalKey {
    QString compCode;
    QString gmzno;
    QString posNo;
};

// ReportStrayApprovals: approvals and cash receipts of this terminal from a
// sale date before saleDate whose bill was never saved are told to the
// cashier (amount, time, approval number) so they can be cancelled or
// checked with the card company. Each is told once: the terminal keeps the
// sale date it has checked up to (W_APPRCHECK) and the next check reads only
// the days from there on, so it does not grow with the store's history; a
// terminal never checked reads from the last day it closed (W_CloseSale),
// or from its first day when it never closed one.
// Returns how many were found; -1 when a query failed (checked again next
// time).
int ReportStrayApprovals(SaleHost& host, Db& db, const TerminalKey& terminal,
                         const QString& saleDate);

}  // namespace sale
