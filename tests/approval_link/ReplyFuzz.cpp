// Fuzz target for the reply side of the exchange: whatever the host sends
// (short, long, split, garbage, NUL bytes, bad counts), the exchange must
// give a result code, write nothing past the caller's buffer, and a reply it
// accepted must make a well-formed cancellation.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "approval_link/CancelRequests.h"
#include "approval_link/Exchange.h"

using namespace draskel;

namespace {

// Feeds the input as the host's bytes, closes the host side and runs one exchange.
void runOne(const std::uint8_t* data, std::size_t size, bool counted) {
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
    int flags = fcntl(sv[1], F_GETFL, 0);
    fcntl(sv[1], F_SETFL, flags | O_NONBLOCK);
    if (size > 0) (void)!send(sv[1], data, size, MSG_NOSIGNAL);
    shutdown(sv[1], SHUT_WR);

    std::string request(324, ' ');
    request.replace(0, 7, "A1CCD1S");
    request.replace(108, 12, "000000010000");
    request.back() = '\r';
    const std::size_t room = counted ? 7000 : 367;
    std::vector<char> reply(room + 64, '#');
    VanSocket socket;
    socket.setTimeout(1);
    socket.adoptConnection(sv[0]);
    ExchangeTexts texts = MakeExchangeTexts("L");
    ExchangeOutcome out =
        counted ? socket.ExchangeCountedMessage(reply.data(), room, request.data(), request.size(),
                                                texts)
                : socket.ExchangeMessage(reply.data(), room, request.data(), request.size(), texts);
    close(sv[1]);
    if (out.result != 0 && out.result != -1 && out.result != -2) std::abort();
    for (std::size_t i = room; i < reply.size(); ++i)
        if (reply[i] != '#') std::abort();
    if (!out.replyAccepted) {
        for (std::size_t i = 0; i < room; ++i)
            if (reply[i] != '#') std::abort();
        return;
    }
    if (reply[6] != 'R') std::abort();
    std::string cancel = request;
    int rc = BuildCancelRequest(CancelFamily::Card, cancel,
                                std::string_view(reply.data(), counted ? 367 : room));
    if (cancel.size() != request.size() || cancel.back() != '\r') std::abort();
    if (rc == 0 &&
        (cancel.find('\0') != std::string::npos || cancel.find('\r') != cancel.size() - 1))
        std::abort();
    (void)IsReplyApproved(std::string_view(reply.data(), room));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 16000) return 0;
    bool counted = size > 0 && (data[0] & 1);
    runOne(size ? data + 1 : data, size ? size - 1 : 0, counted);
    return 0;
}
