// Stand-in for the CashLib library. CashApproval(host, port, request, reply,
// 1000) answers from the scenario file named by CASHLIB_SCENARIO (read on
// every call), lines "key=value":
//   result=N     the call's result (default 0: a reply)
//   kind=T       the reply kind (default "12" for issues, "22" for cancels)
//   code=T       the result code at 34-35 (default "00")
//   approval=T regno=T message=T   reply values
//   reply=T      the reply as given (\xHH escapes), its last character too
//   capture=P    one line per call: host, port, length, the request with card
//                numbers starred
// The reply ends with one character the caller drops.
#include <cstring>
#include <string>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"
#include "text/Fields.h"

extern "C" int CashApproval(const char* host, const char* port, char* request, char* reply,
                            int wait) {
    (void)wait;
    const standin::Scenario s = standin::readScenario("CASHLIB_SCENARIO");
    const std::string req = request ? request : "";
    standin::capture(s, "CashApproval host=" + std::string(host ? host : "") +
                            " port=" + std::string(port ? port : "") +
                            " length=" + std::to_string(req.size()) + " " +
                            standin::escape(standin::starCards(req)));
    const int result = standin::number(s, "result", 0);
    if (result != 0) return result;
    if (s.count("reply")) {
        standin::putReply(reply, 1025, standin::unescape(s.at("reply")));
        return 0;
    }
    const bool cancel = req.rfind("21", 0) == 0;
    std::string head = standin::text(s, "kind", cancel ? "22" : "12");
    head += std::string(31, '0');
    head += standin::text(s, "code", "00");
    head += std::string(10, ' ');
    const std::string approval = qtext::leftField(standin::text(s, "approval", "GF0000123456"), 12);
    const std::string regNo = qtext::leftField(standin::text(s, "regno", "NTS123456789"), 12);
    const std::string parts[] = {head,
                                 regNo + std::string(14, ' ') + approval,
                                 std::string(26, ' ') + approval,
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 qtext::toCp949(standin::text(s, "message", "승인거절"))};
    std::string r;
    for (const std::string& p : parts) {
        r += p;
        r += qtext::FS;
    }
    r += qtext::ETX;
    standin::putReply(reply, 1025, r);
    return 0;
}
