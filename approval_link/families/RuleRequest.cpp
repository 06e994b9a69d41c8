// Rule-file download requests (group "DN", plain): one part (76 bytes) or
// the all-parts request (106 bytes) that names the last file received.
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildRuleRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                     const char* mchData, const char* bizNo, const char* lastFile) {
    FieldCrypto p(msg.encryptor());
    p.begin(0);
    msg.writeHeader(r, p, "DN", txt(trdType), txt(termId), txt(mchData));
    r.right(65, 10, txt(bizNo));
    // The caller's buffer need not be terminated within the field.
    if (lastFile) r.left(75, 30, bounded(lastFile, 30));
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
