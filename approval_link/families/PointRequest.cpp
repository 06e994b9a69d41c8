// Point requests: PointRequest (group "OC", 193 bytes) and PointRequest2
// (group "PD", 198 bytes with five more one-character flags).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildPointRequest(Record& r, const BuildContext& base, bool second, const char* trdType,
                      const char* termId, const char* mchData, const char* track,
                      const char* const* f, int nCryptFlag) {
    BuildContext ctx = base;
    ctx.timestamp = timestamp(base);
    Protection p;
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 65, 40, track)) return -1;
    if (!p.field(r, 156, 16, f[6])) return -1;
    writeHeader(r, ctx, p.mode(), second ? "PD" : "OC", trdType, termId, mchData);
    r.zero(105, 12, f[0]);
    bool cancel = r.tradeIs({"MR", "M4"});
    if (cancel) r.left(117, 8, f[1]);
    r.left(125, 14, ctx.timestamp);
    if (cancel) r.left(139, 12, f[2]);
    r.first(151, f[3], true);
    r.left(152, 2, f[4]);
    r.left(154, 2, f[5]);
    r.constant(173, p.keyText());
    if (second) {
        for (int i = 0; i < 5; ++i) r.first(192 + i, f[7 + i]);
    }
    r.cr();
    return 0;
}

}  // namespace draskel::fam
