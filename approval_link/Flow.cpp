/*
 * Drives a request from its arguments to a result code, and tries to cancel it when the exchange
 * fails. RunFlow builds a record, sends it over the link's socket and, for a family with a cancel
 * kind, passes the sent record and any accepted reply to AutoCancel. AutoCancel turns a copy of
 * that record into a cancellation and sends it after a new ConnectServer call. Both share the
 * link's socket and log.
 */
#include "approval_link/Flow.h"

#include <cstring>
#include <string>
#include <vector>

#include "approval_link/Texts.h"

namespace draskel {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The format must consume an int and then a string. "AB" is passed as 2, "AB"; null as 0 and an
// empty text.
void DumpText(VanLog& log, const char* format, const char* value) {
    const char* v = value ? value : "";
    log.WriteLogLine(format, static_cast<int>(std::strlen(v)), v);
}

// Width 1 is only a minimum, so 120 still prints all its digits.
void DumpNumber(VanLog& log, const char* format, int value) {
    log.WriteLogLine(format, 1, value);
}
#pragma GCC diagnostic pop

// The log still shows how long the value was.
void DumpHidden(VanLog& log, const char* format, const char* value) {
    std::string stars(value ? std::strlen(value) : 0, '*');
    DumpText(log, format, stars.c_str());
}

// A non-null acceptedReply must have kind.replyLen readable bytes, since that many are copied
// whatever they contain.
int AutoCancel(VanLink& link, const CancelKind& kind, const Record& sent,
               const char* acceptedReply) {
    std::string request = sent.bytes().substr(0, kind.requestLen);
    // Only a reply this call accepted counts; anything else is "not approved".
    std::string reply = acceptedReply ? std::string(acceptedReply, kind.replyLen)
                                      : std::string(kind.replyLen, '\0');
    VanSocket& socket = link.socket();
    socket.setLog(link.log());
    if (!IsApprovalRequest(request)) {
        link.logText(text::kAutoCancelNotApproval);
        return -1;
    }
    if (!IsReplyApproved(reply)) {
        link.logText(text::kAutoCancelNotApproved);
        return -1;
    }
    // Rewrites the request copy in place; the caller's record stays as sent.
    if (BuildCancelRequest(kind.family, request, reply) != 0) {
        link.logText(text::kEncryptFailed);
        return -1;
    }
    // A copy shorter than the sent request still ends as a whole record.
    request.back() = '\r';
    if (socket.ConnectServer() < 0) return -1;
    // Hidden ranges that start beyond the shortened copy have nothing left to mask.
    std::vector<MaskRange> masks;
    for (const MaskRange& m : sent.hidden())
        if (m.offset < request.size()) masks.push_back(m);
    // The cancellation's reply lands in a local buffer, so the caller's reply is untouched here.
    std::vector<char> cancelReply(kind.replyLen, 0);
    ExchangeOutcome out =
        socket.ExchangeMessage(cancelReply.data(), cancelReply.size(), request.data(),
                               request.size(), MakeExchangeTexts(kind.label), masks);
    if (kind.logsRetval && link.log()) link.log()->WriteLogLine("retval =[ %d ]", out.result);
    return out.result;
}

int RunFlow(VanLink& link, const FamilySpec& family, char* reply, const CheckedArgs& args,
            const Dumper& dump, const Builder& build) {
    VanLog* log = link.log();
    if (!reply) return -1;
    Record record(family.requestLen);
    ExchangeTexts texts = MakeExchangeTexts(family.label, family.eot);
    if (family.receivedText) texts.received = family.receivedText;

    if (family.dump == Dump::BeforeChecks && dump && log) dump(*log);
    // The caller gets -1 either way; the family only decides whether the reason is logged.
    auto refuse = [&](const char* why) {
        if (family.logsCheckFailures) link.logText(why);
        return -1;
    };
    if ((family.checks & CheckTradeType) && !IsKnownTradeType(argText(args.tradeType)))
        return refuse(text::kBadTradeType);
    if ((family.checks & CheckTerminalId) && !IsTerminalId(argText(args.termId)))
        return refuse(text::kBadTerminalId);
    if ((family.checks & CheckTrack) && !IsTrackText(argText(args.track)))
        return refuse(text::kBadTrack);
    // With AfterChecks, refused arguments never reach the dump.
    if (family.dump == Dump::AfterChecks && dump && log) dump(*log);

    if (build(record) != 0) {
        link.logText(text::kEncryptFailed);
        return -1;
    }

    VanSocket& socket = link.socket();
    socket.setLog(log);
    if (socket.ConnectServer() < 0) return -1;
    ExchangeOutcome out = family.counted
                              ? socket.ExchangeCountedMessage(reply, family.replyLen, record.data(),
                                                              record.size(), texts, record.hidden())
                              : socket.ExchangeMessage(reply, family.replyLen, record.data(),
                                                       record.size(), texts, record.hidden());

    int result = out.result;
    // A negative result can still come with an accepted reply, which is the case that needs
    // cancelling.
    if (result < 0 && family.cancel) {
        link.logText(text::kAutoCancelStarted);
        int cancelled =
            AutoCancel(link, *family.cancel, record, out.replyAccepted ? reply : nullptr);
        // Clear only after AutoCancel, which reads the approval from this buffer. The caller then
        // cannot mistake it for a valid one.
        std::memset(reply, 0, family.replyLen);
        // A fixed result such as -2 is returned whether or not the cancellation worked; only the
        // log tells them apart.
        if (family.fixedResult != 0) {
            link.logText(cancelled == 0 ? text::kAutoCancelOk : text::kAutoCancelFailed);
            result = family.fixedResult;
        }
    }
    if (family.closesLog && log) log->CloseUntilNextWrite();
    return result;
}

}  // namespace draskel
