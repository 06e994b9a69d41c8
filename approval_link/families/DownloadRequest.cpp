// Terminal download (group "DN", 101 bytes) and dongle log-on (group "DG",
// 100 bytes): plain records without protected fields.
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildDownLoadRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                         const char* mchData, const char* downCode, const char* serialNo,
                         const char* bizNo) {
    FieldCrypto p(msg.encryptor());
    // Nothing is protected in this record, but writeHeader takes p, so it is begun with flag 0.
    p.begin(0);
    msg.writeHeader(r, p, "DN", txt(trdType), txt(termId), txt(mchData));
    // The three texts fill 65-69, 70-89 and 90-99, leaving byte 100 as the last of 101.
    r.left(65, 5, txt(downCode));
    r.left(70, 20, txt(serialNo));
    r.left(90, 10, txt(bizNo));
    r.endWithCr();
    return 0;
}

int BuildDongleLogRequest(Record& r, VanMessage& msg, const char* trdType, const char* termId,
                          const char* mchData, const char* const f[5]) {
    FieldCrypto p(msg.encryptor());
    p.begin(0);
    msg.writeHeader(r, p, "DG", txt(trdType), txt(termId), txt(mchData));
    // The fields follow without gaps: 65-78, 79-94, 95-96, then single characters at 97 and 98.
    // Byte 99 is the last of 100, so widening one field would shift all that follow.
    r.left(65, 14, txt(f[0]));
    r.left(79, 16, txt(f[1]));
    r.left(95, 2, txt(f[2]));
    r.character(97, txt(f[3]));
    r.character(98, txt(f[4]));
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
