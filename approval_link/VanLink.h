#pragma once
// A link to the VAN host: its message object (company code, builders), its
// socket (host, port, time-out) and the shared log. The library keeps one
// main link for the plain exports and three partner links.
#include "approval_link/Exchange.h"
#include "approval_link/RequestHeader.h"
#include "approval_link/VanLog.h"

namespace draskel {

class VanLink {
public:
    VanLink() = default;
    VanLink(const VanLink&) = delete;
    VanLink& operator=(const VanLink&) = delete;

    void setLog(VanLog* log) { m_log = log; }
    VanLog* log() { return m_log; }
    VanMessage& message() { return m_message; }
    VanSocket& socket() { return m_socket; }

    // Writes a text line to the log, if the link has one.
    void logText(const char* text);

    // The generic exchange of a prepared request (partner adapters):
    // connect, exchange; on failure the first four reply bytes become zero.
    int ExchangePrepared(char* reply, std::size_t replyLen, const char* request,
                         std::size_t requestLen);

private:
    VanLog* m_log = nullptr;
    VanMessage m_message;
    VanSocket m_socket;
};

// The library object: one log shared by four links, alive from load to unload.
class DraskelApp {
public:
    static DraskelApp& instance();

    VanLog& log() { return m_log; }
    VanLink& mainLink() { return m_main; }
    VanLink& isoPartnerLink() { return m_isoPartner; }
    VanLink& fixedPartnerLink() { return m_fixedPartner; }
    VanLink& fsPartnerLink() { return m_fsPartner; }

private:
    DraskelApp();
    VanLog m_log;
    VanLink m_main;
    VanLink m_isoPartner;
    VanLink m_fixedPartner;
    VanLink m_fsPartner;
};

}  // namespace draskel
