#pragma once
// Automatic cancellation: which requests are approvals, whether the reply
// approved, and how each family's cancellation is made from the request as
// sent and the reply as received. The builders never call the encryption
// library: the cancellation keeps the sent header, key text and ciphertext.
#include <string>
#include <string_view>

namespace draskel {

bool IsApprovalRequest(std::string_view request);
bool IsReplyApproved(std::string_view reply);

enum class CancelFamily {
    Card,        // AuthRequest(N/2), AuthQZTRequest, AuthTRequest, CUPRequest: "D2"
    Card3,       // AuthRequest3: "D6"
    CardSign,    // AuthDescRequest, RoYalAuthRequest: D7->D8, SA->SC
    Phone,       // "J2"
    Switch,      // "S3"
    PayBack,     // "P2"
    QzCert,      // W1->W2, W3->W4
    Point,       // MS->MR, M3->M4
    Debit,       // "B2", no mark
    CashBill,    // "H2"
    CashBill3,   // "H4"
    Membership,  // "G2"
};

// Changes request in place; 0, or -1 when no cancellation can be built
// (a point trade type without a cancel type, or a summed amount that would
// not fit its field).
int BuildCancelRequest(CancelFamily family, std::string& request, std::string_view reply);

// One automatic-cancellation operation: the bytes it copies of the request
// and the reply, the log label of its exchange and whether it logs its result.
struct CancelKind {
    CancelFamily family;
    std::size_t requestLen;
    std::size_t replyLen;
    const char* label;  // CP949
    bool logsRetval;
};

extern const CancelKind kCancelApproval;
extern const CancelKind kCancelApprovalLong;
extern const CancelKind kCancelApprovalSign;
extern const CancelKind kCancelCertification;
extern const CancelKind kCancelMembership;
extern const CancelKind kCancelPayBack;
extern const CancelKind kCancelPhone;
extern const CancelKind kCancelPoint;
extern const CancelKind kCancelPoint2;
extern const CancelKind kCancelDebit;
extern const CancelKind kCancelCashBill;
extern const CancelKind kCancelCashBill3;
extern const CancelKind kCancelSwitch;

}  // namespace draskel
