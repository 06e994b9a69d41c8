// Stand-in for the KCP client library. Every export reads the scenario file
// named by KCPDLL_SCENARIO (on every call), lines "key=value":
//   mode=approve|decline|error|garbage   KCPDataProcPos (default approve)
//     decline: result code "8000" with a refusal text; error: result byte 0
//     and the library's error text in the buffer; garbage: a reply without
//     FS fields
//   reply=T       the reply text as given (\xHH escapes) instead of one built
//   approval=T serial=T datetime=T message=T shop=T error=T   reply values
//   sign=N        BIZBOX_Sign_View's result (default 0); signature=T its data
//   picture=P     where a captured signature's picture is written
//   pin=N         BIZBOX_PinNormal's result (default 0); number=T the digits
//   capture=P     one line per call; card numbers starred, signatures counted
//   upper=N       KCPDataProcPos answers one byte; N fills the register bits
//                 above it (as a real library leaves them as they happen to
//                 be), so a caller reading a wider type than the byte shows
// Replies are FS-separated fields, each closed by its FS.
#include <cstring>
#include <string>
#include <vector>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace {

constexpr std::size_t kReplyLimit = 1025;
constexpr std::size_t kCryptLimit = 41;
constexpr std::size_t kPinLimit = 21;

const char* kScenario = "KCPDLL_SCENARIO";

std::string cp(const std::string& utf8) {
    return qtext::toCp949(utf8);
}

std::string fields(const std::vector<std::string>& f) {
    std::string r;
    for (const std::string& x : f) {
        r += x;
        r += qtext::FS;
    }
    return r;
}

// The request's code (its second field) and its FS-separated fields.
std::vector<std::string> split(const std::string& req) {
    std::vector<std::string> out;
    std::string cur;
    for (const char c : req) {
        if (c == qtext::FS) {
            out.push_back(cur);
            cur.clear();
        } else if (c != qtext::STX && c != qtext::ETX) {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

std::string cardReply(const standin::Scenario& s, const std::string& code, bool approve) {
    return fields(
        {"PAIR", approve ? "0000" : "8000", "01", cp(standin::text(s, "cardname", "KC카드")),
         standin::text(s, "shop", "123456789012345"), cp("KC매입"),
         standin::text(s, "datetime", "261217153045"), standin::text(s, "serial", "000123"),
         approve ? standin::text(s, "approval", "12345678") : "", code, "",
         cp(standin::text(s, "message", approve ? "정상승인" : "거래거절 한도초과")),
         cp("감사합니다"), cp("공지")});
}

std::string cashReply(const standin::Scenario& s, const std::string& code, bool approve) {
    return fields({"PAIR", approve ? "0000" : "8000", standin::text(s, "datetime", "261217153045"),
                   code, approve ? standin::text(s, "approval", "123456789") : "", "", "",
                   approve ? "" : cp(standin::text(s, "message", "식별번호 오류")),
                   approve ? "" : cp("재입력"), cp(standin::text(s, "message", "현금영수증 승인")),
                   cp("국세청 126"), "", ""});
}

std::string chequeReply(const standin::Scenario& s, bool approve) {
    return fields({"PAIR", approve ? "0000" : "8000", "3310", "", "", "",
                   cp(standin::text(s, "message", approve ? "정상수표" : "사고수표")),
                   cp("국민은행")});
}

// A download refusal: its message is the 15th field.
std::string downloadError(const standin::Scenario& s) {
    std::vector<std::string> f;
    for (int i = 1; i < 15; ++i) f.push_back(std::to_string(i));
    f.push_back(standin::text(s, "error", "LINK DOWN"));
    return fields(f);
}

// The answer byte in the low bits of the return register, the scenario's
// "upper" above it.
unsigned answer(const standin::Scenario& s, unsigned char byte) {
    return (static_cast<unsigned>(standin::number(s, "upper", 0)) << 8) | byte;
}

}  // namespace

extern "C" {

unsigned KCPDataProcPos(const char* host, int port, const char* request, char* reply) {
    const standin::Scenario s = standin::readScenario(kScenario);
    const std::string req = request ? request : "";
    const std::vector<std::string> f = split(req);
    const std::string code = f.size() > 1 ? f[1] : "";
    // A signature travels in the field after "TN01YYRD": the capture counts it.
    std::string shown = req;
    const std::string mark = std::string("TN01YYRD") + qtext::FS;
    const std::size_t at = shown.find(mark);
    if (at != std::string::npos) {
        const std::size_t from = at + mark.size();
        const std::size_t to = shown.find(qtext::FS, from);
        const std::size_t len = (to == std::string::npos ? shown.size() : to) - from;
        shown.replace(from, len, "<sign " + std::to_string(len) + ">");
    }
    standin::capture(s, "KCPDataProcPos host=" + std::string(host ? host : "") +
                            " port=" + std::to_string(port) + " " +
                            standin::escape(standin::starCards(shown)));
    const std::string mode = standin::text(s, "mode", "approve");
    if (mode == "error") {
        standin::putReply(
            reply, kReplyLimit,
            code == "9900" ? downloadError(s) : cp(standin::text(s, "error", "서버 연결 실패")));
        return answer(s, 0);
    }
    const bool approve = mode != "decline";
    std::string r;
    if (s.count("reply"))
        r = standin::unescape(s.at("reply"));
    else if (mode == "garbage")
        r = "\xFF\xFE@@##garbage";
    else if (code == "7600" || code == "7602")
        r = cashReply(s, code, approve);
    else if (code == "3310")
        r = chequeReply(s, approve);
    else if (code == "9900")
        r = fields({"PAIR", "0000"});
    else
        r = cardReply(s, code, approve);
    standin::putReply(reply, kReplyLimit, r);
    return answer(s, 1);
}

int cryptCard(int mode, const char* track, char* out) {
    const standin::Scenario s = standin::readScenario(kScenario);
    const std::string t = track ? track : "";
    standin::capture(
        s, "cryptCard " + std::to_string(mode) + " " + standin::escape(standin::starCards(t)));
    // Never the number itself: its first six digits and its length.
    std::string enc = "ENC" + t.substr(0, 6) + "L" + std::to_string(t.size());
    standin::putReply(out, kCryptLimit, enc);
    return 0;
}

int BIZBOX_Sign_View(int port, const char* amount, int wait, char* area, char* out) {
    (void)area;
    const standin::Scenario s = standin::readScenario(kScenario);
    standin::capture(s, "BIZBOX_Sign_View port=" + std::to_string(port) + " wait=" +
                            std::to_string(wait) + " " + standin::escape(amount ? amount : ""));
    const int result = standin::number(s, "sign", 0);
    if (result < 0) return result;
    standin::putReply(out, kReplyLimit, standin::text(s, "signature", "SIGNDATA0123456789"));
    const std::string picture = standin::text(s, "picture", "");
    if (!picture.empty()) {
        std::ofstream bmp(picture, std::ios::binary);
        bmp << "BM stand-in signature";
    }
    return result;
}

int BIZBOX_PinNormal(int port, const char* amount, int wait, char* area, char* out) {
    const standin::Scenario s = standin::readScenario(kScenario);
    standin::capture(
        s, "BIZBOX_PinNormal port=" + std::to_string(port) + " wait=" + std::to_string(wait) +
               " area=" + standin::escape(std::string(area ? area : "", area ? 11 : 0)) + " " +
               standin::escape(amount ? amount : ""));
    const int result = standin::number(s, "pin", 0);
    if (result < 0) return result;
    standin::putReply(out, kPinLimit, standin::text(s, "number", "01012345678"));
    return result;
}

}  // extern "C"
