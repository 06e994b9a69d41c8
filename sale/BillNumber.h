#pragma once
// The bill number "Z" + terminal + yymmdd + sequence, and the renewal of the
// sale date and number that starts each bill.
#include "sale/Bill.h"
#include "sale/SaleHost.h"

namespace sale {

inline const QString kBadSaleDate =
    QStringLiteral("매출일자가 부정확합니다. 프로그램을 재시작 후 재시도하십시요.");
inline const QString kNoBillNumber =
    QStringLiteral("영수증번호를 만들지 못하였습니다. 다시 시도하십시요.");

// "Z" + posNo + characters 3-8 of saleDate + seq as at least four digits.
QString makeBillNo(const QString& posNo, const QString& saleDate, std::int64_t seq);

// RefreshBillNo: renews saleDate and the bill number. False (with the
// notice given) when the date is short or no sequence could be drawn; the
// bill then keeps its previous number.
bool refreshBillNo(Bill& bill, SaleHost& host, const QString& posNo, QString& saleDate);

// NewBill steps 1-6, then the number; false when no number was drawn.
bool newBill(Bill& bill, SaleHost& host, const QString& posNo, QString& saleDate);

}  // namespace sale
