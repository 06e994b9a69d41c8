// Variants of the 324-byte card request: phone, AuthT, 3-D secure (CAVV),
// PayBack, card-company certification and switch card.
#include <initializer_list>

#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {
namespace {

// Made as a temporary inside each call. cancelTypes only refers to an array that ends with that
// call, so don't copy a Variant for later use.
struct Variant {
    const char* group;
    std::initializer_list<const char*> cancelTypes;  // types that carry number and date
    const char* code169;                             // two-digit code at 169, or null
};

// Offsets 0-305 of the card request plus CR; the caller adds its own extras.
int buildCardBase(Record& r, VanMessage& msg, const CardArgs& a, int nCryptFlag, const Variant& v,
                  FieldCrypto& p) {
    // p belongs to the caller and is begun once here, so that BuildSwitchRequest can protect one
    // more field afterwards without a second begin.
    if (!p.begin(nCryptFlag)) return -1;
    if (!p.protect(r, 65, 40, txt(a.track))) return -1;
    // This slot has no value in these variants, but still goes through protect, as f[7] does in
    // BuildAuthTRequest.
    if (!p.protect(r, 143, 16, "")) return -1;
    msg.writeHeader(r, p, v.group, txt(a.trdType), txt(a.termId), txt(a.mchData));
    r.character(105, txt(a.swipe), true);
    r.zero(106, 2, txt(a.month));
    r.zero(108, 12, txt(a.tradeAmt));
    r.zero(120, 9, txt(a.svcAmt));
    r.zero(129, 9, txt(a.taxAmt));
    r.constant(138, "410");
    r.constant(141, p.keyText());
    if (v.code169) r.constant(169, v.code169);
    // tradeIs reads the type back from the record, so this must stay after writeHeader. The number
    // takes 241-252 and the date 253-260; other types leave both unwritten here.
    if (tradeIs(r, v.cancelTypes)) {
        r.left(241, 12, txt(a.auNo));
        r.left(253, 8, txt(a.auDate));
    }
    r.left(303, 3, msg.compCode());
    r.endWithCr();
    return 0;
}

}  // namespace

int BuildPhoneRequest(Record& r, VanMessage& msg, const CardArgs& a, int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    return buildCardBase(r, msg, a, nCryptFlag, {"CC", {"J1", "J2"}, nullptr}, p);
}

int BuildCAVVRequest(Record& r, VanMessage& msg, const CardArgs& a, int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    // Differs from the phone request in the type that brings number and date, and in the "05" at
    // 169-170.
    return buildCardBase(r, msg, a, nCryptFlag, {"CC", {"D2"}, "05"}, p);
}

int BuildPayBackRequest(Record& r, VanMessage& msg, const CardArgs& a, const char* f1,
                        int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (buildCardBase(r, msg, a, nCryptFlag, {"PB", {"P2"}, nullptr}, p) < 0) return -1;
    r.constant(261, "99");
    // Can use tradeIs because buildCardBase has written the header. f1 fills 323-330, just ahead
    // of the last byte, 331, of the 332-byte record.
    if (tradeIs(r, {"P2"})) r.left(323, 8, txt(f1));
    return 0;
}

int BuildQZCertAuthRequest(Record& r, VanMessage& msg, const CardArgs& a, const char* f1,
                           const char* f2, const char* f3, int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (buildCardBase(r, msg, a, nCryptFlag, {"QZ", {"W2", "W4"}, nullptr}, p) < 0) return -1;
    // The three numbers lie back to back at 308-309, 310-318 and 319-327, which leaves byte 328 as
    // the last of 329.
    r.zero(308, 2, txt(f1));
    r.zero(310, 9, txt(f2));
    r.zero(319, 9, txt(f3));
    return 0;
}

int BuildSwitchRequest(Record& r, VanMessage& msg, const CardArgs& a, const char* f1,
                       const char* f2, int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (buildCardBase(r, msg, a, nCryptFlag, {"SW", {"S3"}, nullptr}, p) < 0) return -1;
    // Runs after the base fields are in place, so a failure here returns -1 with a partly filled
    // record that must not be sent.
    if (!p.protect(r, 323, 40, txt(f1))) return -1;
    r.left(363, 10, txt(f2));
    return 0;
}

// Repeats the base layout instead of calling buildCardBase, because 143 and 263 take protected
// arguments and 105 is fixed. The order of f is not the record order: f[0] to f[3] run from 106,
// f[4] and f[5] go to 241 and 253 for "D2" only, f[7] sits at 143 and f[6] at 263.
int BuildAuthTRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                      const char* mchData, const char* track, const char* const f[8],
                      int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (!p.begin(nCryptFlag)) return -1;
    if (!p.protect(r, 65, 40, txt(track))) return -1;
    if (!p.protect(r, 143, 16, txt(f[7]))) return -1;
    if (!p.protect(r, 263, 16, txt(f[6]))) return -1;
    msg.writeHeader(r, p, "CC", txt(trdType), txt(termId), txt(mchData));
    r.constant(105, "K");
    r.zero(106, 2, txt(f[0]));
    r.zero(108, 12, txt(f[1]));
    r.zero(120, 9, txt(f[2]));
    r.zero(129, 9, txt(f[3]));
    r.constant(138, "410");
    r.constant(141, p.keyText());
    r.constant(169, "07");
    if (tradeIs(r, {"D2"})) {
        r.left(241, 12, txt(f[4]));
        r.left(253, 8, txt(f[5]));
    }
    r.left(303, 3, msg.compCode());
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
