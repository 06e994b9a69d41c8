// Stand-in for the KSNET client library. RequestApproval(host, port, framing,
// request, length, reply, 30, 0) answers from the scenario file named by
// KSNET_ADSL_SCENARIO (read on every call), lines "key=value":
//   mode=approve|decline|timeout|short|garbage|error   (default approve)
//     timeout: result -1; error: result 0 (a reply= text is still written);
//     short: the first 20 bytes of the approving reply; garbage: bytes that
//     follow no layout
//   result=N       the call's result instead of the mode's
//   reply=T        the reply text as given (\xHH escapes) instead of one built
//   approval=T serial=T datetime=T message=T shop=T cardname=T   reply values
//   capture=P      one line per call: host, port, framing, length, the
//                  request with card numbers starred
//   rulefiles=A,B,C  the files of a rule download ("JU", framing 2), one a
//                  page, each holding "rule file <name>" gzip'ed in base64;
//                  mode=decline refuses the page with code 9999 and message=
// Replies follow the KSNET layouts: framing 4 puts 4 characters before the
// fields; cash receipts ("bq"/"bs") and cheques ("DK") use framing 1.
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace {

constexpr std::size_t kReplyLimit = 1025;  // the smallest buffer the callers hand over

std::string cp(const std::string& utf8) {
    return qtext::toCp949(utf8);
}

std::string base64(const std::string& in) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned int bits = 0;
    int count = 0;
    for (const char c : in) {
        bits = (bits << 8) | static_cast<unsigned char>(c);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out.push_back(a[(bits >> count) & 63]);
        }
    }
    if (count > 0) out.push_back(a[(bits << (6 - count)) & 63]);
    while (out.size() % 4) out.push_back('=');
    return out;
}

std::string gzip(const std::string& in) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One page of a rule download (positions 1-based as the route reads them):
// 34 "O"/"X", 35 code, 48 text, 85 page count, 86 file name, 110 size, 114 data.
std::string rulePage(const standin::Scenario& s, const std::string& req) {
    std::vector<std::string> files;
    std::string list = standin::text(s, "rulefiles", "R0000001.vtf");
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        files.push_back(list.substr(at, comma - at));
        at = comma + 1;
    }
    int page = 0;
    for (std::size_t i = 92; i < req.size() && req[i] >= '0' && req[i] <= '9'; ++i)
        page = page * 10 + (req[i] - '0');
    const bool refuse = standin::text(s, "mode", "approve") == "decline";
    std::string r(113, ' ');
    r.replace(0, 4, "0000");
    r[4] = qtext::STX;
    r.replace(5, 2, "JU");
    r[33] = refuse ? 'X' : 'O';
    r.replace(34, 4, refuse ? "9999" : "0000");
    r.replace(47, 32,
              qtext::leftField(cp(standin::text(s, "message", refuse ? "거절" : "정상")), 32));
    r[84] = static_cast<char>('0' + files.size() % 10);
    if (page >= 1 && page <= static_cast<int>(files.size()) && !refuse) {
        const std::string& name = files[static_cast<std::size_t>(page - 1)];
        const std::string data = base64(gzip("rule file " + name + "\n"));
        r.replace(85, 24, qtext::leftField(name, 24));
        r.replace(109, 4, qtext::zeroField(static_cast<std::int64_t>(data.size()), 4));
        r += data;
    }
    r.push_back(qtext::ETX);
    return r;
}

std::string header(const std::string& code, const std::string& term, std::size_t width) {
    std::string h(1, qtext::STX);
    h += code;
    h += term;
    return qtext::leftField(h, width);
}

std::string cardReply(const standin::Scenario& s, const std::string& code, bool approve) {
    std::string r = "0000";
    r += header(code, "", 21);  // positions 5-25
    r += qtext::leftField(standin::text(s, "serial", "000123"), 6);
    r += approve ? "O" : "X";
    r += qtext::leftField(standin::text(s, "datetime", "2612171530"), 10);
    r += qtext::leftField(
        cp(standin::text(s, "message", approve ? "정상승인" : "거래거절 한도초과")), 32);
    r += qtext::leftField(approve ? standin::text(s, "approval", "12345678") : "", 8);
    r += qtext::leftField(cp(standin::text(s, "cardname", "KS카드")), 16);
    r += "01";
    r += qtext::leftField(cp("KS매입"), 16);
    r += "02";
    r += qtext::leftField(standin::text(s, "shop", "123456789012345"), 15);
    r += "01";
    r += std::string(16, '0');
    r += "  ";
    r += qtext::leftField(cp("감사합니다"), 18);
    r += qtext::ETX;
    r += qtext::CR;
    // The 4 leading characters count what follows them.
    return qtext::zeroField(static_cast<std::int64_t>(r.size() - 4), 4) + r.substr(4);
}

