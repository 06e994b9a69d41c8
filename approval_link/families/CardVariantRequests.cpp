// Variants of the 324-byte card request: phone, AuthT, 3-D secure (CAVV),
// PayBack, card-company certification and switch card.
#include <initializer_list>

#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {
namespace {

struct Variant {
    const char* group;
    std::initializer_list<const char*> cancelTypes;  // types that carry number and date
    const char* code169;                             // two-digit code at 169, or null
};

// Offsets 0-305 of the card request plus CR; the caller adds its own extras.
int buildCardBase(Record& r, const BuildContext& base, const CardArgs& a, int nCryptFlag,
                  const Variant& v, Protection& p) {
    BuildContext ctx = base;
    ctx.timestamp = timestamp(base);
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 65, 40, a.track)) return -1;
    if (!p.field(r, 143, 16, "")) return -1;
    writeHeader(r, ctx, p.mode(), v.group, a.trdType, a.termId, a.mchData);
    r.first(105, a.swipe, true);
    r.zero(106, 2, a.month);
    r.zero(108, 12, a.tradeAmt);
    r.zero(120, 9, a.svcAmt);
    r.zero(129, 9, a.taxAmt);
    r.constant(138, "410");
    r.constant(141, p.keyText());
    if (v.code169) r.constant(169, v.code169);
    if (r.tradeIs(v.cancelTypes)) {
        r.left(241, 12, a.auNo);
        r.left(253, 8, a.auDate);
    }
    r.left(303, 3, ctx.compCode);
    r.cr();
    return 0;
}

}  // namespace

int BuildPhoneRequest(Record& r, const BuildContext& ctx, const CardArgs& a, int nCryptFlag) {
    Protection p;
    return buildCardBase(r, ctx, a, nCryptFlag, {"CC", {"J1", "J2"}, nullptr}, p);
}

int BuildCAVVRequest(Record& r, const BuildContext& ctx, const CardArgs& a, int nCryptFlag) {
    Protection p;
    return buildCardBase(r, ctx, a, nCryptFlag, {"CC", {"D2"}, "05"}, p);
}

int BuildPayBackRequest(Record& r, const BuildContext& ctx, const CardArgs& a, const char* f1,
                        int nCryptFlag) {
    Protection p;
    if (buildCardBase(r, ctx, a, nCryptFlag, {"PB", {"P2"}, nullptr}, p) < 0) return -1;
    r.constant(261, "99");
    if (r.tradeIs({"P2"})) r.left(323, 8, f1);
    return 0;
}

int BuildQZCertAuthRequest(Record& r, const BuildContext& ctx, const CardArgs& a, const char* f1,
                           const char* f2, const char* f3, int nCryptFlag) {
    Protection p;
    if (buildCardBase(r, ctx, a, nCryptFlag, {"QZ", {"W2", "W4"}, nullptr}, p) < 0) return -1;
    r.zero(308, 2, f1);
    r.zero(310, 9, f2);
    r.zero(319, 9, f3);
    return 0;
}

int BuildSwitchRequest(Record& r, const BuildContext& ctx, const CardArgs& a, const char* f1,
                       const char* f2, int nCryptFlag) {
    Protection p;
    if (buildCardBase(r, ctx, a, nCryptFlag, {"SW", {"S3"}, nullptr}, p) < 0) return -1;
    if (!p.field(r, 323, 40, f1)) return -1;
    r.left(363, 10, f2);
    return 0;
}

int BuildAuthTRequest(Record& r, const BuildContext& base, const char* trdType,
                      const char* termId, const char* mchData, const char* track,
                      const char* const f[8], int nCryptFlag) {
    BuildContext ctx = base;
    ctx.timestamp = timestamp(base);
    Protection p;
    if (!p.begin(ctx, nCryptFlag)) return -1;
    if (!p.field(r, 65, 40, track)) return -1;
    if (!p.field(r, 143, 16, f[7])) return -1;
    if (!p.field(r, 263, 16, f[6])) return -1;
    writeHeader(r, ctx, p.mode(), "CC", trdType, termId, mchData);
    r.constant(105, "K");
    r.zero(106, 2, f[0]);
    r.zero(108, 12, f[1]);
    r.zero(120, 9, f[2]);
    r.zero(129, 9, f[3]);
    r.constant(138, "410");
    r.constant(141, p.keyText());
    r.constant(169, "07");
    if (r.tradeIs({"D2"})) {
        r.left(241, 12, f[4]);
        r.left(253, 8, f[5]);
    }
    r.left(303, 3, ctx.compCode);
    r.cr();
    return 0;
}

}  // namespace draskel::fam
