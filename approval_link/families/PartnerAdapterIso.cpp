// The partner adapter for message types 0200 (card approval, cheque
// inquiry), 0420 (card cancellation), 9100 and 9200 (cash receipts)
// (TorviApproval).
#include <cstring>
#include <string>

#include "approval_link/families/PartnerAdapters.h"

namespace draskel::fam {
namespace {

const std::string kMerchant = "X4\xb9\xc2\xb6\xfb";                // X4뮤랑
constexpr char kCompleted[] = "\xc1\xa4\xbb\xf3\xbf\xcf\xb7\xe1";  // 정상완료
constexpr std::size_t kLongestRead = 91;  // the cancelled approval's number ends at 90
constexpr std::size_t kLongReply = 115;
constexpr std::size_t kChequeReply = 75;

// The partner's four-digit codes for the library's issuer codes (first match).
constexpr const char* kIssuers[27][2] = {
    {"1101", "5100"}, {"1102", "6300"}, {"1103", "6100"}, {"1104", "5900"}, {"1105", "6500"},
    {"1106", "5300"}, {"1107", "5700"}, {"1108", "6900"}, {"1180", "8600"}, {"1181", "8700"},
    {"1182", "8500"}, {"1185", "8900"}, {"1186", "8900"}, {"2206", "8300"}, {"2207", "7500"},
    {"2211", "9800"}, {"2221", "8200"}, {"2226", "7100"}, {"2227", "7400"}, {"2234", "8000"},
    {"2235", "7900"}, {"2237", "8100"}, {"2253", "7300"}, {"2281", "8400"}, {"2283", "7800"},
    {"3302", "7600"}, {"3305", "1103"}};

// An unlisted code gives an empty text, which put() turns into four blanks. The table is searched
// once, so "3305" gives "1103" and is not looked up again.
std::string_view issuer(std::string_view code) {
    for (const auto& row : kIssuers)
        if (code == row[0]) return row[1];
    return "";
}

// Reads digits only: "0200" gives 200, while an empty text or one with a blank or sign gives -1.
// There is no overflow check; the callers pass at most four characters.
int number(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return s.empty() ? -1 : v;
}

enum class Message { Approval, Cancel, CashIssue, CashCancel, Cheque };

}  // namespace

// Picks the message from the type at 18, maps its fields to one of three flows and writes a reply
// in the matching layout. A text too short gives kPartnerBadRequest, an unknown type or code gives
// -1, and both return before any flow runs, with reply untouched.
int TorviIsoApproval(PartnerFlows& f, const char* request, char* reply, std::time_t now) {
    if (!request || !reply) return kPartnerBadRequest;
    // Nothing past the last field any message reads is ever looked at.
    std::string req = PartnerText(request, kLongestRead);
    // The type at 18 and the processing code at 22 end at byte 24, and both are read before the
    // message's own length is known.
    if (req.size() < 24) return kPartnerBadRequest;

    Message m;
    std::size_t need;
    // Leading zeros are gone after number(), so "0200" is matched as 200; a type with a non-digit
    // becomes -1 and falls to the default.
    switch (number(std::string_view(req).substr(18, 4))) {
        case 200: {
            int processing = number(std::string_view(req).substr(22, 2));
            if (processing == 10) {
                m = Message::Approval;
                // need is the end of the last field the message reads, here the amount at 73 + 8 =
                // 81. The substr calls further down depend on it.
                need = 81;
            } else if (processing == 20) {
                m = Message::Cheque;
                need = 69;
            } else {
                return -1;
            }
            break;
        }
        case 420:
            m = Message::Cancel;
            need = 91;
            break;
        case 9100:
            m = Message::CashIssue;
            need = 81;
            break;
        case 9200:
            m = Message::CashCancel;
            need = 81;
            break;
        default:
            return -1;
    }
    if (req.size() < need) return kPartnerBadRequest;

    char libReply[367] = {};
    int result = 0;
    if (m == Message::Approval || m == Message::Cancel) {
        // A cancellation has no processing code at 22, so its terminal, card, month and amount
        // fields sit two bytes earlier than in an approval.
        bool cancel = m == Message::Cancel;
        PartnerAuth a;
        a.trdType = cancel ? "D2" : "D1";
        a.termId = "0110" + req.substr(cancel ? 22 : 24, 6);
        a.mchData = kMerchant;
        a.track = req.substr(cancel ? 31 : 33, 38);
        a.swipe = req[cancel ? 28 : 30] == '@' ? "K" : "S";
        a.month = req.substr(cancel ? 69 : 71, 2);
        // Four zeros widen the eight digits to the 12 that the approval flow gets from the QVX
        // adapter as well.
        a.amount = "0000" + req.substr(cancel ? 71 : 73, 8);
        a.svc = "000000000";
        a.tax = "000000000";
        if (cancel) {
            a.auNo = req.substr(83, 8);
            // The month and day come from the first 18 bytes, which are echoed in the reply. In
            // January 2025, "1231" becomes "20241231".
            std::string mmdd = req.substr(8, 4);
            a.auDate = std::to_string(YearForMonthDay(mmdd, now)) + mmdd;
        }
        a.cryptFlag = 1;
        result = f.auth(libReply, a);
    } else if (m == Message::Cheque) {
        std::string type = req.substr(31, 2), kind = req.substr(59, 2);
        PartnerBill b;
        // "02" maps to one blank, which is a valid type here, so an empty text has to stand for an
        // unknown one.
        b.chkType = type == "00" ? "4" : type == "01" ? "5" : type == "02" ? " " : "";
        if (b.chkType.empty()) return -1;
        // Kinds 13 to 16 pass unchanged, 17 is sent as 19, and any other is refused before the
        // flow is called.
        if (kind == "13" || kind == "14" || kind == "15" || kind == "16")
            b.chkKind = kind;
        else if (kind == "17")
            b.chkKind = "19";
        else
            return -1;
        b.termId = "0110" + req.substr(24, 6);
        b.mchData = kMerchant;
        b.chkNoHead = req.substr(33, 8);
        b.chkNoTail = req.substr(41, 6);
        b.chkAmt = req.substr(61, 8);
        b.issueDate = req.substr(53, 6);
        b.chkExtra = req.substr(47, 6);
        result = f.bill(libReply, b);
    } else {
        // Designated initializers have to follow the order of declaration in PartnerCash; moving a
        // member there means moving it here.
        const PartnerCash c{.trdType = m == Message::CashIssue ? "H1" : "H2",
                            .termId = "0110" + req.substr(24, 6),
                            .mchData = kMerchant,
                            .track = req.substr(33, 38),
                            .amount = "00" + req.substr(73, 8),
                            .svc = "000000000",
                            .tax = "000000000",
                            .insYn = req.substr(72, 1),
                            .swipe = req[30] == '@' ? "K" : "S",
                            .cryptFlag = 1};
        result = f.cash(libReply, c);
    }

    std::string_view code = lib(libReply, 61, 4);
    std::string_view libType = lib(libReply, 4, 2);
    // From here on the reply is written whatever the flow returned, also when result is negative.
    // libReply starts zeroed, so bytes the flow did not fill are copied as NUL, not as blanks.
    std::string r(m == Message::Cheque ? kChequeReply : kLongReply, ' ');
    put(r, 0, std::string_view(req).substr(0, 18), 18);
    put(r, 22, code, 4);
    if (m == Message::Cheque) {
        // An inquiry has a single reply type, while the other messages derive theirs from the type
        // in the flow's answer.
        put(r, 18, "0210", 4);
        put(r, 26, lib(libReply, 21, 8), 8);
        put(r, 34, lib(libReply, 114, 40), 40);
        r[74] = '\r';
    } else if (m == Message::Approval || m == Message::Cancel) {
        put(r, 18, libType == "D1" ? "0210" : libType == "D2" ? "0430" : "", 4);
        put(r, 26, lib(libReply, 77, 8), 8);
        put(r, 34, lib(libReply, 177, 12), 12);
        // Issuer codes are the one part of the answer that is translated; one missing from the
        // table shows as blanks.
        put(r, 46, issuer(lib(libReply, 149, 4)), 4);
        put(r, 50, issuer(lib(libReply, 165, 4)), 4);
        put(r, 54, lib(libReply, 153, 12), 12);
        put(r, 74, lib(libReply, 105, 32), 32);
        r[114] = '\r';
    } else {
        put(r, 18, libType == "H1" ? "9110" : libType == "H2" ? "9210" : "", 4);
        put(r, 26, lib(libReply, 80, 8), 8);
        put(r, 34, lib(libReply, 79, 12), 12);
        // The flow's message is replaced by the fixed text on success and is passed on for every
        // other code.
        put(r, 74, code == "0000" ? std::string_view(kCompleted) : lib(libReply, 91, 40), 40);
        r[114] = '\r';
    }
    std::memcpy(reply, r.data(), r.size());
    return result;
}

}  // namespace draskel::fam
