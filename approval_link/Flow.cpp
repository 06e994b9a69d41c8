#include "approval_link/Flow.h"

#include <cstring>
#include <string>
#include <vector>

#include "approval_link/Texts.h"

namespace draskel {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void DumpText(VanLog& log, const char* format, const char* value) {
    const char* v = value ? value : "";
    log.WriteLogLine(format, static_cast<int>(std::strlen(v)), v);
}

void DumpNumber(VanLog& log, const char* format, int value) {
    log.WriteLogLine(format, 1, value);
}
#pragma GCC diagnostic pop

void DumpHidden(VanLog& log, const char* format, const char* value) {
    std::string stars(value ? std::strlen(value) : 0, '*');
    DumpText(log, format, stars.c_str());
}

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
    if (BuildCancelRequest(kind.family, request, reply) != 0) {
        link.logText(text::kEncryptFailed);
        return -1;
    }
    // A copy shorter than the sent request still ends as a whole record.
    request.back() = '\r';
    if (socket.ConnectServer() < 0) return -1;
    std::vector<MaskRange> masks;
    for (const MaskRange& m : sent.hidden())
        if (m.offset < request.size()) masks.push_back(m);
    std::vector<char> cancelReply(kind.replyLen, 0);
    ExchangeOutcome out =
        socket.ExchangeMessage(cancelReply.data(), cancelReply.size(), request.data(),
                               request.size(), MakeExchangeTexts(kind.label), masks);
    if (kind.logsRetval && link.log()) link.log()->WriteLogLine("retval =[ %d ]", out.result);
    return out.result;
}

int RunFlow(VanLink& link, const FamilySpec& spec, char* reply, const CheckedArgs& args,
            const Dumper& dump, const Builder& build) {
    VanLog* log = link.log();
    if (!reply) return -1;
    Record record(spec.requestLen);
    ExchangeTexts texts = MakeExchangeTexts(spec.label, spec.eot);
    if (spec.receivedText) texts.received = spec.receivedText;

    if (spec.dump == Dump::BeforeChecks && dump && log) dump(*log);
    auto refuse = [&](const char* why) {
        if (spec.logsCheckFailures) link.logText(why);
        return -1;
    };
    if ((spec.checks & CheckTradeType) && !IsKnownTradeType(argText(args.tradeType)))
        return refuse(text::kBadTradeType);
    if ((spec.checks & CheckTerminalId) && !IsTerminalId(argText(args.termId)))
        return refuse(text::kBadTerminalId);
    if ((spec.checks & CheckTrack) && !IsTrackText(argText(args.track)))
        return refuse(text::kBadTrack);
    if (spec.dump == Dump::AfterChecks && dump && log) dump(*log);

    if (build(record) != 0) {
        link.logText(text::kEncryptFailed);
        return -1;
    }

    VanSocket& socket = link.socket();
    socket.setLog(log);
    if (socket.ConnectServer() < 0) return -1;
    ExchangeOutcome out = spec.counted
                              ? socket.ExchangeCountedMessage(reply, spec.replyLen, record.data(),
                                                              record.size(), texts, record.hidden())
                              : socket.ExchangeMessage(reply, spec.replyLen, record.data(),
                                                       record.size(), texts, record.hidden());

    int result = out.result;
    if (result < 0 && spec.cancel) {
        link.logText(text::kAutoCancelStarted);
        int cancelled = AutoCancel(link, *spec.cancel, record, out.replyAccepted ? reply : nullptr);
        std::memset(reply, 0, spec.replyLen);
        if (spec.fixedResult != 0) {
            link.logText(cancelled == 0 ? text::kAutoCancelOk : text::kAutoCancelFailed);
            result = spec.fixedResult;
        }
    }
    if (spec.closesLog && log) log->CloseUntilNextWrite();
    return result;
}

}  // namespace draskel
