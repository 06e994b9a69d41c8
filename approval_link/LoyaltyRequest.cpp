/*
 * Builds the loyalty approval by laying the card base first, then writing signature and loyalty
 * fields at fixed offsets.
 */
#include "approval_link/LoyaltyRequest.h"

namespace draskel {

int BuildRoYalAuthRequest(VanMessage& msg, Record& r, const CardArgs& a, const RoyalArgs& x) {
    FieldCrypto crypto(msg.encryptor());
    if (!BuildCardBase(msg, r, crypto, a, "CC", {}, {"RC", "A3", "D8", "K2", "SC", "SI"}))
        return -1;
    r.blank(1431, 2);
    r.blank(1433, 50);
    r.constant(308, "23");
    r.right(323, 16, argText(x.sign.padData));
    WriteSignature(r, 339, 340, 344, 1086, x.sign, 1);
    r.left(310, 13, argText(x.royalNo));
    r.left(1430, 1, argText(x.royalFlag));
    r.left(1431, 2, argText(x.royalKind));
    r.left(1433, 50, argText(x.royalData));
    // The data field ends at 1433 + 50 = 1483, leaving index 1483 for the CR.
    r.endWithCr();
    return 0;
}

}  // namespace draskel
