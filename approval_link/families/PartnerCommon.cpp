// What the three partner adapters share: the flows of a real link and the
// reading of partner texts and dates.
#include <cstring>

#include "approval_link/FamilyFlows.h"
#include "approval_link/VanLink.h"
#include "approval_link/families/OtherFlows.h"
#include "approval_link/families/PartnerAdapters.h"

namespace draskel::fam {

// Hands the fields over as C strings that point into a, so an empty field arrives as "" and not as
// null. The flow's result is returned unchanged.
int LinkPartnerFlows::auth(char* reply, const PartnerAuth& a) {
    return flows::AuthRequestOn(m_link, reply, a.trdType.c_str(), a.termId.c_str(),
                                a.mchData.c_str(), a.track.c_str(), a.swipe.c_str(),
                                a.month.c_str(), a.amount.c_str(), a.svc.c_str(), a.tax.c_str(),
                                a.auNo.c_str(), a.auDate.c_str(), a.cryptFlag);
}

int LinkPartnerFlows::bill(char* reply, const PartnerBill& b) {
    return flows::BillRequest(m_link, reply, b.termId.c_str(), b.mchData.c_str(), b.chkType.c_str(),
                              b.chkNoHead.c_str(), b.chkNoTail.c_str(), b.chkKind.c_str(),
                              b.chkAmt.c_str(), b.issueDate.c_str(), b.chkExtra.c_str());
}

// call holds only borrowed pointers into c; they stay valid because c outlives the flow call
// below.
int LinkPartnerFlows::cash(char* reply, const PartnerCash& c) {
    flows::CashBillCall call;
    call.strTrdType = c.trdType.c_str();
    call.strTermID = c.termId.c_str();
    call.strMchData = c.mchData.c_str();
    call.strTrackData = c.track.c_str();
    call.strTradeAmt = c.amount.c_str();
    call.strSvcAmt = c.svc.c_str();
    call.strTaxAmt = c.tax.c_str();
    call.strInsYn = c.insYn.c_str();
    call.strSwipe = c.swipe.c_str();
    call.nCryptFlag = c.cryptFlag;
    return flows::CashBillRequest(m_link, 1, reply, call);
}

int LinkPartnerFlows::prepared(char* reply, std::size_t replyLen, const Record& request) {
    return m_link.ExchangePrepared(reply, replyLen, request.data(), request.size());
}

VanMessage& LinkPartnerFlows::message() {
    return m_link.message();
}

void LinkPartnerFlows::logText(const std::string& text) {
    m_link.logText(text.c_str());
}

// Bytes are dropped when the link has no log. The size is passed along because a reply can contain
// a NUL, as the QVX approval reply does.
void LinkPartnerFlows::logBytes(const std::string& bytes) {
    if (m_link.log()) m_link.log()->WriteLogBytes(bytes.data(), bytes.size());
}

// Cuts a long src and pads a short one: "00" at width 4 writes "00" and two blanks. There is no
// range check, so dst must already hold off + width bytes.
void put(std::string& dst, std::size_t off, std::string_view src, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) dst[off + i] = i < src.size() ? src[i] : ' ';
}

// Returns a view into the buffer, not a copy; the caller keeps the buffer alive and the range
// inside it.
std::string_view lib(const char* reply, std::size_t off, std::size_t width) {
    return std::string_view(reply + off, width);
}

// A null request gives an empty text. The limit is tested before each read, so nothing at or past
// max is touched, and callers detect a short request by the size of the result.
std::string PartnerText(const char* request, std::size_t max) {
    if (!request) return {};
    std::size_t n = 0;
    while (n < max && request[n] != '\0' && request[n] != '\x03') ++n;
    return std::string(request, n);
}

// Worked for "20240131": the year counts as 2023, era 5, yoe 23, doy 336, doe 8736, so days is
// 19753; 19753 % 7 is 6, and (6 + 7 + 4) % 7 gives 3, Wednesday.
int WeekDay(std::string_view d) {
    if (d.size() != 8) return -1;
    for (char c : d)
        if (c < '0' || c > '9') return -1;
    int y = std::stoi(std::string(d.substr(0, 4)));
    int m = std::stoi(std::string(d.substr(4, 2)));
    int day = std::stoi(std::string(d.substr(6, 2)));
    if (m < 1 || m > 12 || day < 1 || day > 31) return -1;
    // Days since 1970-01-01 (a Thursday) by the civil-calendar formula.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is shifted first; January of year 0
    // counts as year -1 and must land in era -1.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // The year is counted from March, which puts a leap day at its very end, where it moves no
    // other month.
    int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    long days = static_cast<long>(era) * 146097 + doe - 719468;
    // The 4 stands for the Thursday of day 0, and adding 7 keeps the sum positive for dates before
    // 1970.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

// Compares month and day as one number: on 5 January 2025 today is 105, so "1231" gives 2024 and
// "0105" gives 2025. A non-digit counts as 0.
int YearForMonthDay(std::string_view mmdd, std::time_t now) {
    std::tm tm{};
    localtime_r(&now, &tm);
    int year = tm.tm_year + 1900;
    int today = (tm.tm_mon + 1) * 100 + tm.tm_mday;
    int md = 0;
    for (char c : mmdd.substr(0, 4)) md = md * 10 + ((c >= '0' && c <= '9') ? c - '0' : 0);
    // An approval dated after today was made last year (December, cancelled in January).
    return md > today ? year - 1 : year;
}

}  // namespace draskel::fam
