#pragma once
// The card company's loyalty programme around a card payment: the loyalty
// request field before an approval or a cancel, the coupon inquiry with its
// list, the choice of a coupon and the amount to charge after it.
#include <QString>
#include <string>

#include "payments/CardState.h"

namespace payments {

// The transaction type of an approval: 30 coupon used, 40 discount, 10 plain.
int LoyaltyTransType(const CardState& d);
// The loyalty request field (CP949, trimmed); empty when the engine refuses.
std::string LoyaltyBefore(const CardState& d, std::int64_t amount);
std::string LoyaltyBeforeCancel(std::int64_t amount);

// "쿠폰조회": fills the coupon list and selects its first row. Failures hide
// the panel and report.
void CouponInquiry(CardState& d);
// A coupon list row becoming selected.
void LVSelectItem(CardState& d, int row);
// Recomputes Edit8 from edRate, its limit and the kind.
void ApplyCoupon(CardState& d);
// The panel's buttons: "쿠폰사용승인" (use true) and "미사용승인" (false)
// both start the approval; "닫  기" clears the choice and hides the panel.
void CouponApprove(CardState& d, bool use);
void CouponClose(CardState& d);

// A reply read as text with every NUL taken as '0'.
std::string NulAsZero(const char* buf, int len);
// The loyalty response: from 1-based position 380 up to the first CR; empty
// when there is no CR after it.
std::string LoyaltyResponseOf(const std::string& reply);

}  // namespace payments
