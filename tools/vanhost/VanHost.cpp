/*
 * Plays a payment host on the loopback interface, driven by scripted steps. ParseScenario turns
 * text lines into Steps; a background thread then accepts connections one after another and serves
 * each with the step of its position. A connection runs from request through reply and
 * acknowledgement to the end mark, and a step can delay, split, cut short or withhold parts of
 * that. The thread polls in short ticks to notice m_stop, and shares the request list with callers
 * under m_mutex.
 */
#include "tools/vanhost/VanHost.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "text/Cp949.h"
#include "text/Mask.h"
#include "tools/vanhost/RuleParts.h"

namespace vanhost {

namespace {

// Maps request length to reply length. Being a key is what makes a length a complete request, so
// 136 is accepted although its 0 sends BuildReply on to its default length.
const std::map<std::size_t, std::size_t> kReplyLengths = {
    {76, 1028}, {100, 786}, {101, 595}, {106, 1582}, {108, 106},  {136, 0},
    {153, 261}, {155, 263}, {173, 192}, {175, 175},  {178, 192},  {193, 233},
    {198, 233}, {200, 270}, {211, 229}, {234, 274},  {324, 367},  {329, 402},
    {332, 575}, {380, 367}, {400, 570}, {1431, 367}, {1484, 690}, {2506, 367},
};

// Request lengths whose card field is the 40 bytes at 65: the card approval
// and its variants, cash receipts, points, debit, membership and the
// blacklist check.
const std::set<std::size_t> kCardFieldRequests = {108, 173, 178, 193, 198,  200,  211, 324,
                                                  329, 332, 380, 400, 1431, 1484, 2506};
// The shortest length in kCardFieldRequests is 108 and the field ends at 105, so a request of a
// listed length holds the whole field.
constexpr std::size_t kCardAt = 65;
constexpr std::size_t kCardWidth = 40;

// Where the host's answer sits in a reply. A cash receipt's reply carries
// its own date and time and moves the approval number and the message.
struct ReplyLayout {
    std::size_t auth;
    std::size_t message;
    std::size_t messageWidth;
    bool ownDateTime;  // date at 65 (8), time at 73 (6)
};
constexpr ReplyLayout kCardReply{77, 105, 32, false};
// The fields adjoin: date 65-72, time 73-78, approval number 79-90, message from 91.
constexpr ReplyLayout kCashReply{79, 91, 24, true};

constexpr int kTickMs = 20;
constexpr int kRequestIdleMs = 3000;

// Scenario words are split at whitespace, so \s is how a value gets a space: "a\sb" becomes "a b".
// An unlisted escape yields the character itself, and a lone backslash at the end is kept.
std::string unescape(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char c = v[++i];
            out.push_back(c == 'r' ? '\r' : c == 'n' ? '\n' : c == '0' ? '\0' : c == 's' ? ' ' : c);
        } else {
            out.push_back(v[i]);
        }
    }
    return out;
}

void sleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Loops because send may take part of the data. MSG_NOSIGNAL turns a closed peer into a false
// return where SIGPIPE would end the process.
bool sendAll(int fd, const char* data, std::size_t len) {
    std::size_t done = 0;
    while (done < len) {
        ssize_t n = ::send(fd, data + done, len - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes a fixed-width field, filling with spaces after a shorter text and cutting a longer one.
// It stops at the end of s and never grows it, so an offset beyond a short reply writes nothing.
void place(std::string& s, std::size_t offset, std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width && offset + i < s.size(); ++i)
        s[offset + i] = i < text.size() ? text[i] : ' ';
}

// The card field of a plain ("A1") request; an encrypted one cannot be read.
std::optional<std::string_view> plainCardField(std::string_view request) {
    // The length test has to pass before the substr below, which relies on it. The result is a
    // view into request and must not outlive it.
    if (kCardFieldRequests.count(request.size()) == 0 || request.substr(0, 2) != "A1")
        return std::nullopt;
    return request.substr(kCardAt, kCardWidth);
}

bool isCashReceipt(std::string_view request) {
    return (request.size() == 173 || request.size() == 178) && request.substr(2, 2) == "CB";
}

}  // namespace

// False also means "cannot tell": an encrypted request or one without a card field is not reported
// as lacking a number.
bool LacksCardNumber(std::string_view request) {
    const auto field = plainCardField(request);
    if (!field) return false;
    // The number is what stands before the track's separators.
    const std::string_view number = field->substr(0, field->find_first_of("=^"));
    // With no separator the whole field is searched, so a blank field counts as lacking a number,
    // as does one with digits only after the '='.
    return number.find_first_of("0123456789") == std::string_view::npos;
}

std::string TranscriptText(std::string_view request) {
    std::string out(request);
    const auto field = plainCardField(request);
    // A blank field is left as it is. A masked one is written back at the same width, so the text
    // keeps the length of the request.
    if (field && field->find_first_not_of(' ') != std::string_view::npos)
        place(out, kCardAt, qtext::maskCard(*field), kCardWidth);
    return out;
}

std::size_t ReplyLengthFor(std::size_t requestLength) {
    auto it = kReplyLengths.find(requestLength);
    return it == kReplyLengths.end() ? 0 : it->second;
}

// Tests for the key, not for a nonzero ReplyLengthFor, because a known request may map to 0.
bool IsRequestLength(std::size_t length) {
    return kReplyLengths.count(length) != 0;
}

// Each line with at least one word becomes one Step, in order. Words apply left to right, so a
// later code= replaces the one set by approve. On an error, steps may already hold the lines
// before the bad one.
bool ParseScenario(std::string_view text, std::vector<Step>& steps, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // The comment is cut before the words are split and unescaped, so a value cannot contain
        // '#'.
        auto hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string w;
        Step s;
        bool any = false;
        while (words >> w) {
            any = true;
            auto eq = w.find('=');
            std::string key = w.substr(0, eq);
            std::string val = eq == std::string::npos ? std::string() : unescape(w.substr(eq + 1));
            // Accepts a value only if it is a number to its last character. "12x" fails, the
            // branch is not taken, and the word drops through the chain to the "cannot read"
            // error.
            auto num = [&](long long& out) {
                char* end = nullptr;
                out = std::strtoll(val.c_str(), &end, 10);
                return !val.empty() && end && *end == '\0';
            };
            long long n = 0;
            if (key == "approve") {
                s.code = "0000";
            } else if (key == "decline" || key == "code") {
                s.code = val;
            } else if (key == "auth") {
                s.auth = val;
            } else if (key == "auth-seq") {
                s.authSeq = true;
            } else if (key == "message") {
                s.message = val;
            } else if (key == "date") {
                s.date = val;
            } else if (key == "direction" && val.size() == 1) {
                s.direction = val[0];
            } else if (key == "length" && num(n) && n > 0) {
                s.length = static_cast<std::size_t>(n);
            } else if (key == "pieces") {
                std::istringstream ps(val);
                std::string p;
                while (std::getline(ps, p, ','))
                    s.pieces.push_back(
                        static_cast<std::size_t>(std::strtoul(p.c_str(), nullptr, 10)));
            } else if (key == "piece-gap-ms" && num(n)) {
                s.pieceGapMs = static_cast<int>(n);
            } else if (key == "delay-ms" && num(n)) {
                s.delayMs = static_cast<int>(n);
            } else if (key == "silent") {
                s.silent = true;
            } else if (key == "close") {
                s.closeAfterRequest = true;
            } else if (key == "close-after-reply") {
                s.closeAfterReply = true;
            } else if (key == "after-ack" && (val == "eot" || val == "close" || val == "silent")) {
                s.afterAck = val;
            } else if (key == "eot") {
                s.eot = val;
            } else if (key == "eot-delay-ms" && num(n)) {
                s.eotDelayMs = static_cast<int>(n);
            } else if (key == "records" && num(n) && n >= 0) {
                s.records = static_cast<int>(n);
            } else if (key == "records-text") {
                s.recordsText = val;
            } else if (key == "loyalty") {
                s.loyalty = val;
            } else if (key == "loyalty-number") {
                s.loyaltyNumber = val;
            } else if (key == "discount" && num(n) && n >= 0) {
                s.discount = n;
            } else if (key == "card-name") {
                // Converted here so that the field widths in BuildReply count CP949 bytes.
                s.cardName = qtext::toCp949(val);
            } else if (key == "shop") {
                s.shopNo = val;
            } else if (key == "nul-fill") {
                s.nulFill = true;
            } else if (key == "at" && val.find(':') != std::string::npos) {
                // strtoul stops at the first colon, so at=75:01 places "01" at offset 75. Further
                // colons belong to the text.
                s.fields.emplace_back(std::strtoul(val.c_str(), nullptr, 10),
                                      val.substr(val.find(':') + 1));
            } else if (key.rfind("rule-", 0) == 0) {
                if (!ParseRuleKey(key, val, s, error)) {
                    error = "line " + std::to_string(lineNo) + ": " + error;
                    return false;
                }
            } else {
                error = "line " + std::to_string(lineNo) + ": cannot read '" + w + "'";
                return false;
            }
        }
        // Blank and comment-only lines add no step, and so do not shift which connection gets
        // which step.
        if (any) steps.push_back(s);
    }
    if (steps.empty()) {
        error = "the scenario has no step";
        return false;
    }
    return true;
}

