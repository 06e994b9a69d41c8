// Debit card request (group "DC", 211 bytes).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildDebitRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                      const char* mchData, const char* track, const char* const f[6],
                      int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (!p.begin(nCryptFlag)) return -1;
    if (!p.protect(r, 65, 40, txt(track))) return -1;
    // f[3] is protected along with the track, before the header and the plain fields, so either
    // failure returns early.
    if (!p.protect(r, 153, 16, txt(f[3]))) return -1;
    msg.writeHeader(r, p, "DC", txt(trdType), txt(termId), txt(mchData));
    // A balance inquiry ("B3") carries no amounts.
    if (!tradeIs(r, {"B3"})) {
        r.zero(105, 10, txt(f[0]));
        r.zero(115, 9, txt(f[1]));
        r.zero(124, 9, txt(f[2]));
    }
    // The arguments go in swapped order: f[5] fills 133-140 and f[4] fills 141-152, ending right
    // before the protected slot at 153. Both tradeIs tests depend on the header written above.
    if (tradeIs(r, {"B2"})) {
        r.left(133, 8, txt(f[5]));
        r.left(141, 12, txt(f[4]));
    }
    r.constant(169, "01");
    r.constant(187, p.keyText());
    r.constant(189, "0");
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
