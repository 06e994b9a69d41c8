// Point requests: PointRequest (group "OC", 193 bytes) and PointRequest2
// (group "PD", 198 bytes with five more one-character flags).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

// f must hold 7 texts, or 12 when second is set. A return of -1 means the encryption failed, and r
// may then be partly filled.
int BuildPointRequest(Record& r, VanMessage& msg, bool second, const char* trdType,
                      const char* termId, const char* mchData, const char* track,
                      const char* const* f, int nCryptFlag) {
    const std::string ts = stamp(msg);
    FieldCrypto p(msg.encryptor());
    if (!p.begin(nCryptFlag)) return -1;
    if (!p.protect(r, 65, 40, txt(track))) return -1;
    if (!p.protect(r, 156, 16, txt(f[6]))) return -1;
    msg.writeHeader(r, p, second ? "PD" : "OC", txt(trdType), txt(termId), txt(mchData));
    r.zero(105, 12, txt(f[0]));
    // The trade type is looked up in the record itself, so the header has to be written before
    // this test.
    bool cancel = tradeIs(r, {"MR", "M4"});
    if (cancel) r.left(117, 8, txt(f[1]));
    r.left(125, 14, ts);
    if (cancel) r.left(139, 12, txt(f[2]));
    r.character(151, txt(f[3]), true);
    r.left(152, 2, txt(f[4]));
    r.left(154, 2, txt(f[5]));
    r.constant(173, p.keyText());
    if (second) {
        // The extra flags fill 192 to 196, starting where the shorter record has its last byte.
        for (int i = 0; i < 5; ++i) r.character(192 + i, txt(f[7 + i]));
    }
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
