// Cheque inquiry (group "HK", 175 bytes): always plain, trade type "C1".
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {

int BuildBillRequest(Record& r, const BuildContext& ctx, const BillArgs& a) {
    writeHeader(r, ctx, "A1", "HK", "C1", a.termId, a.mchData);
    r.first(65, a.chkType);
    r.left(66, 8, a.chkNoHead);
    r.left(74, 6, a.chkNoTail);
    r.left(80, 2, a.chkKind);
    r.zero(82, 8, a.chkAmt);
    r.left(90, 6, a.issueDate);
    // Only these cheque series carry the extra field.
    std::string_view head = r.at(66, 2);
    if (head == "07" || head == "11" || head == "16")
        r.left(96, 14, a.chkExtra);
    else
        r.constant(96, "00000000000000");
    r.cr();
    return 0;
}

}  // namespace draskel::fam
