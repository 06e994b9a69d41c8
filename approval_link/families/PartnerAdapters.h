#pragma once
// The three partner adapters: they read a partner's own request format,
// call the library's flows on their own link and write the partner's reply.
// Partner input is outside input: no read goes past its NUL or ETX, and a
// request too short for the fields read is refused before anything is sent.
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "approval_link/RequestHeader.h"

namespace draskel {
class VanLink;
}

namespace draskel::fam {

// The adapters' reserved code for a request text they cannot read.
inline constexpr int kPartnerBadRequest = -100;

struct PartnerAuth {
    std::string trdType, termId, mchData, track, swipe, month, amount, svc, tax, auNo, auDate;
    int cryptFlag = 1;
};
struct PartnerBill {
    std::string termId, mchData, chkType, chkNoHead, chkNoTail, chkKind, chkAmt, issueDate,
        chkExtra;
};
struct PartnerCash {
    std::string trdType, termId, mchData, track, amount, svc, tax, insYn, swipe;
    int cryptFlag = 1;
};

// What an adapter needs of its link: the flows, the generic exchange of a
// prepared request, the message object and the log.
class PartnerFlows {
public:
    virtual ~PartnerFlows() = default;
    virtual int auth(char* reply, const PartnerAuth& a) = 0;  // AuthRequest (reply 367)
    virtual int bill(char* reply, const PartnerBill& b) = 0;  // BillRequest (reply 175)
    virtual int cash(char* reply, const PartnerCash& c) = 0;  // CashBillRequest (reply 192)
    virtual int prepared(char* reply, std::size_t replyLen, const Record& request) = 0;
    virtual VanMessage& message() = 0;
    virtual void logText(const std::string& text) = 0;
    virtual void logBytes(const std::string& bytes) = 0;
};

// The flows of a real link.
class LinkPartnerFlows : public PartnerFlows {
public:
    explicit LinkPartnerFlows(VanLink& link) : m_link(link) {}
    int auth(char* reply, const PartnerAuth& a) override;
    int bill(char* reply, const PartnerBill& b) override;
    int cash(char* reply, const PartnerCash& c) override;
    int prepared(char* reply, std::size_t replyLen, const Record& request) override;
    VanMessage& message() override;
    void logText(const std::string& text) override;
    void logBytes(const std::string& bytes) override;

private:
    VanLink& m_link;
};

// QVXAuthRequest / QVXBillRequest / QVXCashRequest: replies of 261, 95 and
// 271 bytes. now dates the approval being cancelled.
int QvxAuthRequest(PartnerFlows& f, const char* request, char* reply, std::time_t now);
int QvxBillRequest(PartnerFlows& f, const char* request, char* reply);
int QvxCashRequest(PartnerFlows& f, const char* request, char* reply);

// TorviApprovalPLV: 182-byte request, 253-byte reply.
int TorviPlvApproval(PartnerFlows& f, const char* request, char* reply);

// TorviApproval: message types 0200/0420/9100/9200; reply of 115 or 75 bytes.
int TorviIsoApproval(PartnerFlows& f, const char* request, char* reply, std::time_t now);

// Writes width bytes of src (blank-padded) at off of a partner reply.
void put(std::string& dst, std::size_t off, std::string_view src, std::size_t width);
// width bytes at off of a reply of the flows.
std::string_view lib(const char* reply, std::size_t off, std::size_t width);

// Partner helpers shared by the adapters (tested on their own).
// The partner text up to its first NUL or ETX, at most max bytes.
std::string PartnerText(const char* request, std::size_t max);
// Day of the week (0 Sunday) of a YYYYMMDD text, or -1.
int WeekDay(std::string_view yyyymmdd);
// The year for a cancelled approval's MMDD: this year, or last year when
// MMDD lies after today.
int YearForMonthDay(std::string_view mmdd, std::time_t now);

}  // namespace draskel::fam