std::string cashReply(const standin::Scenario& s, const std::string& code, bool approve) {
    std::string r = header(code, "", 27);
    r += approve ? "O" : "X";
    r += std::string(25, ' ');  // 29-53
    if (approve) {
        r += std::string(18, ' ');  // 54-71
        r += qtext::leftField(standin::text(s, "approval", "123456789"), 9);
        r += qtext::leftField(cp(standin::text(s, "message", "현금영수증 승인")), 20);
        r += qtext::leftField(cp("국세청 126"), 20);
    } else {
        r += qtext::leftField(cp(standin::text(s, "message", "식별번호 오류")), 32);
    }
    r += qtext::ETX;
    r += qtext::CR;
    return r;
}

std::string chequeReply(const standin::Scenario& s, bool approve) {
    std::string r = header("DK", "", 27);
    r += approve ? "O" : "X";
    r += std::string(10, ' ');  // 29-38
    r += qtext::leftField(cp(standin::text(s, "message", approve ? "정상수표" : "사고수표")), 16);
    r += qtext::leftField(cp("국민은행"), 16);
    r += qtext::leftField("00000100000", 16);
    r += qtext::leftField("261217", 16);
    r += qtext::ETX;
    r += qtext::CR;
    return r;
}

}  // namespace

// A card request carries its signature between "8300" and 18 blanks and the
// closing FS ETX CR.
std::string signatureCounted(const std::string& req) {
    const std::string mark = "8300" + std::string(18, ' ');
    const std::size_t at = req.find(mark);
    if (at == std::string::npos || req.size() < 3 ||
        req.compare(req.size() - 3, 3, "\x1c\x03\r") != 0)
        return req;
    return standin::countSignature(req, at + mark.size(), req.size() - 3);
}

extern "C" {

int RequestApproval(const char* host, int port, int framing, const char* request, int length,
                    char* reply, int timeout, int flag) {
    (void)timeout;
    (void)flag;
    const standin::Scenario s = standin::readScenario("KSNET_ADSL_SCENARIO");
    const std::string req =
        request && length > 0 ? std::string(request, static_cast<std::size_t>(length)) : "";
    standin::capture(s, "RequestApproval host=" + std::string(host ? host : "") + " port=" +
                            std::to_string(port) + " framing=" + std::to_string(framing) +
                            " length=" + std::to_string(length) + " " +
                            standin::escape(standin::starCards(signatureCounted(req))));
    const std::string mode = standin::text(s, "mode", "approve");
    if (mode == "timeout" || mode == "error") {
        // A failed exchange may still leave a text in the buffer.
        if (s.count("reply"))
            standin::putReply(reply, kReplyLimit, standin::unescape(s.at("reply")));
        return standin::number(s, "result", mode == "timeout" ? -1 : 0);
    }
    if (req.size() > 6 && req.substr(5, 2) == "JU") {
        standin::putReply(reply, 2049, rulePage(s, req));
        return standin::number(s, "result", 1);
    }
    const std::size_t codeAt = framing == 4 ? 5 : 1;
    const std::string code = req.size() >= codeAt + 2 ? req.substr(codeAt, 2) : "";
    const bool approve = mode != "decline";
    std::string r;
    if (s.count("reply"))
        r = standin::unescape(s.at("reply"));
    else if (mode == "garbage")
        r = "\xFF\xFE@@##garbage";
    else if (code == "bq" || code == "bs")
        r = cashReply(s, code, approve);
    else if (code == "DK")
        r = chequeReply(s, approve);
    else
        r = cardReply(s, code, approve);
    if (mode == "short") r = r.substr(0, 20);
    standin::putReply(reply, kReplyLimit, r);
    return standin::number(s, "result", 1);
}

}  // extern "C"