// Lays fields over a filled buffer, where later writes win: the echoed request header, the step's
// answer, the optional blocks, then the raw fields, and last the closing carriage return.
std::string BuildReply(const Step& scenarioStep, std::string_view request) {
    // Works on a copy, since the refusal below applies to this request and the scenario's step may
    // serve further connections.
    Step step = scenarioStep;
    if (LacksCardNumber(request)) {
        step.code = kNoCardCode;
        step.auth.clear();
        step.message = qtext::toCp949("카드번호 없음");
    }
    const ReplyLayout& layout = isCashReceipt(request) ? kCashReply : kCardReply;
    // The length is settled in order: the step's own, then 120 + 68 per record (two records give
    // 256), then the table, then 367.
    std::size_t len = step.length;
    if (step.records >= 0 || !step.recordsText.empty())
        len = len ? len : 120 + 68 * static_cast<std::size_t>(step.records < 0 ? 0 : step.records);
    if (len == 0) len = ReplyLengthFor(request.size());
    if (len == 0) len = 367;
    std::string r(len, step.nulFill ? '\0' : ' ');
    // The first 61 bytes come from the request; a shorter request is filled up with spaces.
    place(r, 0, request.substr(0, std::min<std::size_t>(61, request.size())), 61);
    if (r.size() > 6) r[6] = step.direction;
    if (!step.date.empty()) place(r, 17, step.date, 14);
    place(r, 61, step.code, 4);
    place(r, layout.auth, step.auth, 12);
    place(r, layout.message, step.message, layout.messageWidth);
    // Must follow the date override above, because it copies whichever stamp now stands at 17:
    // eight bytes of date to 65, six of time to 73.
    if (layout.ownDateTime && r.size() > 31) {
        const std::string stamp = r.substr(17, 14);
        place(r, 65, stamp.substr(0, 8), 8);
        place(r, 73, stamp.substr(8), 6);
    }
    if (step.records >= 0 || !step.recordsText.empty()) {
        char n[8];
        // The remainder keeps the count within its four digits: 12345 is written as 2345. A
        // records-text replaces the count altogether.
        std::snprintf(n, sizeof n, "%04d", step.records < 0 ? 0 : step.records % 10000);
        place(r, 115, step.recordsText.empty() ? std::string(n) : step.recordsText, 4);
    }
    if (!step.loyaltyNumber.empty()) place(r, 346, step.loyaltyNumber, 12);
    // The amount ends just before offset 379, so a shorter reply gets neither flag nor amount. A
    // negative discount means none; 1500 becomes "000000001500".
    if (step.discount >= 0 && r.size() > 379) {
        char d[16];
        std::snprintf(d, sizeof d, "%012lld", step.discount % 1000000000000LL);
        place(r, 366, "1", 1);
        place(r, 367, d, 12);
    }
    if (!step.loyalty.empty() && r.size() > 380) {
        // Leaves room for this block's own carriage return ahead of the reply's last byte. In a
        // 390-byte reply at most 9 characters fit, with the returns at 388 and 389.
        std::size_t n = std::min(step.loyalty.size(), r.size() - 381);
        place(r, 379, step.loyalty.substr(0, n), n);
        r[379 + n] = '\r';
    }
    // Comparing addresses works because layout refers to one of the two constants.
    if (&layout == &kCardReply) {
        if (!step.cardName.empty()) {
            place(r, 137, step.cardName, 12);
            place(r, 169, step.cardName, 8);
        }
        if (!step.shopNo.empty()) place(r, 177, step.shopNo, 15);
    }
    // Any raw field, from at= as well as from a rule- key, turns this default off.
    if (step.fields.empty()) MarkNothingToDownload(r, request.size());
    for (const auto& [offset, text] : step.fields) place(r, offset, text, text.size());
    // Set last, so that no field can overwrite the terminator.
    r.back() = '\r';
    return r;
}

