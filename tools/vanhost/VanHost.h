#pragma once
// A VAN host for tests and the demo: listens on loopback, reads fixed-width
// requests, answers each connection from the next step of a scenario, and
// records every request it received in a transcript (card numbers masked).
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace vanhost {

// What the host does on one connection.
struct Step {
    std::string code = "0000";        // result code at 61-64
    std::string auth = "12345678";    // approval number at 77-88
    bool authSeq = false;             // approval number: the connection number, 8 digits
    std::string message = "OK";       // cashier message at 105-136
    std::string date;                 // 14 digits at 17-30; empty: the request's own
    char direction = 'R';             // byte 6
    std::size_t length = 0;           // reply length; 0: from the request length
    std::vector<std::size_t> pieces;  // send the reply in pieces of these sizes
    int pieceGapMs = 30;
    int delayMs = 0;                 // before the reply
    bool silent = false;             // read the request, answer nothing
    bool closeAfterRequest = false;  // close without a reply
    bool closeAfterReply = false;    // close right after the reply, before the ACK
    std::string afterAck = "eot";    // eot | close | silent
    std::string eot = "CTEOT\r";     // the end mark sent after the ACK
    int eotDelayMs = 0;
    int records = -1;           // counted reply: 120 + 68 x records
    std::string recordsText;    // raw text at 115-118 (bad counts)
    std::string loyalty;        // loyalty response at 379, CR after it
    std::string loyaltyNumber;  // 346-357
    long long discount = -1;    // flag "1" at 366 and the amount at 367-378
    bool nulFill = false;       // reply body of NUL bytes (garbage)
    std::string cardName;       // card replies: card kind 137-148 and issuer 169-176 (CP949)
    std::string shopNo;         // card replies: the store's number at the card company, 177-191
    // Raw texts at offsets, placed last ("at=OFFSET:TEXT"; rule-file parts).
    std::vector<std::pair<std::size_t, std::string>> fields;
};

// One step per line ("key=value" words, '#' comments). The last step serves
// every later connection. Returns false with a message on a bad line.
bool ParseScenario(std::string_view text, std::vector<Step>& steps, std::string& error);

// The reply length of a request length (0: unknown).
std::size_t ReplyLengthFor(std::size_t requestLength);
bool IsRequestLength(std::size_t length);

// A plain request that carries a card (a card, cash-receipt, point, debit or
// membership request, its card field at 65-104) but no card number in it: a
// host declines it whatever the scenario says.
bool LacksCardNumber(std::string_view request);
inline constexpr std::string_view kNoCardCode = "7001";

// The reply a step gives to a request. A cash receipt's reply has its own
// layout: date and time at 65 and 73, approval number at 79, message at 91.
std::string BuildReply(const Step& step, std::string_view request);

// A request as the transcript keeps it: the card field of a plain request
// masked as the program's logs mask a card (first eight digits, "****").
std::string TranscriptText(std::string_view request);

class VanHost {
public:
    explicit VanHost(std::vector<Step> steps, std::string transcriptPath = {});
    ~VanHost();
    VanHost(const VanHost&) = delete;
    VanHost& operator=(const VanHost&) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port) and serves in a thread.
    bool start(int port = 0);
    void stop();
    int port() const { return m_port; }

    int connections() const { return m_connections.load(); }
    int acks() const { return m_acks.load(); }
    // Times the client had sent something before the reply was complete
    // (an acknowledgement that came too early).
    int earlyBytes() const { return m_early.load(); }
    std::vector<std::string> requests() const;
    // Waits until n connections were served completely, at most timeoutMs.
    bool waitForConnections(int n, int timeoutMs) const;

private:
    void run();
    void serve(int fd, const Step& step, int index);
    void record(int index, const std::string& what, std::string_view bytes);

    std::vector<Step> m_steps;
    std::string m_transcript;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_served{0};
    std::atomic<int> m_acks{0};
    std::atomic<int> m_early{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

}  // namespace vanhost
