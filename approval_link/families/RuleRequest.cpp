// Rule-file download requests (group "DN", plain): one part (76 bytes) or
// the all-parts request (106 bytes) that names the last file received.
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildRuleRequest(Record& r, const BuildContext& ctx, const char* trdType, const char* termId,
                     const char* mchData, const char* bizNo, const char* lastFile) {
    writeHeader(r, ctx, "A1", "DN", trdType, termId, mchData);
    r.right(65, 10, bizNo);
    if (lastFile) {
        // The caller's buffer need not be terminated within the field.
        std::size_t n = 0;
        while (n < 30 && lastFile[n] != '\0') ++n;
        r.left(75, 30, std::string_view(lastFile, n));
    }
    r.cr();
    return 0;
}

}  // namespace draskel::fam
