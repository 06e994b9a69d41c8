// Cash-receipt requests (group "CB"): CashBillRequest/2 and CashBillRequest4
// (173 bytes) and CashBillRequest3 (178 bytes).
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {
namespace {

// Fills the part that the cash-receipt builders share, up to 151. Encryption comes first, so a
// failure returns before the header is written.
int buildCashBase(Record& r, VanMessage& msg, const CashArgs& a, int nCryptFlag) {
    const std::string ts = stamp(msg);
    FieldCrypto p(msg.encryptor());
    if (!p.begin(nCryptFlag)) return -1;
    if (!p.protect(r, 65, 40, txt(a.track))) return -1;
    msg.writeHeader(r, p, "CB", txt(a.trdType), txt(a.termId), txt(a.mchData));
    r.zero(105, 10, txt(a.tradeAmt));
    r.zero(115, 9, txt(a.svcAmt));
    r.zero(124, 9, txt(a.taxAmt));
    // The stamp is 14 digits, such as 20250309140507, and fills 133-146 exactly.
    r.left(133, 14, ts);
    r.character(147, txt(a.insYn));
    r.character(148, txt(a.swipe), true);
    r.constant(150, p.keyText());
    r.endWithCr();
    return 0;
}

}  // namespace

int BuildCashBillRequest(Record& r, VanMessage& msg, const CashArgs& a, int nCryptFlag) {
    return buildCashBase(r, msg, a, nCryptFlag);
}

int BuildCashBillRequest3(Record& r, VanMessage& msg, const CashArgs& a, const char* const f[5],
                          int nCryptFlag) {
    if (buildCashBase(r, msg, a, nCryptFlag) < 0) return -1;
    // One character each at 172-176, ahead of the last byte, 177. In a 173-byte record 172 is
    // already the last byte, so this needs the longer one.
    for (int i = 0; i < 5; ++i) r.character(172 + i, txt(f[i]));
    return 0;
}

int BuildCashBillRequest4(Record& r, VanMessage& msg, const CashArgs& a, int nCryptFlag) {
    if (buildCashBase(r, msg, a, nCryptFlag) < 0) return -1;
    // Needs the header from buildCashBase. For "H2" the number takes 152-160 and the date 161-168;
    // the cancel code at 169 is written for every type.
    if (tradeIs(r, {"H2"})) {
        r.left(152, 9, txt(a.auNo));
        r.left(161, 8, txt(a.auDate));
    }
    r.character(169, txt(a.cancelCode));
    return 0;
}

}  // namespace draskel::fam
