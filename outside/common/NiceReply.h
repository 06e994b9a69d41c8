/*
 * Turns a request and a scenario into a fixed-width reply and plays the send call that returns it.
 * niceAnswer drives the rest: it clears the buffer, settles network cancels, then picks a reply by
 * mode and copies it out. niceReply echoes parts of the request, so an answer can be matched to
 * what was sent. Nothing is kept between calls; the caller passes the scenario in.
 */
#pragma once
// The reply layout the NICE and KOVAN stand-ins share (positions 1-based as
// the layout counts them), built from the request it answers.
#include <cstring>
#include <string>

#include "outside/common/StandIn.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace standin {

// Takes a 1-based position: 28 with length 28 reads offsets 27 to 54. A request ending before pos
// gives a blank field instead of a substr exception.
inline std::string niceField(const std::string& request, std::size_t pos, std::size_t len) {
    return qtext::leftField(pos - 1 < request.size() ? request.substr(pos - 1, len) : "", len);
}

// The code of positions 28-33 of a request.
inline std::string niceCode(const std::string& request) {
    // A request under 33 bytes has no whole code and gives empty text, which niceNetCancel takes
    // as no cancel.
    return request.size() >= 33 ? request.substr(27, 6) : "";
}

inline bool niceNetCancel(const std::string& request) {
    const std::string c = niceCode(request);
    return c == "042010" || c == "042025";
}

inline std::string niceReply(const Scenario& s, const std::string& request, const std::string& code,
                             bool approve) {
    std::string r = niceField(request, 1, 17);
    r += qtext::leftField(text(s, "serial", "0000012345"), 10);  // 18-27
    r += niceField(request, 28, 28);                             // 28-55
    r += qtext::leftField(code, 4);                              // 56-59
    r += std::string(108, ' ');                                  // 60-167
    r += "01";
    r += qtext::leftField(qtext::toCp949(text(s, "cardname", "NICE카드")), 20);
    r += "02";
    r += qtext::leftField(qtext::toCp949("NICE매입"), 20);
    r += qtext::leftField(text(s, "shop", "987654321"), 15);
    r += qtext::leftField(text(s, "datetime", "261217153045"), 12);
    // The widths so far add up to 238, so a change to any earlier one shifts this field and all
    // after it.
    r += qtext::leftField(approve ? text(s, "approval", "40012345") : "", 12);  // 239-250
    r += std::string(13, ' ');                                                  // 251-263
    r += qtext::leftField(qtext::toCp949(text(s, "message", approve ? "정상승인" : "한도초과")),
                          40);  // 264-303
    r += qtext::leftField(qtext::toCp949("안내1"), 24);
    r += qtext::leftField(qtext::toCp949("안내2"), 24);
    r += qtext::leftField(qtext::toCp949("안내3"), 24);
    return r;
}

// The answer of a send call: the scenario's reply (network cancels answered
// with "netcode") put into out, and the call's result.
inline int niceAnswer(const Scenario& s, const std::string& req, char* out, std::size_t room) {
    // Clearing first means a timeout, which writes nothing more, leaves an empty reply.
    if (out) std::memset(out, 0, room);
    // Checked before the mode, so a network cancel is answered even when the scenario makes other
    // requests time out.
    if (niceNetCancel(req)) {
        putReply(out, room, niceReply(s, req, text(s, "netcode", "0000"), false));
        return 1;
    }
    const std::string mode = text(s, "mode", "approve");
    if (mode == "timeout") return number(s, "result", -1);
    std::string r;
    if (s.count("reply"))
        r = unescape(s.at("reply"));
    else if (mode == "garbage")
        r = "\xFF\xFE@@##garbage";
    else if (mode == "decline")
        r = niceReply(s, req, text(s, "code", "8001"), false);
    else
        r = niceReply(s, req, text(s, "code", "0000"), true);
    // Applies to whichever reply was chosen, the scenario's own included; 30 bytes end before the
    // result code at 56.
    if (mode == "short") r = r.substr(0, 30);
    putReply(out, room, r);
    return number(s, "result", 1);
}

}  // namespace standin
