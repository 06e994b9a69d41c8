/*
 * Turns an approval request that has already been sent into its cancellation by patching the
 * fixed-offset record in place. The trade type becomes the cancelling one and, depending on the
 * family, the three amounts are folded into one, approval details are copied over from the reply
 * and a mark "1" is set. IsApprovalRequest and IsReplyApproved are tests on the raw bytes, and the
 * CancelKind constants tie each operation to a family and its byte counts. Nothing is kept between
 * calls. A -1 can leave the record partly changed, so it must not be sent after that.
 */
#include "approval_link/CancelRequests.h"

#include <cstdint>
#include <cstring>

#include "approval_link/Texts.h"

namespace draskel {

// AuthQZTRequest uses this entry too, although its own reply is 390 bytes. 367 are enough because
// the card branch reads no further than reply byte 88 (77 + 12 - 1).
const CancelKind kCancelApproval{CancelFamily::Card, 324, 367, text::kLabelAuthCancel, true};
const CancelKind kCancelApprovalLong{CancelFamily::Card3, 2506, 367, text::kLabelAuthCancel, true};
const CancelKind kCancelApprovalSign{CancelFamily::CardSign, 1431, 367, text::kLabelAuthCancel,
                                     true};
const CancelKind kCancelCertification{CancelFamily::QzCert, 329, 402, text::kLabelAuthCancel, true};
const CancelKind kCancelMembership{CancelFamily::Membership, 200, 270, text::kLabelAuthCancel,
                                   true};
const CancelKind kCancelPayBack{CancelFamily::PayBack, 332, 575, text::kLabelAuthCancel, false};
const CancelKind kCancelPhone{CancelFamily::Phone, 324, 367, text::kLabelPhoneCancel, false};
const CancelKind kCancelPoint{CancelFamily::Point, 193, 233, text::kLabelPointCancel, false};
const CancelKind kCancelPoint2{CancelFamily::Point, 198, 233, text::kLabelPointCancel, false};
const CancelKind kCancelDebit{CancelFamily::Debit, 211, 229, text::kLabelDebitCancel, false};
const CancelKind kCancelCashBill{CancelFamily::CashBill, 173, 192, text::kLabelCashCancel, false};
const CancelKind kCancelCashBill3{CancelFamily::CashBill3, 178, 192, text::kLabelCashCancel, false};
const CancelKind kCancelSwitch{CancelFamily::Switch, 400, 570, text::kLabelSwitchCancel, false};

namespace {

struct ApprovalRow {
    const char* group;
    const char* types;  // two characters each
};

constexpr ApprovalRow kApprovals[] = {
    {"CC", "D1DAD5D7SAA2A3J1J2"},
    {"OC", "MSM3"},
    {"PD", "MSM3"},
    {"DC", "B1B2B3"},
    {"CB", "H1H3"},
    {"SW", "S2"},
    {"BL", "X1"},
    {"GM", "G1"},
    {"QZ", "W1W3"},
};

// Written as a subtraction so that a huge width cannot wrap the sum. In a 324-byte record, offset
// 307 leaves room for 17 bytes.
bool fits(const std::string& s, std::size_t offset, std::size_t width) {
    return offset <= s.size() && width <= s.size() - offset;
}

// Never grows the record: a text that would pass the end is dropped whole and the caller is not
// told.
void put(std::string& req, std::size_t offset, std::string_view text) {
    if (fits(req, offset, text.size())) std::memcpy(&req[offset], text.data(), text.size());
}

// Reply bytes go into the record as they came, except bytes that would break
// the record (NUL, CR) or that the reply does not have: those become blanks.
void copyFromReply(std::string& req, std::size_t to, std::string_view reply, std::size_t from,
                   std::size_t width) {
    if (!fits(req, to, width)) return;
    for (std::size_t i = 0; i < width; ++i) {
        char c = from + i < reply.size() ? reply[from + i] : ' ';
        req[to + i] = (c == '\0' || c == '\r') ? ' ' : c;
    }
}

// Skips leading blanks and stops at the first non-digit, so "  1200" gives 1200 and a blank field
// gives 0. The widest field used is 12 digits, far below the 64-bit limit.
std::uint64_t fieldValue(const std::string& req, std::size_t offset, std::size_t width) {
    std::uint64_t v = 0;
    if (!fits(req, offset, width)) return 0;
    std::size_t i = offset;
    while (i < offset + width && req[i] == ' ') ++i;
    for (; i < offset + width && req[i] >= '0' && req[i] <= '9'; ++i)
        v = v * 10 + static_cast<std::uint64_t>(req[i] - '0');
    return v;
}

// Amount + service + VAT into the amount field, zeros in the other two. A
// sum wider than the amount field fails rather than spill into the next one.
bool sumAmounts(std::string& req, std::size_t amountAt, std::size_t amountW, std::size_t svcAt,
                std::size_t svcW, std::size_t taxAt, std::size_t taxW) {
    std::uint64_t sum = fieldValue(req, amountAt, amountW) + fieldValue(req, svcAt, svcW) +
                        fieldValue(req, taxAt, taxW);
    std::string digits = std::to_string(sum);
    // Checked before the first write, so a failure leaves all three amounts as they were. With 12
    // digits, 10000 + 500 + 1000 becomes 000000011500, while 999999999999 + 1 needs 13 digits and
    // fails.
    if (digits.size() > amountW || !fits(req, amountAt, amountW)) return false;
    put(req, amountAt, std::string(amountW - digits.size(), '0') + digits);
    put(req, svcAt, std::string(svcW, '0'));
    put(req, taxAt, std::string(taxW, '0'));
    return true;
}

std::string tradeTypeOf(const std::string& req) {
    return req.size() >= 6 ? req.substr(4, 2) : std::string();
}

// The offsets are those BuildCardBase writes: amounts at 108, 120 and 129, approval number at 241,
// date at 253. The type is replaced before the sum is tried, so a record that comes back with -1
// already has the new type.
int cardCancel(std::string& req, std::string_view reply, std::string_view type) {
    put(req, 4, type);
    if (!sumAmounts(req, 108, 12, 120, 9, 129, 9)) return -1;
    copyFromReply(req, 241, reply, 77, 12);
    copyFromReply(req, 253, reply, 17, 8);
    return 0;
}

}  // namespace

bool IsApprovalRequest(std::string_view request) {
    if (request.size() < 6) return false;
    std::string_view group = request.substr(2, 2);
    std::string_view type = request.substr(4, 2);
    for (const ApprovalRow& row : kApprovals) {
        if (group != row.group) continue;
        std::string_view types = row.types;
        // Steps by two so that only whole codes match: "1D" is not found inside "D1DA".
        for (std::size_t i = 0; i + 1 < types.size(); i += 2)
            if (types.substr(i, 2) == type) return true;
    }
    return false;
}

bool IsReplyApproved(std::string_view reply) {
    return reply.size() >= 65 && reply.substr(61, 4) == "0000";
}

int BuildCancelRequest(CancelFamily family, std::string& req, std::string_view reply) {
    // Taken as a copy before any branch overwrites bytes 4-5.
    const std::string type = tradeTypeOf(req);
    int rc = 0;
    switch (family) {
        case CancelFamily::Card:
            rc = cardCancel(req, reply, "D2");
            break;
        case CancelFamily::Card3:
            rc = cardCancel(req, reply, "D6");
            break;
        case CancelFamily::CardSign:
            // A type other than D7 or SA is written back unchanged.
            rc = cardCancel(req, reply, type == "D7" ? "D8" : type == "SA" ? "SC" : type);
            break;
        case CancelFamily::Phone:
            rc = cardCancel(req, reply, "J2");
            break;
        case CancelFamily::Switch:
            rc = cardCancel(req, reply, "S3");
            break;
        case CancelFamily::PayBack:
            rc = cardCancel(req, reply, "P2");
            copyFromReply(req, 323, reply, 257, 8);
            break;
        case CancelFamily::QzCert:
            if (type == "W1") {
                put(req, 4, "W2");
                // W1 takes its amount from the reply: "000" and 9 reply characters fill the
                // 12-character field at 108. W3 keeps the amount that was sent.
                put(req, 108, "000");
                copyFromReply(req, 111, reply, 376, 9);
                copyFromReply(req, 241, reply, 77, 12);
            } else if (type == "W3") {
                put(req, 4, "W4");
                copyFromReply(req, 241, reply, 346, 12);
            } else {
                return -1;
            }
            // 18 zeros cover the service and VAT fields together, 120-128 and 129-137.
            put(req, 120, std::string(18, '0'));
            copyFromReply(req, 253, reply, 17, 8);
            break;
        case CancelFamily::Point:
            if (type == "MS")
                put(req, 4, "MR");
            else if (type == "M3")
                put(req, 4, "M4");
            else
                return -1;
            copyFromReply(req, 117, reply, 65, 8);
            copyFromReply(req, 139, reply, 125, 12);
            put(req, 172, "1");
            return 0;
        case CancelFamily::Debit:
            put(req, 4, "B2");
            if (!sumAmounts(req, 105, 10, 115, 9, 124, 9)) return -1;
            copyFromReply(req, 133, reply, 17, 8);
            copyFromReply(req, 141, reply, 97, 12);
            return 0;
        case CancelFamily::CashBill:
            put(req, 4, "H2");
            copyFromReply(req, 152, reply, 79, 9);
            copyFromReply(req, 161, reply, 17, 8);
            put(req, 169, " ");
            put(req, 149, "1");
            return 0;
        case CancelFamily::CashBill3:
            put(req, 4, "H4");
            if (!sumAmounts(req, 105, 10, 115, 9, 124, 9)) return -1;
            put(req, 149, "1");
            return 0;
        case CancelFamily::Membership:
            put(req, 4, "G2");
            copyFromReply(req, 117, reply, 17, 8);
            copyFromReply(req, 125, reply, 134, 12);
            put(req, 143, "1");
            return 0;
    }
    // Families that break out of the switch share the mark at 307. The others have returned by
    // now, with a mark of their own at 172, 149 or 143, or none for Debit.
    if (rc != 0) return rc;
    put(req, 307, "1");
    return 0;
}

}  // namespace draskel
