// Black-list check (group "BL", 108 bytes) and the transaction-history
// inquiries (group "CC"): ChkTradeRequest (153), ChkTradeRequest2 (155) and
// ChkTradeRequest3 (136, always "Q3", record-counted reply).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildChkCardBl(Record& r, const BuildContext& ctx, const char* trdType, const char* termId,
                   const char* mchData, const char* track, int nCryptFlag) {
    Protection p;
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 65, 40, track)) return -1;
    writeHeader(r, ctx, p.mode(), "BL", trdType, termId, mchData);
    r.constant(105, p.keyText());
    r.cr();
    return 0;
}

int BuildChkTradeRequest(Record& r, const BuildContext& ctx, bool second, const char* trdType,
                         const char* termId, const char* mchData, const char* track,
                         const char* const* f, int nCryptFlag) {
    Protection p;
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 78, 40, track)) return -1;
    writeHeader(r, ctx, p.mode(), "CC", trdType, termId, mchData);
    r.constant(65, "1");
    r.left(66, 2, f[1]);
    r.left(68, 10, f[0]);
    r.zero(118, 12, f[2]);
    r.left(130, 8, f[3]);
    r.left(138, 12, f[4]);
    r.constant(150, p.keyText());
    if (second) r.left(152, 2, f[5]);
    r.cr();
    return 0;
}

int BuildChkTradeRequest3(Record& r, const BuildContext& ctx, const char* termId,
                          const char* mchData, const char* f1, const char* f2, const char* track,
                          const char* f3, int nCryptFlag) {
    Protection p;
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 85, 40, track)) return -1;
    writeHeader(r, ctx, p.mode(), "CC", "Q3", termId, mchData);
    r.constant(65, p.keyText());
    r.left(67, 10, f1);
    r.left(77, 8, f2);
    r.zero(125, 10, f3);
    r.cr();
    return 0;
}

}  // namespace draskel::fam
