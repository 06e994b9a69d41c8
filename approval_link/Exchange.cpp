/*
 * Runs one request and reply conversation with a server over TCP, from connecting to the closing
 * mark. A caller sets the server and connects, or hands over an open descriptor, then starts an
 * exchange. The exchange sends the request, collects the reply, acknowledges it and waits for the
 * end mark, logging the steps with texts prepared beforehand. The socket is closed at the end of
 * each exchange, good or bad, so the next one needs a new connection.
 */
#include "approval_link/Exchange.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "approval_link/Texts.h"
#include "approval_link/VanLog.h"

namespace draskel {

namespace {

constexpr char kAck[] = "CTACK\r";
constexpr char kEot[] = "CTEOT\r";
// Length of both marks without the terminating zero, which is neither sent nor compared.
constexpr std::size_t kMarkLen = 6;
constexpr std::size_t kDirectionCheckAt = 66;
// The four count digits sit at offsets 115 to 118, so 119 bytes must be in before the count can be
// read.
constexpr std::size_t kCountedHeader = 119;
constexpr std::size_t kCountedBase = 120;
constexpr std::size_t kCountedRecord = 68;
constexpr int kSlowConnectSeconds = 5;

// Whole seconds from a clock that changes to the system time do not move, so only differences
// between two readings mean anything.
std::int64_t monotonicSeconds() {
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec;
}

// A dotted address is taken as it is, without a lookup. For a name, the first IPv4 result is used.
bool resolveIpv4(const std::string& host, struct in_addr* out) {
    if (host.empty()) return false;
    if (inet_pton(AF_INET, host.c_str(), out) == 1) return true;
    struct addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    *out = reinterpret_cast<struct sockaddr_in*>(res->ai_addr)->sin_addr;
    freeaddrinfo(res);
    return true;
}

// Connects without blocking and waits for the outcome with poll, at most
// timeoutSeconds: a host that never answers fails in the time-out, and a
// signal that arrives meanwhile does not end the wait early.
bool connectWithin(int fd, const struct sockaddr_in& addr, int timeoutSeconds) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    bool ok = ::connect(fd, reinterpret_cast<const struct sockaddr*>(&addr), sizeof addr) == 0;
    // A connect interrupted by a signal carries on in the background, so it is waited for just
    // like one in progress.
    if (!ok && (errno == EINPROGRESS || errno == EINTR)) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        for (;;) {
            // Recomputed on each pass, so that repeated signals cannot stretch the wait beyond the
            // deadline.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) break;
            struct pollfd p {};
            p.fd = fd;
            p.events = POLLOUT;
            const int n = ::poll(&p, 1, left > 0x7fffffff ? 0x7fffffff : static_cast<int>(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // The socket also becomes ready when the connect has failed; only SO_ERROR tells the
            // two apart.
            int error = 0;
            socklen_t len = sizeof error;
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
            break;
        }
    }
    // The earlier flags come back after a failed connect too. The later sends and receives count
    // on them, so a connection whose flags cannot be restored is reported as failed.
    return ::fcntl(fd, F_SETFL, flags) == 0 && ok;
}

}  // namespace

// Without a label the complete plain texts are used; otherwise each suffix is joined straight to
// the label, with nothing put between. The eot choice affects only the end mark time-out text.
ExchangeTexts MakeExchangeTexts(const std::string& label, EotText eot) {
    ExchangeTexts t;
    if (label.empty()) {
        t.sent = text::kPlainSent;
        t.sendFailed = text::kPlainSendFailed;
        t.received = text::kPlainReceived;
        t.rejected = text::kPlainRejected;
        t.replyTimeout = text::kPlainTimeout;
    } else {
        t.sent = label + text::kSuffixSent;
        t.sendFailed = label + text::kSuffixSendFailed;
        t.received = label + text::kSuffixReceived;
        t.rejected = label + text::kSuffixRejected;
        t.replyTimeout = label + text::kSuffixTimeout;
    }
    t.ackSent = text::kAckSent;
    t.ackFailed = text::kAckFailed;
    t.eotReceived = text::kEotReceived;
    t.eotWrong = text::kEotWrong;
    t.eotTimeout = eot == EotText::WithBlank ? text::kEotTimeout : text::kEotTimeoutNoBlank;
    t.closed = "The connection has been closed";
    t.socketError = "Socket error";
    return t;
}

// Returns 1 when a receive will not block, which includes a closed or broken connection, 0 on
// time-out and -1 when poll fails, also through a signal. A limit of 0 or less waits without end.
int WaitReadable(int fd, std::int64_t limitMicroseconds) {
    struct pollfd p {};
    p.fd = fd;
    p.events = POLLIN;
    int ms = -1;
    if (limitMicroseconds > 0) {
        // Rounds up, so 1500 microseconds become 2 ms and a tiny positive limit does not turn into
        // a poll that returns at once.
        std::int64_t m = (limitMicroseconds + 999) / 1000;
        ms = m > 0x7fffffff ? 0x7fffffff : static_cast<int>(m);
    }
    int r = ::poll(&p, 1, ms);
    if (r < 0) return -1;
    return r > 0 ? 1 : 0;
}

VanSocket::VanSocket() : m_seconds(monotonicSeconds) {}

VanSocket::~VanSocket() {
    closeSocket();
}

// The stored name is cut to kHostRoom, but the result is the full length given plus one, so a null
// host gives 1. The values are used at the next ConnectServer.
int VanSocket::setServer(const char* host, int port) {
    std::string h = host ? host : "";
    if (h.size() > kHostRoom) h.resize(kHostRoom);
    m_host = h;
    m_port = port;
    return static_cast<int>(host ? std::strlen(host) : 0) + 1;
}

// Takes over ownership: fd is closed by this object later. It must not be the descriptor already
// held, because that one is closed first.
void VanSocket::adoptConnection(int fd) {
    closeSocket();
    m_fd = fd;
}

int VanSocket::effectiveTimeout() const {
    // A setting of 0 or less would make every wait unbounded; keep the default bound.
    return m_timeout > 0 ? m_timeout : kDefaultTimeout;
}

void VanSocket::logLine(const std::string& t) {
    if (m_log) m_log->WriteLogBytes(t.data(), t.size());
}

void VanSocket::logBytes(const char* bytes, std::size_t count) {
    if (m_log) m_log->WriteLogBytes(bytes, count);
}

// May be called repeatedly, since m_fd becomes -1 after the first close.
void VanSocket::closeSocket() {
    if (m_fd >= 0) {
        ::shutdown(m_fd, SHUT_WR);
        ::close(m_fd);
        m_fd = -1;
    }
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a connection closed by the
// peer into an error result instead of a SIGPIPE that could end the process. An expired send
// time-out also returns false.
bool VanSocket::sendAll(const char* data, std::size_t len) {
    std::size_t done = 0;
    while (done < len) {
        ssize_t n = ::send(m_fd, data + done, len - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Returns 0 when connected, -1 when no socket could be made or connecting took too long, and -2
// when the address or the connect failed. An earlier connection is dropped first.
int VanSocket::ConnectServer() {
    closeSocket();
    const std::int64_t start = m_seconds();
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logLine(text::kSocketCreateFailed);
        return -1;
    }
    // Stored at once so that closeSocket releases it on the failure paths below.
    m_fd = fd;
    if (m_log) m_log->WriteLogLine(text::kServerSetting, m_host.c_str(), m_port);

    const int timeout = effectiveTimeout();
    struct sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(m_port));
    // The port range is tested here because the 16-bit cast above would wrap: 65616 would become
    // port 80.
    bool ok = m_port > 0 && m_port <= 65535 && resolveIpv4(m_host, &addr.sin_addr);
    // Sends are bounded by the time-out as well.
    struct timeval tv {};
    tv.tv_sec = timeout;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (ok) ok = connectWithin(fd, addr, timeout);
    if (!ok) {
        logLine(text::kConnectFailed);
        closeSocket();
        return -2;
    }
    logLine(text::kConnectOk);
    // The time includes the name lookup. With whole-second readings, a start at 10.9 and an end at
    // 16.0 count as 6, so the connection is dropped after little more than 5 seconds.
    if (m_seconds() - start > kSlowConnectSeconds) {
        logLine(text::kConnectTooSlow);
        closeSocket();
        return -1;
    }
    return 0;
}

ExchangeOutcome VanSocket::ExchangeMessage(char* reply, std::size_t replyLen, const char* request,
                                           std::size_t requestLen, const ExchangeTexts& texts,
                                           const std::vector<MaskRange>& masks) {
    return exchange(reply, replyLen, replyLen, false, request, requestLen, texts, masks);
}

ExchangeOutcome VanSocket::ExchangeCountedMessage(char* reply, std::size_t replyCapacity,
                                                  const char* request, std::size_t requestLen,
                                                  const ExchangeTexts& texts,
                                                  const std::vector<MaskRange>& masks) {
    return exchange(reply, 0, replyCapacity, true, request, requestLen, texts, masks);
}

// Shared by both forms. With counted false, replyLen is the exact length to wait for; with counted
// true the length comes from the reply itself and replyCapacity limits it. Each return leaves the
// socket closed.
ExchangeOutcome VanSocket::exchange(char* reply, std::size_t replyLen, std::size_t replyCapacity,
                                    bool counted, const char* request, std::size_t requestLen,
                                    const ExchangeTexts& texts,
                                    const std::vector<MaskRange>& masks) {
    ExchangeOutcome out;
    const std::size_t areaSize = counted ? kCountedArea : kReceiveArea;
    if (m_fd < 0 || !reply || !request || (!counted && (replyLen == 0 || replyLen > areaSize))) {
        closeSocket();
        return out;
    }

    // A wait that fails (a signal during poll) goes on to the receive; the
    // receive itself must then not block past the time-out either.
    struct timeval receiveLimit {};
    receiveLimit.tv_sec = effectiveTimeout();
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &receiveLimit, sizeof receiveLimit);

    // 1. Request.
    if (!sendAll(request, requestLen)) {
        logLine(texts.sendFailed);
        closeSocket();
        return out;
    }
    logLine(texts.sent);
    if (masks.empty()) {
        logBytes(request, requestLen);
    } else {
        // The stars go into a copy, as the real bytes have already been sent. A range that runs
        // past the end of the request is cut off there.
        std::string dump(request, requestLen);
        for (const MaskRange& m : masks)
            for (std::size_t i = m.offset; i < m.offset + m.length && i < dump.size(); ++i)
                dump[i] = '*';
        logBytes(dump.data(), dump.size());
    }

    // 2. Reply.
    const int timeout = effectiveTimeout();
    std::vector<char> area(areaSize, 0);
    std::size_t count = 0;
    std::size_t expected = counted ? 0 : replyLen;
    // Set once and not moved when data arrives, so a reply trickling in small pieces still meets
    // the limit tested at the top of the loop.
    std::int64_t start = m_seconds();
    for (;;) {
        if (m_seconds() - start > timeout) {
            logLine(texts.replyTimeout);
            closeSocket();
            out.result = -2;
            return out;
        }
        if (WaitReadable(m_fd, static_cast<std::int64_t>(timeout) * 1000000) == 0) {
            closeSocket();
            out.result = -2;
            return out;
        }
        // Pieces are appended until the reply is complete. The room left is above zero here,
        // because a full area ends the loop below; a zero-length receive would look like a closed
        // connection.
        ssize_t n = ::recv(m_fd, area.data() + count, areaSize - count, 0);
        if (n == 0) {
            logLine(texts.closed);
            closeSocket();
            return out;
        }
        if (n < 0) {
            // Nothing was received, so the loop returns to the time check.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            logLine(texts.socketError);
            closeSocket();
            return out;
        }
        count += static_cast<std::size_t>(n);
        // Tested before completion, so a reply of 66 bytes or more with another direction byte is
        // not copied to the caller.
        if (count >= kDirectionCheckAt && area[6] != 'R') {
            logLine(texts.rejected);
            closeSocket();
            return out;
        }
        // Runs once, because expected is at least 120 afterwards. The digits "0003" give 120 + 68
        // * 3 = 324 bytes, and "0000" gives 120.
        if (counted && expected == 0 && count >= kCountedHeader) {
            std::size_t records = 0;
            bool digits = true;
            for (int i = 115; i <= 118; ++i) {
                char c = area[static_cast<std::size_t>(i)];
                digits = digits && c >= '0' && c <= '9';
                // A character that is no digit spoils this sum, but the digits flag then rejects
                // the reply before the sum is used.
                records = records * 10 + static_cast<std::size_t>(c - '0');
            }
            std::size_t total = kCountedBase + kCountedRecord * records;
            // A count that is not a number or would not fit is a rejected reply.
            if (!digits || total > areaSize || total > replyCapacity) {
                logLine(texts.rejected);
                closeSocket();
                return out;
            }
            expected = total;
        }
        // Only the expected bytes are copied and logged, even if more have arrived. The caller's
        // buffer stays untouched until this point.
        if (expected != 0 && count >= expected) {
            std::memcpy(reply, area.data(), expected);
            // Set before the acknowledgement, so the caller can tell a complete reply followed by
            // a failed closing from no reply at all.
            out.replyAccepted = true;
            logLine(texts.received);
            logBytes(area.data(), expected);
            break;
        }
        if (count >= areaSize) {  // cannot happen with the lengths above; never overrun
            logLine(texts.rejected);
            closeSocket();
            return out;
        }
    }

    // 3. Acknowledgement.
    if (!sendAll(kAck, kMarkLen)) {
        logLine(texts.ackFailed);
        closeSocket();
        return out;
    }
    logLine(texts.ackSent);

    // 4. End mark.
    out.result = receiveEot(texts);
    return out;
}

// Returns 0 for the right mark, -2 on time-out and -1 for a wrong mark, a closed connection or a
// socket error, closing the socket each time.
int VanSocket::receiveEot(const ExchangeTexts& texts) {
    const int timeout = effectiveTimeout();
    char area[kReceiveArea] = {};
    std::size_t count = 0;
    std::int64_t start = m_seconds();
    for (;;) {
        if (m_seconds() - start > timeout ||
            WaitReadable(m_fd, static_cast<std::int64_t>(timeout) * 1000000) == 0) {
            logLine(texts.eotTimeout);
            closeSocket();
            return -2;
        }
        ssize_t n = ::recv(m_fd, area + count, sizeof area - count, 0);
        if (n == 0) {
            logLine(texts.closed);
            closeSocket();
            return -1;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            logLine(texts.socketError);
            closeSocket();
            return -1;
        }
        count += static_cast<std::size_t>(n);
        // The mark may come in pieces, say 2 bytes and then 4, so nothing is compared before six
        // are in. Bytes after the sixth are ignored.
        if (count >= kMarkLen) {
            bool good = std::memcmp(area, kEot, kMarkLen) == 0;
            logLine(good ? texts.eotReceived : texts.eotWrong);
            closeSocket();
            return good ? 0 : -1;
        }
    }
}

}  // namespace draskel
