// The partner adapter for 182-byte requests and 253-byte replies
// (TorviApprovalPLV).
#include <cstring>
#include <string>

#include "approval_link/CardRequests.h"
#include "approval_link/Texts.h"
#include "approval_link/families/PartnerAdapters.h"

namespace draskel::fam {
namespace {

// Sent as the merchant data of every request this adapter makes. The escapes keep the bytes
// independent of the source file's encoding.
const std::string kMerchant = "\xc6\xc8\xba\xbb";  // 팔본
constexpr char kRequestLabel[] =
    "\xc6\xc8\xba\xbb \xbf\xe4\xc3\xbb \xc0\xfc\xb9\xae";  // 팔본 요청 전문
constexpr char kReplyLabel[] = "\xc6\xc8\xba\xbb\xc0\xc0\xb4\xe4\xc0\xfc\xb9\xae";  // 팔본응답전문
constexpr char kApproved[] = "\xc1\xa4\xbb\xf3\xbd\xc2\xc0\xce";                    // 정상승인
constexpr std::size_t kRequestLen = 182;
constexpr std::size_t kReplyLen = 253;

// The partner's codes for the library's issuer codes.
constexpr const char* kIssuers[32][2] = {
    {"1101", "01"}, {"1102", "02"}, {"1103", "03"}, {"1104", "04"}, {"1105", "05"}, {"1106", "06"},
    {"1107", "07"}, {"1108", "08"}, {"1110", "09"}, {"1111", "10"}, {"1112", "11"}, {"1180", "12"},
    {"1181", "13"}, {"1182", "14"}, {"1185", "15"}, {"1186", "16"}, {"2207", "17"}, {"2211", "18"},
    {"2221", "19"}, {"2226", "20"}, {"2227", "21"}, {"2234", "22"}, {"2235", "23"}, {"2237", "24"},
    {"2253", "25"}, {"2281", "26"}, {"2283", "27"}, {"3302", "28"}, {"3305", "29"}, {"4401", "30"},
    {"4450", "31"}, {"4451", "32"}};

// Tells compose which library reply layout to read, since card, cash and cheque replies keep their
// fields at different positions.
enum class Kind { Card, Cash, Cheque };

// Looks for an exact match and falls back to "00". The codes have gaps, so the table cannot be
// replaced by arithmetic: "1108" gives "08" but "1110" gives "09".
const char* issuer(std::string_view code) {
    for (const auto& row : kIssuers)
        if (code == row[0]) return row[1];
    return "00";
}

// "잔액:", "환불:" or the same in '[': the digits after it, last six, zero-filled.
std::string balance(std::string_view message) {
    static const std::string_view marks[] = {
        "\xc0\xdc\xbe\xd7:", "\xc8\xaf\xba\xd2:", "[\xc0\xdc\xbe\xd7:", "[\xc8\xaf\xba\xd2:"};
    for (std::string_view mark : marks) {
        // The mark must open the message; the same text further in is ignored.
        if (message.substr(0, mark.size()) != mark) continue;
        long long v = 0;
        int digits = 0;
        for (std::size_t i = mark.size(); i < message.size() && digits < 8; ++i) {
            char c = message[i];
            if (c < '0' || c > '9') break;
            v = v * 10 + (c - '0');
            ++digits;
        }
        char out[8];
        // "5000" becomes "005000" and "12345678" becomes "345678". A mark with no digits after it
        // gives "000000". Six digits and the terminator fit in out.
        std::snprintf(out, sizeof out, "%06lld", v % 1000000);
        return out;
    }
    return "000000";
}

// Bytes of a CP949 text that fit width without splitting a two-byte character.
std::size_t fitBytes(std::string_view s, std::size_t width) {
    std::size_t i = 0;
    while (i < s.size()) {
        // A byte from 0x81 up takes the next one with it, unless it is the last. With 29 ASCII
        // bytes before a two-byte character and a width of 30, the result is 29.
        std::size_t step = static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size() ? 2 : 1;
        if (i + step > width) break;
        i += step;
    }
    return i;
}

// Starts from 253 blanks, so any position not filled below stays blank. Bytes 1 to 25 of the
// request are echoed, which is why req must already be padded by the caller.
std::string compose(const std::string& req, const char* libReply, Kind kind) {
    std::string r(kReplyLen, ' ');
    r[0] = 0x02;
    put(r, 1, std::string_view(req).substr(1, 25), 25);
    std::string_view code = lib(libReply, 61, 4);
    put(r, 26, code, 4);
    put(r, 60, lib(libReply, 7, 10), 10);
    if (kind == Kind::Card) {
        std::string_view message = lib(libReply, 105, 32);
        // The balance is taken from the message here because an approved reply replaces that
        // message with fixed text at 118.
        put(r, 30, balance(message), 6);
        put(r, 36, issuer(lib(libReply, 165, 4)), 2);
        put(r, 38, issuer(lib(libReply, 149, 4)), 2);
        put(r, 40, lib(libReply, 177, 16), 16);
        put(r, 70, lib(libReply, 77, 8), 8);
        put(r, 78, lib(libReply, 153, 12), 12);
        put(r, 98, lib(libReply, 169, 8), 8);
        put(r, 118, code == "0000" ? std::string_view(kApproved) : message, 32);
    } else if (kind == Kind::Cash) {
        put(r, 38, lib(libReply, 79, 2), 2);
        put(r, 70, lib(libReply, 81, 7), 7);
        if (code == "0000") {
            put(r, 98, lib(libReply, 116, 25), 25);
            put(r, 128, lib(libReply, 141, 30), 30);
        } else {
            std::string_view message = lib(libReply, 91, 60);
            // Splits the 60-byte message over two fields without cutting a character. If the first
            // part ends at 29 bytes, the second starts with the whole character and is fitted to
            // 30 again.
            std::size_t first = fitBytes(message, 30);
            put(r, 98, message.substr(0, first), 30);
            std::string_view rest = message.substr(first);
            put(r, 128, rest.substr(0, fitBytes(rest, 30)), 30);
        }
    } else {
        put(r, 118, lib(libReply, 114, 40), 40);
    }
    put(r, 158, "TORVI", 5);
    put(r, 163, lib(libReply, 17, 8), 8);
    r[251] = '\r';
    r[252] = 0x03;
    return r;
}

// Needs the padded request, because substr throws when its start lies past the end. The track
// appears as 39 asterisks and is never read here.
void logFields(PartnerFlows& f, const std::string& req) {
    auto line = [&](const char* label, std::string_view value, int width) {
        std::string v(value);
        std::string padded =
            v.size() < static_cast<std::size_t>(width) ? std::string(width - v.size(), ' ') + v : v;
        f.logText(std::string(label) + ": { " + padded + " }");
    };
    line("sTrdType  ", req.substr(1, 2), 2);
    line("sTermID  ", req.substr(76, 10), 10);
    line("sTrackData  ", std::string(39, '*'), 40);
    line("sSwipeYn  ", req.substr(26, 1), 1);
    line("sInstalMonth  ", req.substr(66, 2), 2);
    line("sTradeAmt  ", req.substr(68, 8), 10);
}

// The bytes each trade type reads.
std::size_t needed(std::string_view type) {
    // Each length is the end of the last field the type needs: 86 is the terminal ID at 76 plus
    // 10, and 100 is the six bytes at 94. Other types need only the type itself.
    if (type == "D1" || type == "L1" || type == "L3" || type == "L4" || type == "H1" ||
        type == "H2" || type == "H4")
        return 86;
    if (type == "D2" || type == "R2" || type == "L2" || type == "L5" || type == "L6" ||
        type == "C1")
        return 100;
    return 3;
}

}  // namespace

// Validates and pads the request, logs it masked, maps its type to a library call and turns the
// library's reply into the partner's layout. reply must hold 253 bytes; no terminator is added.
int TorviPlvApproval(PartnerFlows& f, const char* request, char* reply) {
    if (!request || !reply) return kPartnerBadRequest;
    std::string req = PartnerText(request, kRequestLen);
    // The size test comes first so that the type can be read at all. Padding follows the test, or
    // short requests would always pass it.
    if (req.size() < 3 || req.size() < needed(req.substr(1, 2))) return kPartnerBadRequest;
    req.resize(kRequestLen, ' ');

    std::string shown = req;
    // Covers the 39 track bytes, positions 27 to 65. For C1 the same range holds the cheque number
    // and issue date.
    for (std::size_t i = 27; i <= 65; ++i) shown[i] = '*';
    f.logText(kRequestLabel);
    f.logBytes(shown);

    const std::string type = req.substr(1, 2);
    const std::string termId = req.substr(76, 10);
    const std::string track = req.substr(27, 39);
    const std::string swipe = req.substr(26, 1);
    const std::string auDate = "20" + req.substr(94, 6);

    // Zeroed because compose reads it whatever the library call returned.
    char libReply[367] = {};
    int result = 0;
    Kind kind = Kind::Card;
    PartnerAuth a;
    a.termId = termId;
    a.mchData = kMerchant;
    a.track = track;
    a.swipe = swipe;
    a.svc = "000000000";
    a.tax = "000000000";
    a.cryptFlag = 1;
    if (type == "D1" || type == "L1" || type == "L3" || type == "L4") {
        a.trdType = "D1";
        // L3 and L4 send fixed amounts of one and two won with month "00". D1 and L1 widen the
        // request's eight digits to twelve, so "00010000" becomes "000000010000".
        a.month = type == "D1" || type == "L1" ? req.substr(66, 2) : "00";
        a.amount = type == "L3"   ? "000000000001"
                   : type == "L4" ? "000000000002"
                                  : "0000" + req.substr(68, 8);
        if (type == "D1" || type == "L1") logFields(f, req);
        result = f.auth(libReply, a);
    } else if (type == "D2" || type == "R2" || type == "L2" || type == "L5") {
        a.trdType = "D2";
        a.month = req.substr(66, 2);
        a.amount = "0000" + req.substr(68, 8);
        a.auNo = req.substr(86, 8);
        a.auDate = auDate;
        result = f.auth(libReply, a);
    } else if (type == "L6") {
        // A prepared cancellation of a two-won approval, marked as an
        // automatic cancellation at 307.
        const std::string auNo = req.substr(86, 8);
        draskel::CardArgs c{"D2",          termId.c_str(), kMerchant.c_str(), track.c_str(),
                            swipe.c_str(), "00",           "000000000002",    "000000000",
                            "000000000",   auNo.c_str(),   auDate.c_str(),    1};
        Record prepared(kCardRequestLen);
        // A failed build returns before anything is written to reply.
        if (BuildAuthRequest(f.message(), prepared, c) != 0) {
            f.logText(text::kEncryptFailed);
            return -1;
        }
        // Set after the build, so the builder cannot overwrite it, and before the record is sent.
        prepared.constant(307, "1");
        result = f.prepared(libReply, kCardReplyLen, prepared);
    } else if (type == "C1") {
        kind = Kind::Cheque;
        PartnerBill b;
        b.termId = termId;
        b.mchData = kMerchant;
        b.chkType = "4";
        // C1 reuses the track area: 27 to 34 and 35 to 40 hold the two parts of the number, 41 to
        // 46 the issue date.
        b.chkNoHead = req.substr(27, 8);
        b.chkNoTail = req.substr(35, 6);
        std::string k = req.substr(66, 2);
        // Any kind other than 13 to 16 is sent as "19".
        b.chkKind = k == "13" || k == "14" || k == "15" || k == "16" ? k : "19";
        b.chkAmt = req.substr(68, 8);
        b.issueDate = req.substr(41, 6);
        b.chkExtra = req.substr(94, 6) + "        ";
        result = f.bill(libReply, b);
    } else if (type == "H1" || type == "H2" || type == "H4") {
        kind = Kind::Cash;
        PartnerCash c;
        // H4 is sent to the library as H2.
        c.trdType = type == "H1" ? "H1" : "H2";
        c.termId = termId;
        c.mchData = kMerchant;
        c.track = track;
        // The cash amount is ten digits wide, not twelve as for cards.
        c.amount = "00" + req.substr(68, 8);
        c.svc = "000000000";
        c.tax = "000000000";
        c.insYn = req.substr(67, 1);
        c.swipe = swipe;
        c.cryptFlag = 1;
        result = f.cash(libReply, c);
    } else {
        // An unknown type gets a blank reply and 0 without a library call.
        std::memset(reply, ' ', kReplyLen);
        return 0;
    }
    // Runs for failed calls too, so the partner receives a composed reply together with the
    // non-zero result.
    std::string r = compose(req, libReply, kind);
    std::memcpy(reply, r.data(), r.size());
    f.logText(kReplyLabel);
    f.logBytes(r);
    return result;
}

}  // namespace draskel::fam
