#pragma once
// The common flow of the request exports: blank record, argument dump,
// checks, build, connect, exchange, and for the families that move money
// the automatic cancellation when the host approved but the exchange then
// failed. A family file describes itself with a FamilySpec and hands in its
// builder and its argument dump.
#include <cstddef>
#include <functional>

#include "approval_link/CancelRequests.h"
#include "approval_link/Exchange.h"
#include "approval_link/RequestHeader.h"
#include "approval_link/VanLink.h"

namespace draskel {

enum Check : unsigned { CheckTradeType = 1, CheckTerminalId = 2, CheckTrack = 4 };
enum class Dump { None, BeforeChecks, AfterChecks };

struct FamilySpec {
    const char* label;  // CP949 label of the exchange texts
    std::size_t requestLen;
    std::size_t replyLen;
    unsigned checks = CheckTradeType | CheckTerminalId | CheckTrack;
    Dump dump = Dump::None;
    const CancelKind* cancel = nullptr;
    int fixedResult = 0;     // 0: return the exchange's own result after a failure
    bool closesLog = false;  // close the log file after the exchange (reopened by the next line)
    bool logsCheckFailures = true;
    EotText eot = EotText::WithBlank;
    const char* receivedText = nullptr;  // replaces the reply-received text when set
    bool counted = false;                // reply of 120 + 68 x n bytes
};

// The arguments the checks look at.
struct CheckedArgs {
    const char* tradeType = nullptr;
    const char* termId = nullptr;
    const char* track = nullptr;
};

using Builder = std::function<int(Record&)>;
using Dumper = std::function<void(VanLog&)>;

int RunFlow(VanLink& link, const FamilySpec& family, char* reply, const CheckedArgs& args,
            const Dumper& dump, const Builder& build);

// Sends the cancellation of sent when it was an approval and acceptedReply
// (null when no whole reply was accepted) approved it. 0 cancelled.
int AutoCancel(VanLink& link, const CancelKind& kind, const Record& sent,
               const char* acceptedReply);

// One argument line of a dump: "label{ value }" with the value at its own width.
void DumpText(VanLog& log, const char* format, const char* value);
void DumpHidden(VanLog& log, const char* format, const char* value);  // every character as '*'
void DumpNumber(VanLog& log, const char* format, int value);

}  // namespace draskel
