// Stand-in for the NCVAN client library.
//   cryptCard(mode, key, plain, out of 41 bytes): out = "NC", the key in two
//     digits and the plain text without its trailing blanks (at most 36
//     bytes), each digit moved on by the key; answers 1.
//   DataProcess(host, port, request, reply of 1025 bytes): answers from the
//     scenario file named by NCPOS_SCENARIO (read on every call):
//     mode=approve|decline|timeout (default approve; timeout answers 0)
//     code=T (decline default 8001) message=T approval=T serial=T capture=P
//     reply=T   the reply as given (\xHH escapes), the exchange done
// Card requests ("10", "19", "20") and cash receipts ("50", "51") get the
// reply layout of their kind; the date and time are the request's.
#include <string>

#include "outside/common/StandIn.h"

namespace {

constexpr std::size_t kReplyRoom = 1025;
constexpr std::size_t kCryptRoom = 41;

std::string fit(const std::string& s, std::size_t n) {
    std::string r = s.substr(0, n);
    r.resize(n, ' ');
    return r;
}

std::string reply(const standin::Scenario& s, const std::string& req, const std::string& code) {
    const bool cash = req.compare(0, 1, "5") == 0;
    const std::string stamp = fit(req.size() > 2 ? req.substr(2, 14) : "", 14);
    std::string r = fit(req, 26);                              // 1-26 as sent
    r += fit(standin::text(s, "serial", "000000012345"), 12);  // 27-38
    r += "RP@   ";                                             // 39-44
    r += fit(code, 4) + std::string(12, ' ');                  // 45-60
    r += fit(
        standin::unescape(standin::text(s, "message", "\\xC1\\xA4\\xBB\\xF3\\xBD\\xC2\\xC0\\xCE")),
        32);  // 61-92
    if (cash) {
        r += fit(standin::text(s, "approval", "123456789"), 9);       // 93-101
        r += stamp.substr(0, 8) + stamp.substr(8, 6);                 // 102-115
        r += std::string(17, ' ');                                    // 116-132
        r += fit("NOTE1", 24) + fit("NOTE2", 24) + fit("NOTE3", 24);  // 133-204
        return r;
    }
    r += fit(standin::text(s, "approval", "40012345"), 8);              // 93-100
    r += stamp + " ";                                                   // 101-115
    r += "0101" + fit("NCCARD", 12) + "0202" + fit("NCBUY", 12) + " ";  // 116-148
    r += fit("987654321", 15);                                          // 149-163
    return r;
}

}  // namespace

extern "C" {

int cryptCard(int mode, int key, const char* plain, char* out) {
    const standin::Scenario s = standin::readScenario("NCPOS_SCENARIO");
    const std::string text = plain ? plain : "";
    standin::capture(s, "cryptCard mode=" + std::to_string(mode) + " key=" + std::to_string(key) +
                            " len=" + std::to_string(text.size()) + " " +
                            standin::escape(standin::starCards(text)));
    std::string t = text.substr(0, text.find_last_not_of(' ') + 1).substr(0, 36);
    for (char& c : t)
        if (c >= '0' && c <= '9') c = static_cast<char>('0' + (c - '0' + key) % 10);
    char head[8];
    std::snprintf(head, sizeof head, "NC%02d", key % 100);
    standin::putReply(out, kCryptRoom, head + t);
    return 1;
}

unsigned char DataProcess(const char* host, int port, const char* request, char* out) {
    const standin::Scenario s = standin::readScenario("NCPOS_SCENARIO");
    const std::string req = request ? request : "";
    // A signed approval carries its signature block after the first CR: FS
    // "0B", the data's first 16 bytes, 32 blanks, the length (4 digits), the
    // data's rest, CR. The two pieces of data are captured by their length.
    std::string shown = req;
    const std::size_t block = req.find(
        "\r\x1c"
        "0B");
    if (block != std::string::npos) {
        const std::size_t head = block + 4, rest = head + 16 + 32 + 4;
        const std::size_t end = req.size() - (req.back() == '\r' ? 1 : 0);
        shown = standin::countSignature(req, rest, end);
        shown = standin::countSignature(shown, head, std::min(head + 16, end));
    }
    standin::capture(s, "DataProcess host=" + std::string(host ? host : "") +
                            " port=" + std::to_string(port) + " " +
                            standin::escape(standin::starCards(shown)));
    if (out) std::memset(out, 0, kReplyRoom);
    const std::string mode = standin::text(s, "mode", "approve");
    if (mode == "timeout") return 0;
    const std::string code =
        standin::text(s, "code", mode == "decline" ? std::string("8001") : std::string("0000"));
    standin::putReply(out, kReplyRoom,
                      s.count("reply") ? standin::unescape(s.at("reply")) : reply(s, req, code));
    return 1;
}

}  // extern "C"
