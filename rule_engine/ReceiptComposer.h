#pragma once
// The loyalty receipt: one record text per applied rule, the notices of a
// coupon use or a cancellation, and the output form handed to the caller.
#include <optional>
#include <string>
#include <string_view>

#include "rule_engine/MsgBasInfo.h"

namespace vantri {

// Limits of the engine's working buffers (bytes, without the terminator).
inline constexpr std::size_t kRecordTextMax = 1023;
inline constexpr std::size_t kReceiptTextMax = 10239;

// Each builder gives the record text, or nothing when the record fails.
std::optional<std::string> buildBenefit(const MsgBasInfo& m, const ReceiptSettings& s);
std::optional<std::string> buildCouponIssue(const MsgBasInfo& m, const ReceiptSettings& s);
std::optional<std::string> buildCouponReissue(const MsgBasInfo& m, const ReceiptSettings& s);
std::optional<std::string> buildGuidance(const MsgBasInfo& m, const ReceiptSettings& s);

std::string cancellationNotice(std::string_view couponNo, const ReceiptSettings& s);
// The notice of a coupon use; framed is false for the coupon list, which
// shows the rule-info line and the result text alone.
std::optional<std::string> couponUseNotice(std::string_view couponNo, char result,
                                           const ReceiptSettings& s, bool framed = true);

// A message "part 1|part 2" split as the receipts use it.
struct TwoPart {
    std::string part1;
    std::string part2;
};
TwoPart splitMessage(std::string_view message);

// Every LF as ESC ! 0x02 LF; ESC ! 0x02 in front of each later line.
std::string outputForm(std::string_view receipt);

// The longest prefix of at most maxBytes that ends neither inside a
// two-byte character nor inside an ESC sequence.
std::size_t receiptCutLength(std::string_view text, std::size_t maxBytes);

// Appends a record text to the receipt within the receipt's limit.
void appendRecord(std::string& receipt, std::string_view record);

}  // namespace vantri
