/*
 * Downloads rule files from the server as base64 text holding gzip data and unpacks them into the
 * caller's directory. Both request functions check the trade type and terminal, then let fetchPart
 * build the request, exchange it and either unpack the part or mark the reply as having no file.
 * One function fetches a single part; the other repeats, naming the last file received, until the
 * part number in the reply equals the number of parts. The reply buffer carries the state between
 * these steps, and a layout record tells where its fields lie.
 */
#include "approval_link/families/RuleDownload.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "approval_link/Texts.h"
#include "approval_link/families/FamilyRequests.h"

namespace draskel::fam {
namespace {

// 룰파일이 없습니다.
constexpr char kNoRuleFile[] = "\xb7\xea\xc6\xc4\xc0\xcf\xc0\xcc \xbe\xf8\xbd\xc0\xb4\xcf\xb4\xd9.";
constexpr std::size_t kMaxPath = 255;
constexpr std::size_t kUnpackChunk = 1086;

// Where the fields of a reply part lie (the base64 field runs up to
// the file flag).
struct PartLayout {
    std::size_t requestLen, replyLen, nameOff, markOff, dataOff, dataLen, messageOff, flagOff;
};
// The data field ends exactly at the file flag: 135 + 891 = 1026 here and 139 + 1441 = 1580 below.
// The message offset lies inside the data field, so a message overwrites the tail of the base64
// text.
constexpr PartLayout kOnePart{kRuleLen, kRuleReplyLen, 85, 131, 135, 891, 985, 1026};
constexpr PartLayout kAllParts{kRule2Len, kRule2ReplyLen, 89, 135, 139, 1441, 1539, 1580};

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// write() may take fewer bytes than asked, so it is repeated for the rest. A failure can leave a
// partial file behind, which fetchPart removes.
bool writeWhole(const std::string& path, const std::string& bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

// The name comes from the server and is appended to the directory, so separators, colons, control
// characters and the two dot names are refused to keep the target inside it.
bool safeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || u < 0x20) return false;
    }
    return true;
}

// Names arrive padded to 30 bytes; one of blanks only becomes empty and is then refused by
// safeName.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Changes the reply in place, so the caller sees code "9999" and the message as if the server had
// sent them. Use it only when the data field is no longer needed.
void markNoFile(char* reply, const PartLayout& l) {
    std::memcpy(reply + 61, "9999", 4);
    std::memset(reply + l.messageOff, ' ', 40);
    std::memcpy(reply + l.messageOff, kNoRuleFile, sizeof kNoRuleFile - 1);
}

struct Part {
    bool stop = false;  // connection failed or the part could not be unpacked
    int result = -1;
};

// Steps of one part: build, exchange, unpack or mark.
Part fetchPart(VanLink& link, const PartLayout& l, char* reply, const char* trdType,
               const char* termId, const char* mchData, const char* bizNo, const std::string& dir,
               const char* lastFile, bool keepTemp, const RuleExchange& exchange) {
    Record request(l.requestLen);
    // The buffer is blanked before the exchange, so a code that was not filled in reads as four
    // blanks, which the last branch below turns into the no-file answer.
    std::memset(reply, ' ', l.replyLen);
    BuildRuleRequest(request, link.message(), trdType, termId, mchData, bizNo, lastFile);
    RulePartResult r = exchange(reply, l.replyLen, request);
    if (!r.connected) return {true, -1};
    std::string_view code(reply + 61, 4);
    if (reply[l.flagOff] == '1' && code == "0000") {
        if (reply[l.markOff] == ' ') {
            markNoFile(reply, l);
        } else {
            const std::string temp = dir + kRuleTempName;
            std::string data = Base64Decode(std::string_view(reply + l.dataOff, l.dataLen));
            std::string_view name = trimBlanks(std::string_view(reply + l.nameOff, 30));
            // Unpacking starts only after the whole temporary file is written. That file outlives
            // this block only on success with keepTemp set.
            bool ok = writeWhole(temp, data) && ExtractRuleFile(dir, name, temp) == 0;
            if (!ok || !keepTemp) ::unlink(temp.c_str());
            if (!ok) return {true, -1};
        }
    } else if (code == "    ") {
        markNoFile(reply, l);
    }
    return {false, r.result};
}

// The function captures link by reference and must not outlive it. Each call connects anew, so
// every part has its own connection.
RuleExchange linkExchange(VanLink& link) {
    return [&link](char* reply, std::size_t len, const Record& request) {
        link.socket().setLog(link.log());
        if (link.socket().ConnectServer() < 0) return RulePartResult{false, -1};
        ExchangeOutcome out =
            link.socket().ExchangeMessage(reply, len, request.data(), request.size(),
                                          MakeExchangeTexts(text::kLabelAuth), request.hidden());
        return RulePartResult{true, out.result};
    };
}

bool passesChecks(VanLink& link, const char* trdType, const char* termId) {
    if (!IsKnownTradeType(argText(trdType))) {
        link.logText(text::kBadTradeType);
        return false;
    }
    if (!IsTerminalId(argText(termId))) {
        link.logText(text::kBadTerminalId);
        return false;
    }
    return true;
}

int twoDigits(std::string_view s) {
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return -1;
    return (s[0] - '0') * 10 + (s[1] - '0');
}

}  // namespace

