#pragma once
// The loyalty part of an approval reply, as the decision reads it.
#include <cstddef>
#include <string_view>

namespace vantri {

inline constexpr std::size_t kResponseUsed = 1023;  // bytes of the response read
inline constexpr int kMaxNotedOffers = 50;
inline constexpr std::size_t kCouponBlockLength = 21;
inline constexpr std::size_t kCardCouponLength = 42;
// Offer records in the order they are handled; '8' goes with the '9's.
inline constexpr std::string_view kOfferOrder = "76192345 ";

struct ParsedResponse {
    // The response, zero-filled: reads past its end see NUL bytes. Room for
    // the longest walk the counts allow (15 card coupons, 15 offers).
    char text[2048];
    int resultCode;
    int blockFlags;   // A
    int cardCoupons;  // B
    int offers;       // C
    int blockOffset;  // -1 when no coupon result block
    int cardCouponOffset;
    int offerOffset;
    int noted[kMaxNotedOffers];  // offsets of the offer records, in handling order
    int notedCount;
};

void parseLoyaltyResponse(const char* response, ParsedResponse& out);

// Length of an offer record by its type character.
int offerRecordLength(char type);

// The 20-character coupon number of the result block, empty without one.
std::string_view blockCouponNumber(const ParsedResponse& r);
char blockResult(const ParsedResponse& r);
// The card coupon record i (0-based) of the response.
const char* cardCouponRecord(const ParsedResponse& r, int i);

}  // namespace vantri
