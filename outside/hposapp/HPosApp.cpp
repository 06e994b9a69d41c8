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
    return standin::niceAnswer(s, req, out, kReplyRoom);
}

int Kovan_Ack() {
    const standin::Scenario s = standin::readScenario("HPOSAPP_SCENARIO");
    standin::capture(s, "Kovan_Ack");
    return standin::number(s, "ack", 1);
}

}  // extern "C"
