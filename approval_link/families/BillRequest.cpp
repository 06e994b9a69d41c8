// Cheque inquiry (group "HK", 175 bytes): always plain, trade type "C1".
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildBillRequest(Record& r, VanMessage& msg, const BillArgs& a) {
    FieldCrypto p(msg.encryptor());
    p.begin(0);
    msg.writeHeader(r, p, "HK", "C1", txt(a.termId), txt(a.mchData));
    r.character(65, txt(a.chkType));
    r.left(66, 8, txt(a.chkNoHead));
    r.left(74, 6, txt(a.chkNoTail));
    r.left(80, 2, txt(a.chkKind));
    r.zero(82, 8, txt(a.chkAmt));
    r.left(90, 6, txt(a.issueDate));
    // Only these cheque series carry the extra field.
    std::string_view head = r.at(66, 2);
    if (head == "07" || head == "11" || head == "16")
        r.left(96, 14, txt(a.chkExtra));
    else
        r.constant(96, "00000000000000");
    r.endWithCr();
    return 0;
}

}  // namespace draskel::fam
