#pragma once
// Spreads the tenders of a paid bill over its item rows just before the
// save: cash, card, point and certificate shares, the loyalty discount and
// the points each line earns.
#include "sale/Bill.h"

namespace sale {

// AllocatePayments. Always true. Running it again on the same bill gives the
// same rows: every run starts from the item figures before the first run.
bool AllocatePayments(Bill& bill, const BillSettings& s);

}  // namespace sale
