// Cash-receipt requests (group "CB"): CashBillRequest/2 and CashBillRequest4
// (173 bytes) and CashBillRequest3 (178 bytes).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {
namespace {

int buildCashBase(Record& r, const BuildContext& base, const CashArgs& a, int nCryptFlag) {
    BuildContext ctx = base;
    ctx.timestamp = timestamp(base);
    Protection p;
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 65, 40, a.track)) return -1;
    writeHeader(r, ctx, p.mode(), "CB", a.trdType, a.termId, a.mchData);
    r.zero(105, 10, a.tradeAmt);
    r.zero(115, 9, a.svcAmt);
    r.zero(124, 9, a.taxAmt);
    r.left(133, 14, ctx.timestamp);
    r.first(147, a.insYn);
    r.first(148, a.swipe, true);
    r.constant(150, p.keyText());
    r.cr();
    return 0;
}

}  // namespace

int BuildCashBillRequest(Record& r, const BuildContext& ctx, const CashArgs& a, int nCryptFlag) {
    return buildCashBase(r, ctx, a, nCryptFlag);
}

int BuildCashBillRequest3(Record& r, const BuildContext& ctx, const CashArgs& a,
                          const char* const f[5], int nCryptFlag) {
    if (buildCashBase(r, ctx, a, nCryptFlag) < 0) return -1;
    for (int i = 0; i < 5; ++i) r.first(172 + i, f[i]);
    return 0;
}

int BuildCashBillRequest4(Record& r, const BuildContext& ctx, const CashArgs& a, int nCryptFlag) {
    if (buildCashBase(r, ctx, a, nCryptFlag) < 0) return -1;
    if (r.tradeIs({"H2"})) {
        r.left(152, 9, a.auNo);
        r.left(161, 8, a.auDate);
    }
    r.first(169, a.cancelCode);
    return 0;
}

}  // namespace draskel::fam
