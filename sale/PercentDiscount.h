#pragma once
// The discount key of the sale screen: a typed percentage off the selected
// item line, or the earlier one taken off again.
#include "sale/Bill.h"
#include "sale/LineCommands.h"

namespace sale {

inline const QString kBadPercent = QStringLiteral("%를 입력않하셨거나 잘못 입력하셨습니다.");

// SpeedButton21Click; mayDiscount is the screen right "40013". A payment row
// selected leaves the bill as it is.
CommandResult PercentDiscount(Bill& bill, const BillSettings& s, bool mayDiscount);

}  // namespace sale
