// Membership transaction (group "GM", 200 bytes).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

// Starts the cipher and protects the track before the header is written, and returns -1 if either
// step fails. The same FieldCrypto later supplies the key text at 157.
int BuildUniMemberShipRequest(Record& r, VanMessage& msg, const MemberArgs& a, int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (!p.begin(nCryptFlag)) return -1;
    if (!p.protect(r, 65, 40, txt(a.track))) return -1;
    msg.writeHeader(r, p, "GM", txt(a.trdType), txt(a.termId), txt(a.mchData));
    r.zero(105, 12, txt(a.tradeAmt));
    // Tests the type in the record itself, so the header has to be written first. Other types
    // leave 117 to 136 unwritten.
    if (tradeIs(r, {"G2"})) {
        r.zero(117, 8, txt(a.auDate));
        r.left(125, 12, txt(a.auNo));
    }
    r.character(137, txt(a.swipe), true);
    r.constant(138, "000000");
    r.left(144, 8, txt(a.goodCode));
    r.constant(152, a.isDongleUse != 0 ? "1" : "0");
    r.character(154, txt(a.dongleComType), true);
    r.character(155, txt(a.mobileType), true);
    r.character(156, txt(a.cardType), true);
    r.constant(157, p.keyText());
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