VanHost::VanHost(std::vector<Step> steps, std::string transcriptPath)
    : m_steps(std::move(steps)), m_transcript(std::move(transcriptPath)) {
    // run() picks the step by clamping to size() - 1, so the list must not be empty; a default
    // Step stands in.
    if (m_steps.empty()) m_steps.emplace_back();
}

VanHost::~VanHost() {
    stop();
}

// Port 0 lets the system choose, and getsockname reads the real port back into m_port. The thread
// starts after listen has succeeded, so a client may connect as soon as this returns true.
bool VanHost::start(int port) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return false;
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t alen = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 8) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &alen) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
    return true;
}

// The order matters: flag, join, then close, because the thread polls m_listen until it ends. A
// repeated call finds nothing left to join or close, which lets the destructor call it too.
void VanHost::stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) {
        ::close(m_listen);
        m_listen = -1;
    }
}

// Returns a copy taken under the lock, as the serving thread may append at any time.
std::vector<std::string> VanHost::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Counts connections that are finished and closed, not merely accepted, so the records of the
// first n are complete when this returns true.
bool VanHost::waitForConnections(int n, int timeoutMs) const {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_served.load() < n) {
        if (std::chrono::steady_clock::now() >= until) return false;
        sleepMs(kTickMs);
    }
    return true;
}

// Opens and closes the file for each entry, so an entry is written out before serving goes on. The
// byte count in the header delimits data that may itself contain line breaks.
void VanHost::record(int index, const std::string& what, std::string_view bytes) {
    if (m_transcript.empty()) return;
    std::ofstream out(m_transcript, std::ios::binary | std::ios::app);
    out << "=== connection " << index << ' ' << what << ' ' << bytes.size() << " bytes\n";
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out << '\n';
}

void VanHost::run() {
    int index = 0;
    while (!m_stop) {
        struct pollfd p {
            m_listen, POLLIN, 0
        };
        // The timeout bounds how long a stop goes unnoticed while no client connects.
        if (::poll(&p, 1, kTickMs) <= 0) continue;
        int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++index;
        m_connections = index;
        // Once the steps run out the last one repeats: with two steps, connections 2, 3 and 4 all
        // get the second.
        const Step& step =
            m_steps[std::min<std::size_t>(static_cast<std::size_t>(index - 1), m_steps.size() - 1)];
        serve(fd, step, index);
        ::close(fd);
        ++m_served;
    }
}

