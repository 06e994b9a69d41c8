#pragma once
// The campaign rule-file download: each reply part carries one gzip rule
// file in base64; it is decoded, unpacked into the caller's directory under
// the name the reply gives, and the next part is asked for until the host
// reports the last one.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "approval_link/RequestHeader.h"
#include "approval_link/VanLink.h"

namespace draskel::fam {

inline constexpr std::size_t kRuleReplyLen = 1028;
inline constexpr std::size_t kRule2ReplyLen = 1582;
// A rule file holds at most this many bytes; a part that unpacks to more is
// refused rather than written.
inline constexpr std::size_t kMaxRuleFileBytes = 5999;
inline constexpr char kRuleTempName[] = "QZRuleFile.gz";

// Standard base64; characters outside the alphabet are skipped, a group
// ending in '=' ends the data, an incomplete last group is dropped.
std::string Base64Decode(std::string_view text);

// Unpacks the gzip file gzPath into dir + name. Refuses names holding '/',
// '\', ':' or control bytes, "." and "..", paths over 255 characters, data
// that is not gzip, corrupt or truncated gzip and files over the rule-file
// limit. The target appears only whole (written beside it, then renamed).
// 0 unpacked, -1 failed.
int ExtractRuleFile(const std::string& dir, std::string_view name, const std::string& gzPath);

// The directory text as this system spells it (".\" -> "./").
std::string RuleDirectory(const char* pDir);

// How one part is exchanged: connect and exchange the request into reply.
// connected false: the connection failed (nothing was received).
struct RulePartResult {
    bool connected = false;
    int result = -1;
};
using RuleExchange =
    std::function<RulePartResult(char* reply, std::size_t replyLen, const Record& request)>;

struct RuleDownloadOptions {
    RuleExchange exchange;  // empty: the link's own socket
    int pauseMs = 500;      // between parts
    int maxParts = 99;      // a host cannot keep the caller in the loop
};

int RoYalRuleRequest(VanLink& link, char* reply, const char* trdType, const char* termId,
                     const char* mchData, const char* bizNo, const char* pDir,
                     const RuleDownloadOptions& options = {});
int RoYalRuleRequest2(VanLink& link, char* reply, const char* trdType, const char* termId,
                      const char* mchData, const char* bizNo, const char* pDir, char* pLastFile,
                      const RuleDownloadOptions& options = {});

}  // namespace draskel::fam
