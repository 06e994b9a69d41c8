// Stand-in for the KOVAN client library. Kovan_Send2(host, port, request,
// reply of 1025 bytes, signature, signature length) and Kovan_Ack() answer
// from the scenario file named by HPOSAPP_SCENARIO, with the keys of the
// NICE stand-in (mode, result, code, ack, netcode, reply, approval, serial,
// datetime, message, capture); the reply has the same layout.
#include <string>

#include "outside/common/NiceReply.h"

namespace {
constexpr std::size_t kReplyRoom = 1025;
}

extern "C" {

int Kovan_Send2(const char* host, int port, const char* request, char* out, const char* signature,
                int signatureLength) {
    const standin::Scenario s = standin::readScenario("HPOSAPP_SCENARIO");
    const std::string req = request ? request : "";
    (void)signature;
    standin::capture(s, "Kovan_Send2 host=" + std::string(host ? host : "") + " port=" +
                            std::to_string(port) + " signlen=" + std::to_string(signatureLength) +
                            " " + standin::escape(standin::starCards(req)));
    if (out) std::memset(out, 0, kReplyRoom);
    if (standin::niceNetCancel(req)) {
        standin::putReply(out, kReplyRoom,
                          standin::niceReply(s, req, standin::text(s, "netcode", "0000"), false));
        return 1;
    }
    const std::string mode = standin::text(s, "mode", "approve");
    if (mode == "timeout") return standin::number(s, "result", -1);
    std::string r;
    if (s.count("reply"))
        r = standin::unescape(s.at("reply"));
    else if (mode == "garbage")
        r = "\xFF\xFE@@##garbage";
    else if (mode == "decline")
        r = standin::niceReply(s, req, standin::text(s, "code", "8001"), false);
    else
        r = standin::niceReply(s, req, standin::text(s, "code", "0000"), true);
    if (mode == "short") r = r.substr(0, 30);
    standin::putReply(out, kReplyRoom, r);
    return standin::number(s, "result", 1);
}

int Kovan_Ack() {
    const standin::Scenario s = standin::readScenario("HPOSAPP_SCENARIO");
    standin::capture(s, "Kovan_Ack");
    return standin::number(s, "ack", 1);
}

}  // extern "C"