// Runs one connection through to its end; run() closes fd afterwards, so every early return here
// ends the connection.
void VanHost::serve(int fd, const Step& step, int index) {
    // Waits for readable data in ticks so stop() is never held up; -1 closed or stopped.
    auto readSome = [&](char* buf, std::size_t room, int idleMs) -> ssize_t {
        int waited = 0;
        // A negative idleMs waits without limit, until data, a close or a stop.
        while (!m_stop && (idleMs < 0 || waited < idleMs)) {
            struct pollfd p {
                fd, POLLIN, 0
            };
            int r = ::poll(&p, 1, kTickMs);
            waited += kTickMs;
            if (r > 0) {
                ssize_t n = ::recv(fd, buf, room, 0);
                return n > 0 ? n : -1;
            }
        }
        // Both idle time running out and a stop arrive here. The callers treat 0 like -1, as the
        // end of input.
        return 0;
    };
    auto holdUntilClosed = [&] {
        char sink[512];
        while (!m_stop && readSome(sink, sizeof sink, -1) > 0) {
        }
    };

    std::string request;
    char buf[4096];
    for (;;) {
        ssize_t n = readSome(buf, sizeof buf, kRequestIdleMs);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
        // Length alone is not enough, since the first 100 bytes of a 173-byte request also have a
        // listed length; the final carriage return tells them apart. Input that never matches ends
        // by idle time or the 8192 limit and is still answered unless empty.
        if (IsRequestLength(request.size()) && request.back() == '\r') break;
        if (request.size() >= 8192) break;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The list keeps the bytes as received, while the transcript gets the text with a readable
        // card field masked.
        m_requests.push_back(request);
    }
    record(index, "request", TranscriptText(request));
    if (request.empty() || step.closeAfterRequest) return;
    if (step.silent) {
        holdUntilClosed();
        return;
    }
    sleepMs(step.delayMs);
    std::string reply;
    if (step.authSeq) {
        // The step is shared and const, so the number goes into a copy. Connection 7 is given
        // "00000007".
        Step numbered = step;
        char n[16];
        std::snprintf(n, sizeof n, "%08d", index % 100000000);
        numbered.auth = n;
        reply = BuildReply(numbered, request);
    } else {
        reply = BuildReply(step, request);
    }
    std::size_t sent = 0;
    // Counts the times the client has already sent something, or closed, when the host is about to
    // go on with its reply. The zero timeout makes it a glance that reads nothing.
    auto noteEarly = [&] {
        struct pollfd p {
            fd, POLLIN, 0
        };
        if (::poll(&p, 1, 0) > 0) ++m_early;
    };
    // Pieces are clipped to what is left, and whatever they do not cover goes out in one send
    // below: 100 and 200 of a 367-byte reply leave 67.
    for (std::size_t piece : step.pieces) {
        if (sent >= reply.size() || m_stop) break;
        if (sent > 0) noteEarly();
        std::size_t n = std::min(piece, reply.size() - sent);
        if (!sendAll(fd, reply.data() + sent, n)) return;
        sent += n;
        sleepMs(step.pieceGapMs);
    }
    if (sent > 0) noteEarly();
    if (sent < reply.size() && !sendAll(fd, reply.data() + sent, reply.size() - sent)) return;
    if (step.closeAfterReply) return;

    std::string ack;
    while (ack.size() < 6) {
        // Asks for no more than the missing bytes, so anything after the six stays unread in the
        // socket.
        ssize_t n = readSome(buf, 6 - ack.size(), kRequestIdleMs);
        if (n <= 0) return;
        ack.append(buf, static_cast<std::size_t>(n));
    }
    record(index, "ack", ack);
    // A host answers only the right acknowledgement with its end mark.
    if (ack != "CTACK\r") return;
    ++m_acks;
    if (step.afterAck == "close") return;
    if (step.afterAck == "silent") {
        holdUntilClosed();
        return;
    }
    sleepMs(step.eotDelayMs);
    sendAll(fd, step.eot.data(), step.eot.size());
    // After an end mark shorter than six bytes the connection stays open, so the client keeps
    // waiting for the rest and does not see a close.
    if (step.eot.size() < 6) holdUntilClosed();
}

}  // namespace vanhost
