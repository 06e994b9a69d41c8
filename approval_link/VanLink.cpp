/*
 * Connects and exchanges one request that the caller has already built, and ties the four links to
 * the one log. The log pointer is handed on to the socket as well, so link and socket write to the
 * same file.
 */
#include "approval_link/VanLink.h"

#include <cstring>

#include "approval_link/Texts.h"

namespace draskel {

void VanLink::logText(const char* text) {
    if (m_log && text) m_log->WriteLogBytes(text, std::strlen(text));
}

int VanLink::ExchangePrepared(char* reply, std::size_t replyLen, const char* request,
                              std::size_t requestLen) {
    const ExchangeTexts texts = MakeExchangeTexts({});
    m_socket.setLog(m_log);
    if (m_socket.ConnectServer() < 0) return -1;
    ExchangeOutcome out = m_socket.ExchangeMessage(reply, replyLen, request, requestLen, texts);
    if (out.result < 0) {
        logText(text::kPreparedFailed);
        // Clears no more than the buffer holds: with replyLen 2, two bytes become zero.
        if (reply) std::memset(reply, 0, replyLen < 4 ? replyLen : 4);
    }
    return out.result;
}

DraskelApp::DraskelApp() {
    // m_log is declared ahead of the links, so it is built before them and destroyed after them,
    // and these pointers stay valid throughout.
    for (VanLink* link : {&m_main, &m_isoPartner, &m_fixedPartner, &m_fsPartner}) {
        link->setLog(&m_log);
        link->socket().setLog(&m_log);
    }
}

DraskelApp& DraskelApp::instance() {
    static DraskelApp app;
    return app;
}

}  // namespace draskel
