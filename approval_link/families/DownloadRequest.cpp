// Terminal download (group "DN", 101 bytes) and dongle log-on (group "DG",
// 100 bytes): plain records without protected fields.
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildDownLoadRequest(Record& r, const BuildContext& ctx, const char* trdType,
                         const char* termId, const char* mchData, const char* downCode,
                         const char* serialNo, const char* bizNo) {
    writeHeader(r, ctx, "A1", "DN", trdType, termId, mchData);
    r.left(65, 5, downCode);
    r.left(70, 20, serialNo);
    r.left(90, 10, bizNo);
    r.cr();
    return 0;
}

int BuildDongleLogRequest(Record& r, const BuildContext& ctx, const char* trdType,
                          const char* termId, const char* mchData, const char* const f[5]) {
    writeHeader(r, ctx, "A1", "DG", trdType, termId, mchData);
    r.left(65, 14, f[0]);
    r.left(79, 16, f[1]);
    r.left(95, 2, f[2]);
    r.first(97, f[3]);
    r.first(98, f[4]);
    r.cr();
    return 0;
}

}  // namespace draskel::fam
