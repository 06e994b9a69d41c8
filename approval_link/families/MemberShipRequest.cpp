// Membership transaction (group "GM", 200 bytes).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildUniMemberShipRequest(Record& r, const BuildContext& ctx, const MemberArgs& a,
                              int nCryptFlag) {
    Protection p;
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 65, 40, a.track)) return -1;
    writeHeader(r, ctx, p.mode(), "GM", a.trdType, a.termId, a.mchData);
    r.zero(105, 12, a.tradeAmt);
    if (r.tradeIs({"G2"})) {
        r.zero(117, 8, a.auDate);
        r.left(125, 12, a.auNo);
    }
    r.first(137, a.swipe, true);
    r.constant(138, "000000");
    r.left(144, 8, a.goodCode);
    r.constant(152, a.isDongleUse != 0 ? "1" : "0");
    r.first(154, a.dongleComType, true);
    r.first(155, a.mobileType, true);
    r.first(156, a.cardType, true);
    r.constant(157, p.keyText());
    r.cr();
    return 0;
}

}  // namespace draskel::fam
