// Stand-in for the KIS client library. Kis_Approval(request, length, "B",
// signature path, path length, reply of 1025 bytes) answers from the
// scenario file named by KISCATSSL_SCENARIO (read on every call):
//   mode=approve|decline|timeout|error|short|garbage   (default approve)
//     timeout: result -1; error: result 99; short: a reply of 5 bytes;
//     garbage: bytes in no layout
//   result=N  reply=T (\xHH escapes)  approval=T serial=T datetime=YYMMDDhhmmss
//   message=T  capture=P
// A request whose packed lengths disagree with its size is answered with a
// request error ("ER"). The reply is FS-separated as the KIS layout has it.
// Kis_RuleDownload(request, length, folder, reply of 2049 bytes): mode
// timeout/error as above; rulecode=XXXX the reply's code at position 46
// (default 0000); with 0000 each of rulefiles=A,B (default K0000001.vtf)
// is written into the folder holding "rule file <name>".
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace {

constexpr std::size_t kReplyRoom = 1025;

int unpack(const std::string& s, std::size_t at) {
    if (s.size() < at + 2) return -1;
    int v = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        v = v * 100 + (b >> 4) * 10 + (b & 0x0F);
    }
    return v;
}

std::string packed(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<char>(((digits[i] - '0') << 4) | (digits[i + 1] - '0')));
    return out;
}

std::string reply(const standin::Scenario& s, const std::string& code, char result,
                  const std::string& message) {
    const bool cash = code == "CC" || code == "CR";
    const std::string stamp = packed(standin::text(s, "datetime", "261217153045"));
    std::string r(1, qtext::STX);
    auto field = [&r](const std::string& f) {
        r += f;
        r.push_back(qtext::FS);
    };
    field(code);
    field(stamp);
    field(std::string(1, result));
    field("");
    if (cash) {
        field(result == 'P' ? standin::text(s, "approval", "123456789") : "");
        field("");
        field("");
        field(message);
        field(qtext::toCp949("국세청"));
        field("KIS");
    } else {
        field(standin::text(s, "serial", "000123456789"));
        field("01");
        field(qtext::toCp949("KIS매입"));
        field(result == 'P' ? standin::text(s, "approval", "30012345") : "");
        field("02");
        field(qtext::toCp949("KIS카드"));
        field("1234567890");
        field("");
        field(message);
        field(qtext::toCp949("KIS 승인 안내"));
        field(qtext::toCp949("감사합니다"));
    }
    r.push_back(qtext::ETX);
    return r;
}

}  // namespace

extern "C" {

int Kis_Approval(const char* request, int length, const char* type, const char* signPath,
                 int pathLength, char* out) {
    const standin::Scenario s = standin::readScenario("KISCATSSL_SCENARIO");
    const std::string req =
        request && length > 0 ? std::string(request, static_cast<std::size_t>(length)) : "";
    const std::string path = signPath && pathLength > 0
                                 ? std::string(signPath, static_cast<std::size_t>(pathLength))
                                 : "";
    struct stat st {};
    const bool signFile = !path.empty() && stat(path.c_str(), &st) == 0;
    standin::capture(s, "Kis_Approval length=" + std::to_string(length) +
                            " type=" + (type ? type : "") + " sign=" + (signFile ? "Y" : "N") +
                            " " + standin::escape(standin::starCards(req)));
    if (out) std::memset(out, 0, kReplyRoom);
    const std::string mode = standin::text(s, "mode", "approve");
    if (mode == "timeout") return standin::number(s, "result", -1);
    if (mode == "error") return standin::number(s, "result", 99);
    const std::string code = req.size() >= 42 ? qtext::trim(req.substr(32, 8)) : "";
    std::string r;
    if (s.count("reply")) {
        r = standin::unescape(s.at("reply"));
    } else if (mode == "garbage") {
        r = "\xFF\xFE@@##garbage";
    } else if (mode == "short") {
        r = "P\x1C\x1C";
    } else if (unpack(req, 1) != length || unpack(req, 42) != length - 44 + 1) {
        r = reply(s, code, 'E', "ER:" + qtext::toCp949("전문길이오류"));
    } else if (mode == "decline") {
        r = reply(s, code, 'p', qtext::toCp949(standin::text(s, "message", "한도초과")));
    } else {
        r = reply(s, code, 'P', qtext::toCp949(standin::text(s, "message", "정상승인")));
    }
    standin::putReply(out, kReplyRoom, r);
    return standin::number(s, "result", 0);
}

int Kis_RuleDownload(const char* request, int length, const char* folder, char* out) {
    const standin::Scenario s = standin::readScenario("KISCATSSL_SCENARIO");
    const std::string req =
        request && length > 0 ? std::string(request, static_cast<std::size_t>(length)) : "";
    const std::string dir = folder ? folder : "";
    standin::capture(s, "Kis_RuleDownload length=" + std::to_string(length) + " folder=" + dir +
                            " " + standin::escape(req));
    if (out) std::memset(out, 0, 2049);
    const std::string mode = standin::text(s, "mode", "approve");
    if (mode == "timeout") return standin::number(s, "result", -1);
    if (mode == "error") return standin::number(s, "result", 99);
    const std::string code = standin::text(s, "rulecode", "0000");
    if (code == "0000") {
        const std::string list = standin::text(s, "rulefiles", "K0000001.vtf");
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            const std::string name = list.substr(at, comma - at);
            at = comma + 1;
            std::string path = dir;
            if (!path.empty() && path.back() != '/') path += '/';
            if (FILE* f = std::fopen((path + name).c_str(), "wb")) {
                const std::string body = "rule file " + name + "\n";
                std::fwrite(body.data(), 1, body.size(), f);
                std::fclose(f);
            }
        }
    }
    standin::putReply(out, 2049, std::string(1, qtext::STX) + std::string(44, ' ') + code + "\x03");
    return standin::number(s, "result", 0);
}

}  // extern "C"
