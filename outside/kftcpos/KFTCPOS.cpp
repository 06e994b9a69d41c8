// Stand-in for the KFTC module. KFTC_POS_TRANS(code, request, reply)
// answers from the scenario file named by KFTCPOS_SCENARIO (read on every
// call), lines "key=value":
//   mode=approve|decline|garbage   (default approve)
//   result=N       the result of codes 242/243/229/230 (default 0)
//   padresult=N    the result of code 232 (default 0)
//   signature=T    the signature data code 232 answers; the picture
//                  "서명이미지.bmp" is written to the current folder
//   approval=T message=T serial=T shop=T codes=T   reply fields
//   reply=T        the reply as given (\xHH escapes)
//   capture=P      one line per call with its arguments, card numbers
//                  starred
#include <fstream>
#include <string>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace {

constexpr std::size_t kReplyRoom = 1025;  // the smallest buffer a caller hands over

standin::Scenario scenario() {
    return standin::readScenario("KFTCPOS_SCENARIO");
}

std::string cp(const standin::Scenario& s, const char* key, const char* fallback) {
    return qtext::toCp949(standin::text(s, key, fallback));
}

std::string fields(std::initializer_list<std::string> list) {
    std::string out;
    for (const std::string& f : list) {
        out += f;
        out += qtext::FS;
    }
    return out;
}

std::string cardReply(const standin::Scenario& s, bool approve) {
    return fields({"261217153045", approve ? "000" : "301", "", "", "", "", "", "",
                   approve ? standin::text(s, "approval", "30012345") : "",
                   standin::text(s, "shop", "KF1234567"),
                   cp(s, "message", approve ? "정상승인" : "거래거절 한도초과"),
                   standin::text(s, "serial", "000777"), cp(s, "cardname", "KF카드"),
                   standin::text(s, "codes", "0102"), cp(s, "acquirer", "KF매입")});
}

std::string cashReply(const standin::Scenario& s, bool approve) {
    return fields({"261217153045", approve ? "000" : "401", "", "", "", "", "", "",
                   approve ? standin::text(s, "approval", "123456789") : "", "",
                   cp(s, "message", approve ? "현금영수증 정상" : "식별번호 오류")});
}

}  // namespace

extern "C" {

void CallPosSetKey(int a, int b, int c) {
    standin::capture(scenario(), "CallPosSetKey " + std::to_string(a) + "|" + std::to_string(b) +
                                     "|" + std::to_string(c));
}

void CallPosSetPath(const char* path) {
    standin::capture(scenario(), std::string("CallPosSetPath ") + (path ? path : ""));
}

int KFTC_POS_TRANS(int code, const char* request, char* reply) {
    const standin::Scenario s = scenario();
    const std::string req = request ? request : "";
    // Approvals (242) and cancels (243) carry the signature in field 12.
    std::string shown = req;
    if (code == 242 || code == 243) {
        const auto [from, to] = standin::fsFieldBounds(req, 11);
        shown = standin::countSignature(req, from, to);
    }
    standin::capture(s, "KFTC_POS_TRANS " + std::to_string(code) + " " +
                            standin::escape(standin::starCards(shown)));
    if (code == 232) {
        const int r = standin::number(s, "padresult", 0);
        if (r != 0) return r;
        const std::string sign = standin::text(s, "signature", "KFSIGN0123456789");
        std::ofstream("서명이미지.bmp", std::ios::binary) << "BM" << sign;
        standin::putReply(reply, kReplyRoom, sign);
        return 0;
    }
    const int result = standin::number(s, "result", 0);
    if (result != 0) return result;
    const std::string mode = standin::text(s, "mode", "approve");
    std::string r;
    if (s.count("reply"))
        r = standin::unescape(s.at("reply"));
    else if (mode == "garbage")
        r = "\xFF\xFE@@##garbage";
    else if (code == 229 || code == 230)
        r = cashReply(s, mode != "decline");
    else
        r = cardReply(s, mode != "decline");
    standin::putReply(reply, kReplyRoom, r);
    return 0;
}

}  // extern "C"