// Characters outside the alphabet are skipped, so blank padding does no harm. "QUI=" gives
// 0x414200 and, with one pad, the two bytes "AB". Bytes come out only for a full group of four, so
// an unpadded "QUI" at the end yields nothing.
std::string Base64Decode(std::string_view text) {
    std::string out;
    int group[4];
    int n = 0;
    int pads = 0;
    for (char c : text) {
        int v;
        if (c == '=') {
            if (n < 2) continue;  // a pad cannot end a group this early
            v = 0;
            ++pads;
        } else {
            // After a first pad only another pad can complete the group.
            if (pads) continue;
            v = base64Value(c);
            if (v < 0) continue;
        }
        group[n++] = v;
        if (n == 4) {
            unsigned triple =
                (static_cast<unsigned>(group[0]) << 18) | (static_cast<unsigned>(group[1]) << 12) |
                (static_cast<unsigned>(group[2]) << 6) | static_cast<unsigned>(group[3]);
            out.push_back(static_cast<char>((triple >> 16) & 0xFF));
            if (pads < 2) out.push_back(static_cast<char>((triple >> 8) & 0xFF));
            if (pads < 1) out.push_back(static_cast<char>(triple & 0xFF));
            if (pads) break;  // a padded group ends the data
            n = 0;
        }
    }
    return out;
}

// No separator is added, and file names are appended directly, so pDir has to end with one unless
// it is empty.
std::string RuleDirectory(const char* pDir) {
    std::string dir(argText(pDir));
    for (char& c : dir)
        if (c == '\\') c = '/';
    return dir;
}

// Unpacks into a temporary file and renames it at the end, so a failure on the way leaves an
// existing target as it was. Returns 0 or -1; gzPath itself is left for the caller to remove.
int ExtractRuleFile(const std::string& dir, std::string_view name, const std::string& gzPath) {
    if (!safeName(name)) return -1;
    const std::string target = dir + std::string(name);
    if (target.size() > kMaxPath) return -1;

    gzFile gz = gzopen(gzPath.c_str(), "rb");
    if (!gz) return -1;
    // zlib would copy data that is not gzip unchanged; a part carries gzip only.
    if (gzdirect(gz)) {
        gzclose(gz);
        return -1;
    }
    // The temporary file goes in the target's directory because rename() cannot cross file
    // systems.
    std::string temp = (dir.empty() ? std::string("./") : dir) + ".QZRule.XXXXXX";
    // mkstemp writes the final name into temp, which the rename and the unlink below rely on.
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        gzclose(gz);
        return -1;
    }
    bool ok = true;
    std::size_t total = 0;
    char buf[kUnpackChunk];
    for (;;) {
        int n = gzread(gz, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        total += static_cast<std::size_t>(n);
        // The total is tested before the write, so the file cannot grow past the limit; a short
        // write counts as a failure.
        if (total > kMaxRuleFileBytes || ::write(fd, buf, static_cast<std::size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    // A truncated stream shows only at the close (missing trailer).
    if (gzclose(gz) != Z_OK) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok ? 0 : -1;
}

// Fetches one part and, when it unpacks, leaves the compressed temporary file in the directory
// too. The result is -1 if a check, the connection or the unpacking failed.
int RoYalRuleRequest(VanLink& link, char* reply, const char* trdType, const char* termId,
                     const char* mchData, const char* bizNo, const char* pDir,
                     const RuleDownloadOptions& options) {
    if (!passesChecks(link, trdType, termId)) return -1;
    RuleExchange exchange = options.exchange ? options.exchange : linkExchange(link);
    Part p = fetchPart(link, kOnePart, reply, trdType, termId, mchData, bizNo, RuleDirectory(pDir),
                       nullptr, true, exchange);
    return p.result;
}

// pLastFile may be null; otherwise it needs 31 bytes, as each part that is not the last stores its
// 30-byte name and a NUL there. After a failure it still names the last part that was followed by
// another request or a refusal.
int RoYalRuleRequest2(VanLink& link, char* reply, const char* trdType, const char* termId,
                      const char* mchData, const char* bizNo, const char* pDir, char* pLastFile,
                      const RuleDownloadOptions& options) {
    if (!passesChecks(link, trdType, termId)) return -1;
    RuleExchange exchange = options.exchange ? options.exchange : linkExchange(link);
    const std::string dir = RuleDirectory(pDir);
    std::string lastFile(bounded(pLastFile, 30));
    int previous = -1;
    for (int count = 1;; ++count) {
        Part p = fetchPart(link, kAllParts, reply, trdType, termId, mchData, bizNo, dir,
                           lastFile.c_str(), false, exchange);
        if (p.stop) return -1;
        std::string_view part(reply + 75, 2), parts(reply + 77, 2);
        // Compared as text, so "03" of "03" ends the loop, and so do two blank fields.
        if (part == parts) return p.result;
        // The part number must climb, and the loop ends after maxParts parts.
        int number = twoDigits(part);
        // Starting from -1 also refuses a part number that is not two digits, since twoDigits
        // gives -1 for it. A repeated or lower number stops the loop as well.
        if (count >= options.maxParts || number <= previous) return -1;
        previous = number;
        lastFile.assign(reply + kAllParts.nameOff, 30);
        if (pLastFile) {
            std::memcpy(pLastFile, lastFile.data(), 30);
            pLastFile[30] = '\0';
        }
        if (options.pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMs));
    }
}

}  // namespace draskel::fam
