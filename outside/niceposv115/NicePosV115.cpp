// Stand-in for the NICE client library. Pos_Send(host, port, request,
// signature or null, reply of 1025 bytes) and Pos_Ack() answer from the
// scenario file named by NICEPOS_SCENARIO (read on every call):
//   mode=approve|decline|timeout|short|garbage   (default approve)
//     timeout: result -1 and no reply
//   result=N code=T (the reply code; decline default 8001) ack=N (default 1)
//   netcode=T   the reply code of network cancels (default 0000); they are
//               always answered, whatever the mode
//   reply=T approval=T serial=T datetime=T message=T   capture=P
// Network cancels ("042010", "042025") are told apart by their code.
#include <string>

#include "outside/common/NiceReply.h"

namespace {
constexpr std::size_t kReplyRoom = 1025;
}

extern "C" {

int Pos_Send(const char* host, int port, const char* request, const char* signature, char* out) {
    const standin::Scenario s = standin::readScenario("NICEPOS_SCENARIO");
    const std::string req = request ? request : "";
    standin::capture(
        s, "Pos_Send host=" + std::string(host ? host : "") + " port=" + std::to_string(port) +
               " sign=" + (signature ? std::to_string(std::strlen(signature)) : "null") + " " +
               standin::escape(standin::starCards(req)));
    return standin::niceAnswer(s, req, out, kReplyRoom);
}

int Pos_Ack() {
    const standin::Scenario s = standin::readScenario("NICEPOS_SCENARIO");
    standin::capture(s, "Pos_Ack");
    return standin::number(s, "ack", 1);
}

}  // extern "C"
