// Debit card request (group "DC", 211 bytes).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildDebitRequest(Record& r, const BuildContext& base, const char* trdType,
                      const char* termId, const char* mchData, const char* track,
                      const char* const f[6], int nCryptFlag) {
    BuildContext ctx = base;
    ctx.timestamp = timestamp(base);
    Protection p;
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 65, 40, track)) return -1;
    if (!p.field(r, 153, 16, f[3])) return -1;
    writeHeader(r, ctx, p.mode(), "DC", trdType, termId, mchData);
    // A balance inquiry ("B3") carries no amounts.
    if (!r.tradeIs({"B3"})) {
        r.zero(105, 10, f[0]);
        r.zero(115, 9, f[1]);
        r.zero(124, 9, f[2]);
    }
    if (r.tradeIs({"B2"})) {
        r.left(133, 8, f[5]);
        r.left(141, 12, f[4]);
    }
    r.constant(169, "01");
    r.constant(187, p.keyText());
    r.constant(189, "0");
    r.cr();
    return 0;
}

}  // namespace draskel::fam
