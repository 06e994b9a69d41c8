// Black-list check (group "BL", 108 bytes) and the transaction-history
// inquiries (group "CC"): ChkTradeRequest (153), ChkTradeRequest2 (155) and
// ChkTradeRequest3 (136, always "Q3", record-counted reply).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildChkCardBl(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                   const char* mchData, const char* track, int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (!p.begin(nCryptFlag)) return -1;
    // The track fills 65-104 and the key text follows at 105, ahead of the last byte, 107.
    if (!p.protect(r, 65, 40, txt(track))) return -1;
    msg.writeHeader(r, p, "BL", txt(trdType), txt(termId), txt(mchData));
    r.constant(105, p.keyText());
    r.endWithCr();
    return 0;
}

int BuildChkTradeRequest(Record& r, VanMessage& msg, bool second, const char* trdType,
                         const char* termId, const char* mchData, const char* track,
                         const char* const* f, int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (!p.begin(nCryptFlag)) return -1;
    if (!p.protect(r, 78, 40, txt(track))) return -1;
    msg.writeHeader(r, p, "CC", txt(trdType), txt(termId), txt(mchData));
    r.constant(65, "1");
    // f[1] comes before f[0] in the record: 66-67, then 68-77, right up to the protected track at
    // 78-117. The remaining arguments follow in order from 118 to 149.
    r.left(66, 2, txt(f[1]));
    r.left(68, 10, txt(f[0]));
    r.zero(118, 12, txt(f[2]));
    r.left(130, 8, txt(f[3]));
    r.left(138, 12, txt(f[4]));
    r.constant(150, p.keyText());
    // f[5] is read only when second is true, so the shorter request may pass an array of five. It
    // fills 152-153, ahead of the last byte, 154, of the 155-byte record.
    if (second) r.left(152, 2, txt(f[5]));
    r.endWithCr();
    return 0;
}

int BuildChkTradeRequest3(Record& r, VanMessage& msg, const char* termId, const char* mchData,
                          const char* f1, const char* f2, const char* track, const char* f3,
                          int nCryptFlag) {
    FieldCrypto p(msg.encryptor());
    if (!p.begin(nCryptFlag)) return -1;
    if (!p.protect(r, 85, 40, txt(track))) return -1;
    // The trade type is fixed here, which is why this builder takes no trdType argument.
    msg.writeHeader(r, p, "CC", "Q3", txt(termId), txt(mchData));
    // The key text stands at the front of the body here, not behind the other fields as in the two
    // builders above. f1 and f2 fill 67-84, the track 85-124 and f3 125-134, leaving byte 135 as
    // the last of 136.
    r.constant(65, p.keyText());
    r.left(67, 10, txt(f1));
    r.left(77, 8, txt(f2));
    r.zero(125, 10, txt(f3));
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
