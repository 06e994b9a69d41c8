// The partner adapter for separator-framed card requests and fixed-position
// cheque and cash-receipt requests (QVX exports).
#include <cstring>
#include <string>
#include <vector>

#include "approval_link/families/PartnerAdapters.h"

namespace draskel::fam {
namespace {

// 누벤인포테크, blank-padded to 20
const std::string kMerchant =
    std::string("\xb4\xa9\xba\xa5\xc0\xce\xc6\xf7\xc5\xd7\xc5\xa9") + "        ";
constexpr char kRequestLabel[] =
    "\xb4\xa9\xba\xa5\xbf\xe4\xc3\xbb\xc0\xfc\xb9\xae";  // 누벤요청전문
constexpr char kReplyLabel[] = "\xb4\xa9\xba\xa5\xc0\xc0\xb4\xe4\xc0\xfc\xb9\xae";  // 누벤응답전문
constexpr char kRefused[] = "\xba\xd2\xb0\xa1";                                     // 불가
constexpr char kCompleted[] = "\xc1\xa4\xbb\xf3\xbf\xcf\xb7\xe1";                   // 정상완료
constexpr char kFs = 0x1C;
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kSi = 0x0F;
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxField = 3072;

// Each request length is the end of the last field its adapter reads: 67 + 8 = 75 for the cheque
// amount, 100 + 1 = 101 for the purpose flag. Reading a later field means raising the length too,
// because the substr calls rely on the size check against it.
constexpr std::size_t kBillRequestLen = 75;   // up to the cheque amount
constexpr std::size_t kCashRequestLen = 101;  // up to the purpose flag
constexpr std::size_t kAuthReplyLen = 261;
constexpr std::size_t kBillReplyLen = 95;
constexpr std::size_t kCashReplyLen = 271;

// Shortens only: a text below width comes back as it is, without the blank padding that put()
// adds.
std::string cut(std::string_view s, std::size_t width) {
    return std::string(s.substr(0, width));
}

// Logs the bytes as given, so a caller has to mask card data before the call.
void logRequest(PartnerFlows& f, std::string shown) {
    f.logText(kRequestLabel);
    f.logBytes(shown);
}

void logReply(PartnerFlows& f, const std::string& reply) {
    f.logText(kReplyLabel);
    f.logBytes(reply);
}

}  // namespace

// Splits the text at its separators, runs the approval flow and lays its answer out at fixed
// offsets. A negative flow result is returned with reply untouched; any other result becomes 0,
// and the partner reads the outcome from byte 13 and the code at 33.
int QvxAuthRequest(PartnerFlows& f, const char* request, char* reply, std::time_t now) {
    if (!request || !reply) return kPartnerBadRequest;
    // The text must end with ETX before its NUL.
    std::size_t n = 0;
    while (n < kMaxText && request[n] != '\0' && request[n] != kEtx) ++n;
    // The length test comes first so that request[kMaxText] is not read. At least 22 bytes are
    // needed for the type at 11 and for the field search that starts at 22.
    if (n >= kMaxText || request[n] != kEtx || n < 22) return kPartnerBadRequest;
    std::string text(request, n);

    // Field k: the text after the k-th separator (the first one at 21).
    std::vector<std::string> fields;
    std::size_t start = 22;
    // The part after the last separator is pushed before the loop ends, so there is at least one
    // field: "AB", separator, "CD" gives two, and a text of exactly 22 bytes gives one empty
    // field.
    for (;;) {
        std::size_t fs = text.find(kFs, start);
        std::size_t end = fs == std::string::npos ? text.size() : fs;
        fields.push_back(text.substr(start, std::min(end - start, kMaxField)));
        if (fs == std::string::npos) break;
        start = fs + 1;
    }
    // Counts from 1. A field the partner left off reads as empty, just like one sent empty, so the
    // code below needs no size checks.
    auto field = [&](std::size_t k) { return k <= fields.size() ? fields[k - 1] : std::string(); };

    // The logged copy hides field 2 (the card data).
    std::string shown = text + kEtx;
    // Field 2 runs from the separator that ends field 1 to the next one, or to the end of the
    // text. The offsets found in text also fit shown, which differs only by the ETX added at its
    // end.
    std::size_t cardStart = text.find(kFs, 22);
    if (cardStart != std::string::npos) {
        std::size_t cardEnd = text.find(kFs, cardStart + 1);
        if (cardEnd == std::string::npos) cardEnd = text.size();
        for (std::size_t i = cardStart + 1; i < cardEnd; ++i) shown[i] = '*';
    }
    logRequest(f, shown);

    std::string partnerType = text.substr(11, 2);
    PartnerAuth a;
    // D4 is the partner's cancellation and becomes the flow's D2; any type other than D1 and D4
    // goes on as an empty text.
    a.trdType = partnerType == "D1" ? "D1" : partnerType == "D4" ? "D2" : "";
    a.termId = cut(field(1), 10);
    std::string card = field(2);
    // The first character of the card field tells how it was read and is not part of the track,
    // which starts one character later.
    a.swipe = !card.empty() && card[0] == 'A' ? "S" : "K";
    a.track = card.empty() ? std::string() : cut(std::string_view(card).substr(1), 40);
    a.month = cut(field(3), 2);
    a.amount = cut(field(4), 12);
    a.svc = "000000000";
    a.tax = "000000000";
    a.auNo = cut(field(6), 12);
    std::string date = cut(field(7), 6);
    // The partner sends six date digits, so the current century goes in front: in 2025, "240131"
    // becomes "20240131". An empty field leaves auDate empty.
    if (!date.empty()) {
        std::tm tm{};
        localtime_r(&now, &tm);
        a.auDate = std::to_string((tm.tm_year + 1900) / 100) + date;
    }
    a.mchData = kMerchant;
    a.cryptFlag = 1;

    char libReply[367] = {};
    int result = f.auth(libReply, a);
    if (result < 0) return result;

    // Starting from blanks means that the gaps between the fields written below go out as spaces.
    std::string r(kAuthReplyLen, ' ');
    r[0] = kStx;
    put(r, 1, "EF", 2);
    put(r, 3, "YYYYYYYY", 8);
    put(r, 11, partnerType, 2);
    r[13] = lib(libReply, 61, 4) == "0000" ? 'P' : 'q';
    put(r, 14, "0000040", 7);
    r[21] = kFs;
    put(r, 22, lib(libReply, 7, 10), 10);
    r[32] = kFs;
    put(r, 33, lib(libReply, 61, 4), 4);
    r[37] = kFs;
    put(r, 38, "000", 3);
    r[41] = kFs;
    put(r, 42, "0000", 4);
    r[46] = kFs;
    put(r, 47, lib(libReply, 91, 12), 12);
    // The date at 89 has eight digits with the century, while the 12 bytes copied from 91 start
    // after it. With "20240131" at 89 the copy begins "240131" and the weekday digit is '3', a
    // Wednesday. A blank or unreadable date gives a blank.
    int wd = libReply[89] == ' ' ? -1 : WeekDay(lib(libReply, 89, 8));
    r[59] = wd < 0 ? ' ' : static_cast<char>('0' + wd);
    r[60] = kFs;
    r[73] = kFs;
    put(r, 74, lib(libReply, 77, 8), 8);
    r[82] = kFs;
    put(r, 83, "**", 2);
    r[99] = kFs;
    put(r, 100, "**", 2);
    r[116] = kSi;
    put(r, 117, lib(libReply, 153, 12), 12);
    r[131] = kFs;
    put(r, 132, lib(libReply, 177, 15), 15);
    r[147] = kFs;
    put(r, 148, "00", 2);
    r[162] = kFs;
    r[163] = 'D';
    r[164] = kFs;
    put(r, 165, lib(libReply, 105, 32), 32);
    r[229] = kFs;
    r[238] = kFs;
    r[259] = kEtx;
    // The closing NUL is one of the 261 bytes, so the copy and the log below go by r.size() and
    // not by a string length.
    r[260] = '\0';
    std::memcpy(reply, r.data(), r.size());
    logReply(f, r);
    return 0;
}

// Reads the cheque fields by position, refusing a short text before it is logged or sent. As in
// QvxAuthRequest, a negative flow result leaves reply untouched.
int QvxBillRequest(PartnerFlows& f, const char* request, char* reply) {
    if (!request || !reply) return kPartnerBadRequest;
    // Nothing past the last field read is ever looked at.
    std::string text = PartnerText(request, kBillRequestLen);
    if (text.size() < kBillRequestLen) return kPartnerBadRequest;
    logRequest(f, text);

    PartnerBill b;
    b.termId = text.substr(24, 10);
    b.mchData = kMerchant;
    b.chkType = "4";
    b.chkNoHead = text.substr(39, 8);
    b.chkNoTail = text.substr(47, 6);
    // Six characters from the request plus eight blanks make a field of 14.
    b.chkExtra = text.substr(53, 6) + "        ";
    b.issueDate = text.substr(59, 6);
    b.chkKind = text.substr(65, 2);
    b.chkAmt = text.substr(67, 8);

    char libReply[175] = {};
    int result = f.bill(libReply, b);
    if (result < 0) return result;

    std::string r(kBillReplyLen, ' ');
    put(r, 0, "QV01", 4);
    put(r, 4, text.substr(4, 8), 8);
    put(r, 12, "0000000210", 10);
    std::string_view code = lib(libReply, 61, 4);
    // The flow can put a four-byte Korean word where the code belongs; the partner gets "9999" in
    // its place.
    put(r, 22, code == kRefused ? std::string_view("9999") : code, 4);
    put(r, 26, lib(libReply, 25, 6), 6);
    put(r, 32, "000", 3);
    put(r, 35, lib(libReply, 114, 40), 40);
    std::memcpy(reply, r.data(), r.size());
    logReply(f, r);
    return 0;
}

int QvxCashRequest(PartnerFlows& f, const char* request, char* reply) {
    if (!request || !reply) return kPartnerBadRequest;
    std::string text = PartnerText(request, kCashRequestLen);
    if (text.size() < kCashRequestLen) return kPartnerBadRequest;
    std::string shown = text;
    // Bytes 36 to 72 are the 37 bytes sent as the track below; both ranges must change together.
    for (std::size_t i = 36; i <= 72; ++i) shown[i] = '*';
    logRequest(f, shown);

    std::string type = text.substr(18, 4), code40 = text.substr(22, 2);
    PartnerCash c;
    // Only processing code "40" is accepted: with it "0200" becomes H1 and "0420" becomes H2.
    // Everything else is passed on as an empty type.
    c.trdType = code40 != "40" ? "" : type == "0200" ? "H1" : type == "0420" ? "H2" : "";
    c.termId = text.substr(24, 10);
    c.mchData = kMerchant;
    c.swipe = text.substr(35, 1);
    c.track = text.substr(36, 37);
    // The partner's nine digits are widened to ten with a leading zero.
    c.amount = "0" + text.substr(73, 9);
    c.svc = text.substr(82, 9);
    c.tax = text.substr(91, 9);
    c.insYn = text.substr(100, 1);
    c.cryptFlag = 1;

    char libReply[192] = {};
    int result = f.cash(libReply, c);
    if (result < 0) return result;

    std::string r(kCashReplyLen, ' ');
    put(r, 0, "QV01", 4);
    put(r, 4, text.substr(4, 8), 8);
    put(r, 12, "000000", 6);
    std::string_view libType = lib(libReply, 4, 2);
    // The reply type follows the type the flow sent back, not the request; an unknown one leaves
    // four blanks.
    put(r, 18, libType == "H1" ? "0210" : libType == "H2" ? "0430" : "", 4);
    put(r, 22, "40", 2);
    put(r, 24, text.substr(24, 10), 10);
    std::string_view code = lib(libReply, 61, 4);
    put(r, 34, code, 4);
    put(r, 38, lib(libReply, 65, 8), 8);
    put(r, 46, lib(libReply, 73, 6), 6);
    put(r, 52, lib(libReply, 79, 9), 9);
    // On success the fixed text fills 61 to 120 and two more fields of the answer follow from 121.
    // Otherwise the flow's own message takes the 60 bytes and the rest stays blank.
    if (code == "0000") {
        put(r, 61, kCompleted, 60);
        put(r, 121, lib(libReply, 116, 25), 25);
        put(r, 151, lib(libReply, 141, 30), 30);
    } else {
        put(r, 61, lib(libReply, 91, 60), 60);
    }
    std::memcpy(reply, r.data(), r.size());
    logReply(f, r);
    return 0;
}

}  // namespace draskel::fam
