#pragma once
// The TCP link to the VAN host: one connection per request; the request,
// the fixed-length reply (byte 6 'R'), "CTACK\r", "CTEOT\r". Every step is
// written to the shared log with the texts the calling flow hands in.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace draskel {

class VanLog;

// The twelve log texts of one exchange, in the order the flows hand them in.
struct ExchangeTexts {
    std::string sent, sendFailed, received, rejected, replyTimeout;
    std::string ackSent, ackFailed, eotReceived, eotWrong, eotTimeout;
    std::string closed, socketError;
};

enum class EotText { WithBlank, WithoutBlank };

// Texts for a family label (CP949 bytes); an empty label gives the
// unlabelled texts of a prepared exchange.
ExchangeTexts MakeExchangeTexts(const std::string& label, EotText eot = EotText::WithBlank);

// A byte range of a request that the log dump shows as '*'.
struct MaskRange {
    std::size_t offset;
    std::size_t length;
};

// What an exchange ended with, beyond its result code.
struct ExchangeOutcome {
    int result = -1;
    bool replyAccepted = false;  // a whole reply with 'R' was copied to the caller
};

class VanSocket {
public:
    VanSocket();
    ~VanSocket();
    VanSocket(const VanSocket&) = delete;
    VanSocket& operator=(const VanSocket&) = delete;

    static constexpr std::size_t kHostRoom = 79;
    static constexpr std::size_t kReceiveArea = 3072;
    static constexpr std::size_t kCountedArea = 7000;
    static constexpr int kDefaultTimeout = 15;

    // Stores at most 79 characters of the host text; returns its length + 1.
    int setServer(const char* host, int port);
    void setTimeout(int seconds) { m_timeout = seconds; }
    void setDelay(int value) { m_delay = value; }
    const std::string& host() const { return m_host; }
    int port() const { return m_port; }
    int timeout() const { return m_timeout; }
    int delay() const { return m_delay; }

    void setLog(VanLog* log) { m_log = log; }

    // 0 connected, -1 no socket or connected too slowly, -2 not connected.
    int ConnectServer();
    // 0 completed, -1 failure, -2 time-out. Closes the connection on every return.
    ExchangeOutcome ExchangeMessage(char* reply, std::size_t replyLen, const char* request,
                                    std::size_t requestLen, const ExchangeTexts& texts,
                                    const std::vector<MaskRange>& masks = {});
    // The reply is 120 + 68 x n bytes, n at reply bytes 115-118; at most
    // replyCapacity bytes are ever written to the caller's buffer.
    ExchangeOutcome ExchangeCountedMessage(char* reply, std::size_t replyCapacity,
                                           const char* request, std::size_t requestLen,
                                           const ExchangeTexts& texts,
                                           const std::vector<MaskRange>& masks = {});

    // Takes over a connected stream (tests and the fuzzer feed replies
    // through a socket pair this way).
    void adoptConnection(int fd);

    // Whole seconds on a monotonic clock; tests may replace it.
    void setSecondsClock(std::function<std::int64_t()> clock) { m_seconds = std::move(clock); }

private:
    enum class Phase { Reply, Counted, Eot };
    int effectiveTimeout() const;
    void logLine(const std::string& text);
    void logBytes(const char* bytes, std::size_t count);
    void closeSocket();
    bool sendAll(const char* data, std::size_t len);
    ExchangeOutcome exchange(char* reply, std::size_t replyLen, std::size_t replyCapacity,
                             bool counted, const char* request, std::size_t requestLen,
                             const ExchangeTexts& texts, const std::vector<MaskRange>& masks);
    int receiveEot(const ExchangeTexts& texts);

    int m_fd = -1;
    std::string m_host;
    int m_port = 0;
    int m_timeout = kDefaultTimeout;
    int m_delay = 200;
    VanLog* m_log = nullptr;
    std::function<std::int64_t()> m_seconds;
};

// 1 data ready, 0 nothing in time, -1 the wait failed; limit <= 0: no limit.
int WaitReadable(int fd, std::int64_t limitMicroseconds);

}  // namespace draskel
