/*
 * Turns the loyalty text of a reply into counts and byte offsets. parseLoyaltyResponse has to run
 * first: it copies the text into a zeroed record, then walks the optional coupon block, the card
 * coupons and the offers in that order, since each start depends on what precedes it. The other
 * readers add offsets to that copy, so what they return lives no longer than the ParsedResponse.
 */
#include "rule_engine/LoyaltyResponse.h"

#include <cstring>

#include "rule_engine/Routines.h"

namespace vantri {

int offerRecordLength(char type) {
    if (type == '2' || type == '6' || type == '7') return 21;
    if (type == '8') return 23;
    return 11;
}

void parseLoyaltyResponse(const char* response, ParsedResponse& r) {
    std::memset(&r, 0, sizeof r);
    if (response != nullptr) std::memcpy(r.text, response, strnlen(response, kResponseUsed));
    r.resultCode = VT_atoi(r.text, 2);
    r.blockFlags = HexTextValue(r.text + 15, 1);
    r.cardCoupons = HexTextValue(r.text + 16, 1);
    r.offers = HexTextValue(r.text + 17, 1);
    int pos = 18;
    r.blockOffset = -1;
    if (r.blockFlags == 1 || r.blockFlags == 3) {
        r.blockOffset = pos;
        pos += static_cast<int>(kCouponBlockLength);
    }
    r.cardCouponOffset = pos;
    pos += r.cardCoupons * static_cast<int>(kCardCouponLength);
    r.offerOffset = pos;

    int offsets[16];
    for (int i = 0; i < r.offers; ++i) {
        offsets[i] = pos;
        // The type character gives the length, so each offer must be located before the next.
        pos += offerRecordLength(r.text[pos]);
    }
    for (char type : kOfferOrder) {
        // One pass per type: offers 2, 7, 2 are noted as 7, 2, 2, with equal types in reply order.
        for (int i = 0; i < r.offers && r.notedCount < kMaxNotedOffers; ++i) {
            const char t = r.text[offsets[i]];
            if (t == type || (type == '9' && t == '8')) r.noted[r.notedCount++] = offsets[i];
        }
    }
}

std::string_view blockCouponNumber(const ParsedResponse& r) {
    if (r.blockOffset < 0) return {};
    const char* p = r.text + r.blockOffset;
    return std::string_view(p, strnlen(p, 20));
}

char blockResult(const ParsedResponse& r) {
    if (r.blockOffset < 0) return '\0';
    return r.text[r.blockOffset + 20];
}

const char* cardCouponRecord(const ParsedResponse& r, int i) {
    return r.text + r.cardCouponOffset + i * static_cast<int>(kCardCouponLength);
}

}  // namespace vantri
