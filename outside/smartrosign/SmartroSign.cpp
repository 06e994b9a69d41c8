// Stand-in for the SMARTRO library. Every export reads the scenario file
// named by SMARTRO_SCENARIO (on every call), lines "key=value":
//   start=N initial=N     SMT_Dongle_Start / SMT_Dongle_Initial results
//   sign=N                SMT_Get_Sign_Screen's result (default: the length
//                         of signature=T, default "SIGNDATA0123456789")
//   keypad=N number=T     SMT_Keypad_Input's result (default 1) and digits
//   mode=approve|decline|b3   SMT_S_ConnSndRcv (default approve)
//   result=N              SMT_S_ConnSndRcv's result instead (negative: no
//                         reply)
//   reply=T               SMT_S_ConnSndRcv's reply as given (\xHH escapes)
//   b3dt=T b3no=T         the host's date and sequence in a "B3" refusal
//   approval=T message=T cardname=T   reply values
//   capture=P             one line per call; card numbers starred and the
//                         signature counted
// Replies repeat the request's 4-digit length, header and transaction
// number, then FS-separated fields.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace {

const char* kScenario = "SMARTRO_SCENARIO";

std::string cp(const std::string& utf8) {
    return qtext::toCp949(utf8);
}

std::string fs(const std::vector<std::string>& f) {
    std::string r;
    for (const std::string& x : f) {
        r += x;
        r += qtext::FS;
    }
    return r;
}

// The request with the signature replaced by its length.
std::string shown(std::string req) {
    const std::string mark = std::string("YYYNDB") + qtext::FS;
    const std::size_t at = req.find(mark);
    if (at != std::string::npos) {
        const std::size_t from = at + mark.size();
        const std::size_t to = req.find(qtext::FS, from);
        const std::size_t len = (to == std::string::npos ? req.size() : to) - from;
        req.replace(from, len, "<sign " + std::to_string(len) + ">");
    }
    return req;
}

// Card numbers starred after the header (whose transaction number is no
// card number).
std::string masked(const std::string& req) {
    const std::size_t at = req.find(qtext::FS);
    if (at == std::string::npos) return standin::starCards(req);
    return req.substr(0, at) + standin::starCards(req.substr(at));
}

}  // namespace

extern "C" {

int SMT_Dongle_Start(int port, int baud) {
    const standin::Scenario s = standin::readScenario(kScenario);
    standin::capture(s, "SMT_Dongle_Start " + std::to_string(port) + " " + std::to_string(baud));
    return standin::number(s, "start", 0);
}

int SMT_Dongle_Initial(int kind, char* out) {
    const standin::Scenario s = standin::readScenario(kScenario);
    standin::capture(s, "SMT_Dongle_Initial " + std::to_string(kind));
    standin::putReply(out, 20, "PADINFO01");
    return standin::number(s, "initial", 0);
}

int SMT_Get_Sign_Screen(const char* wkey, unsigned char keyIndex, int amount, char* sig,
                        char* out20, char* out40, const char* picture) {
    (void)out20;
    const standin::Scenario s = standin::readScenario(kScenario);
    standin::capture(s, "SMT_Get_Sign_Screen key=" + std::string(wkey ? wkey : "") + " index=" +
                            std::to_string(keyIndex) + " amount=" + std::to_string(amount) +
                            " picture=" + std::string(picture ? picture : ""));
    const std::string signature = standin::text(s, "signature", "SIGNDATA0123456789");
    const int result = standin::number(s, "sign", static_cast<int>(signature.size()));
    if (result < 1) return result;
    standin::putReply(sig, 2048, signature);
    standin::putReply(out40, 40, "SIGNHASH40");
    if (picture && *picture) std::ofstream(picture, std::ios::binary) << "BM stand-in signature";
    return result;
}

int SMT_S_ConnSndRcv(const char* host, int port, const char* msg, int len, char* reply) {
    const standin::Scenario s = standin::readScenario(kScenario);
    const std::string req = msg && len > 0 ? std::string(msg, static_cast<std::size_t>(len)) : "";
    standin::capture(s, "SMT_S_ConnSndRcv host=" + std::string(host ? host : "") +
                            " port=" + std::to_string(port) + " len=" + std::to_string(len) + " " +
                            standin::escape(masked(shown(req))));
    const int result = standin::number(s, "result", 1);
    if (result < 0) return result;
    const std::string mode = standin::text(s, "mode", "approve");
    std::string head = req.substr(0, req.size() < 23 ? req.size() : 23);
    if (head.size() >= 11) head[9] = '1';  // POS0200 -> POS0210
    if (mode == "b3" && head.size() >= 23) {
        head.replace(11, 6, qtext::leftField(standin::text(s, "b3dt", "261216"), 6));
        head.replace(18, 5, qtext::leftField(standin::text(s, "b3no", "00041"), 5));
    }
    const bool cash =
        req.find("010015") != std::string::npos || req.find("020001") != std::string::npos;
    const std::string code = mode == "approve" ? "00" : mode == "b3" ? "B3" : "51";
    const std::string msgText =
        cp(standin::text(s, "message", mode == "approve" ? "정상승인" : "거래거절"));
    std::string r;
    if (s.count("reply"))
        r = standin::unescape(s.at("reply"));
    else if (cash)
        r = fs({head, "", code, "20261217", "153045", "",
                standin::text(s, "approval", "CR0012345678"), mode == "approve" ? "" : msgText, "",
                "", "", "", "NTS000012345"});
    else
        r = fs({head, "", code, "20261217", "153045", "01",
                cp(standin::text(s, "cardname", "SM카드")), "02", "123456789012345", "",
                mode == "approve" ? standin::text(s, "approval", "30012345") : "", "", msgText,
                cp("공지")});
    standin::putReply(reply, 2048, r);
    return result;
}

int SMT_Keypad_Input(char* out, int kind) {
    const standin::Scenario s = standin::readScenario(kScenario);
    standin::capture(s, "SMT_Keypad_Input " + std::to_string(kind));
    const int result = standin::number(s, "keypad", 1);
    if (result > 0) standin::putReply(out, 21, standin::text(s, "number", " 01012345678 "));
    return result;
}

int SMT_Dongle_Stop(void) {
    const standin::Scenario s = standin::readScenario(kScenario);
    standin::capture(s, "SMT_Dongle_Stop");
    return 0;
}

}  // extern "C"
