// Stand-in for the STAR client library. StarTran(request, reply, pad port,
// "NO", "REAL") answers from the scenario file named by STARPOS_SCENARIO
// (read on every call), lines "key=value":
//   mode=approve|decline|short|garbage   (default approve)
//   result=N     the call's result (default 0; negative: no reply written)
//   layout=T     positions 5-6 of a card reply (default "10")
//   reply=T      the reply as given (\xHH escapes) instead of one built
//   approval=T message=T message1=T message2=T notice=T   reply values
//   capture=P    one line per call: port, the two texts and the request
//                with card numbers starred
#include <string>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace {

constexpr std::size_t kReplyRoom = 1025;

// Writes text, blank-filled to width, at the 1-based position.
void put(std::string& r, std::size_t pos, const std::string& text, std::size_t width) {
    if (r.size() < pos - 1 + width) r.resize(pos - 1 + width, ' ');
    r.replace(pos - 1, width, qtext::leftField(text, width));
}

std::string cp(const standin::Scenario& s, const char* key, const char* fallback) {
    return qtext::toCp949(standin::text(s, key, fallback));
}

std::string cardReply(const standin::Scenario& s, bool approve) {
    const std::string layout = standin::text(s, "layout", "10");
    std::string r(315, ' ');
    put(r, 1, "STAR", 4);
    put(r, 5, layout, 2);
    put(r, 15, approve ? "0000" : "7001", 4);
    put(r, 19, "0777", 4);
    put(r, 35, "20261217153045", 14);
    put(r, 50, approve ? standin::text(s, "approval", "300012345678") : "", 12);
    put(r, 62, "017", 3);
    put(r, 65, cp(s, "cardname", "STAR카드"), 16);
    put(r, 83, "02", 2);
    put(r, 85, cp(s, "acquirer", "STAR매입"), 16);
    put(r, 101, "123456789012345", 15);
    const std::string message = cp(s, "message", approve ? "정상승인" : "거래거절 한도초과");
    // The layouts overlap (163, 227-250): a refusal carries its message only.
    if (layout == "10") {
        put(r, 116, message, 48);
        if (approve) {
            put(r, 163, cp(s, "message1", "MSG1"), 32);
            put(r, 195, cp(s, "message2", "MSG2"), 32);
            put(r, 227, cp(s, "notice", "NOTICE"), 32);
        }
    } else {
        if (approve) put(r, 227, cp(s, "notice", "NOTICE"), 32);
        put(r, 203, message, 48);
        if (approve) {
            put(r, 252, cp(s, "message1", "MSG1"), 32);
            put(r, 284, cp(s, "message2", "MSG2"), 32);
        }
    }
    return r;
}

std::string cashReply(const standin::Scenario& s, bool approve) {
    std::string r(109, ' ');
    put(r, 1, "STAR", 4);
    put(r, 15, approve ? "0000" : "8001", 4);
    put(r, 35, "20261217", 8);
    put(r, 44, "153045", 6);
    put(r, 50, approve ? standin::text(s, "approval", "123456789") : "", 12);
    put(r, 62, cp(s, "message", approve ? "현금영수증 정상" : "식별번호 오류"), 48);
    return r;
}

}  // namespace

extern "C" {

int StarTran(const char* request, char* reply, int port, const char* no, const char* real) {
    const standin::Scenario s = standin::readScenario("STARPOS_SCENARIO");
    const std::string req = request ? request : "";
    standin::capture(s, "StarTran port=" + std::to_string(port) + " " + (no ? no : "") + " " +
                            (real ? real : "") + " " + standin::escape(standin::starCards(req)));
    const int result = standin::number(s, "result", 0);
    if (result < 0) return result;
    const std::string mode = standin::text(s, "mode", "approve");
    std::string r;
    if (s.count("reply"))
        r = standin::unescape(s.at("reply"));
    else if (mode == "garbage")
        r = "\xFF\xFE@@##garbage";
    else if (req.size() >= 6 && req.substr(4, 2) == "40")
        r = cashReply(s, mode != "decline");
    else
        r = cardReply(s, mode != "decline");
    if (mode == "short") r = r.substr(0, 20);
    standin::putReply(reply, kReplyRoom, r);
    return result;
}

}  // extern "C"
