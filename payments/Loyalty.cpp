/*
 * Builds the loyalty field for approvals and cancels, and runs the coupon dialogue that changes
 * the amount to charge. An inquiry asks the rule engine for a request text, on VanGB 5 sends it to
 * the card company, and has the engine turn the response into a list. Selecting a row fills the
 * coupon number, rate and limit in CardState, from which ApplyCoupon works out Edit8.
 * CouponApprove then records the choice and starts the approval. CardState carries everything
 * between these steps, so they must run on the same object.
 */
#include "payments/Loyalty.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/ErrorLog.h"
#include "core/Money.h"
#include "core/MsgBox.h"
#include "core/QtCp949.h"
#include "core/session/Globals.h"
#include "payments/CardApproval.h"
#include "payments/Links.h"
#include "text/Fields.h"

namespace payments {
namespace {

// Shared by approval and cancel. A non-zero engine result gives an empty string and writes no log
// line here, so callers can't tell a refusal from an empty field.
std::string runBefore(std::int64_t amount, const std::string& coupon, int type) {
    char couponArea[11] = {};
    // At most 10 bytes are copied into the zeroed 11-byte area, so the coupon number stays
    // terminated even when the input is longer.
    std::memcpy(couponArea, coupon.data(), std::min<std::size_t>(coupon.size(), 10));
    char addLen[5] = {}, addMsg[257] = {}, errLen[5] = {}, errMsg[257] = {}, spare[201] = {};
    const int r = Engine().procBefore(static_cast<int>(amount), couponArea, type, addLen, addMsg,
                                      errLen, errMsg, spare);
    if (r != 0) return {};
    addMsg[256] = '\0';
    errMsg[256] = '\0';
    const std::string field = qtext::boundedText(addMsg, 256);
    // The log gets only the first 200 bytes of the field, while the caller gets all of it,
    // trimmed.
    WriteErrLog(QStringLiteral("AddAmountLen:") +
                cp949::decode(qtext::trim(qtext::boundedText(addLen, 5))) +
                QStringLiteral("/AddAmount:") + cp949::decode(field.substr(0, 200)) +
                QStringLiteral("/szErrMsg:") + cp949::decode(qtext::boundedText(errMsg, 256)));
    return qtext::trim(field);
}

}  // namespace

// The result is exactly len bytes long, whatever the buffer holds. That lets callers cut fields at
// fixed positions without an embedded NUL shortening the text.
std::string NulAsZero(const char* buf, int len) {
    std::string s(buf, static_cast<std::size_t>(len));
    for (char& c : s)
        if (c == '\0') c = '0';
    return s;
}

// Position 380 is index 379, hence the size test. With a CR at index 579, for example, the result
// is the 200 bytes from 379 to 578.
std::string LoyaltyResponseOf(const std::string& reply) {
    if (reply.size() < 380) return {};
    const auto cr = reply.find('\r', 379);
    if (cr == std::string::npos) return {};
    return reply.substr(379, cr - 379);
}

// The order matters: a used coupon gives 30 even when CouponDiscount is also above 0. Ten zeros
// stand for no coupon number, so CouponUse 1 with that value falls through to the discount test.
int LoyaltyTransType(const CardState& d) {
    if (d.CouponUse == 1 && d.edCNO != QStringLiteral("0000000000")) return 30;
    if (d.CouponDiscount > 0) return 40;
    return 10;
}

std::string LoyaltyBefore(const CardState& d, std::int64_t amount) {
    return runBefore(amount, cp949::encode(d.edCNO), LoyaltyTransType(d));
}

std::string LoyaltyBeforeCancel(std::int64_t amount) {
    return runBefore(amount, "0000000000", 20);
}

void CouponInquiry(CardState& d) {
    WriteErrLog(QStringLiteral("Counpon Click"));
    if (d.trackHint.isEmpty()) {
        d.lMsg = QStringLiteral("카드를 읽혀주십시요.");
        return;
    }
    // The panel is shown and the old rows dropped before the first outside call, so each failure
    // exit below has to hide the panel again.
    d.couponPanelVisible = true;
    d.couponRows.clear();
    ++d.couponInquiries;
    char tran[201] = {};
    const int tr = Engine().procTran(50, "0000000000", tran);
    tran[200] = '\0';
    const QString tranText = cp949::decode(qtext::boundedText(tran, 200));
    if (tr != 0) {
        WriteErrLog(QStringLiteral("쿠폰조회오류2 :") + tranText);
        d.lMsg = tranText;
        d.couponPanelVisible = false;
        return;
    }
    WriteErrLog(QStringLiteral("TranProc:") + tranText);
    std::string response;
    // For any other VanGB no request is sent and the response stays empty, yet the engine is still
    // asked for its list below.
    if (VanGB == 5) {
        CardRequestArgs a;
        a.trdType = "RA";
        a.termId = cp949::encode(TermNO);
        a.track = cp949::encode(d.trackHint);
        a.swipe = "S";
        a.month = "00";
        a.tradeAmt = "0";
        a.svcAmt = "0";
        a.taxAmt = "0";
        a.signFlag = "0";
        a.royalFlag = "1";
        a.royalKind = "10";
        // The text the engine just produced becomes the loyalty data of the request, which is why
        // procTran has to come first.
        a.royalData = qtext::boundedText(tran, 200);
        char reply[kReplyRoom] = {};
        const int st = Link().royalAuth(reply, a);
        if (st != 0) {
            d.lMsg = QStringLiteral("카드사와의 통신오류") + QString::number(st);
            d.couponPanelVisible = false;
            return;
        }
        const std::string r = NulAsZero(reply, kReplyRoom);
        // A successful call can still carry a refusal: the four bytes from index 61 must be
        // "0000", otherwise the 32 bytes from index 105 are shown as the message. Both cuts are in
        // range because r is kReplyRoom bytes long.
        if (r.substr(61, 4) != "0000") {
            d.lMsg = cp949::decode(qtext::trim(r.substr(105, 32)));
            d.couponPanelVisible = false;
            return;
        }
        response = qtext::trim(LoyaltyResponseOf(r));
        WriteErrLog(QStringLiteral("Coupon response : ") + cp949::decode(response));
    }
    char area[256] = {};
    // Copying at most 255 bytes leaves a final NUL in the 256-byte area.
    std::memcpy(area, response.data(), std::min<std::size_t>(response.size(), 255));
    char msgLen[5] = {}, msg[1025] = {}, count[5] = {};
    const int cl = Engine().couponList(2, 0, 256, area, msgLen, msg, count);
    if (cl != 0) {
        d.lMsg = QStringLiteral("쿠폰조회 오류1 : ") + QString::number(cl) + QLatin1Char('/');
        d.couponPanelVisible = false;
        return;
    }
    msg[1024] = '\0';
    bool ok = false;
    // strnlen stops at 5 bytes, so a count that fills its buffer without a NUL is still read
    // within bounds.
    const int n =
        QString::fromLatin1(count, static_cast<int>(strnlen(count, 5))).trimmed().toInt(&ok);
    if (!ok || n <= 0) {
        ShowMsgBox(QStringLiteral("조회된 쿠폰이 없습니다."), kMsgNotice);
        d.couponPanelVisible = false;
        return;
    }
    const std::string list = qtext::boundedText(msg, 1024);
    WriteErrLog(QStringLiteral("Coupon info : ") + cp949::decode(list));
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at each LF and keeps empty lines; the text after the last LF becomes a line too, so
    // "a\nb" gives two.
    while (start <= list.size()) {
        const auto lf = list.find('\n', start);
        lines.push_back(
            list.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
        if (lf == std::string::npos) break;
        start = lf + 1;
    }
    // Positions are 1-based bytes, cut before decoding because the columns are laid out in CP949
    // bytes. A line that ends before the column gives an empty string.
    auto field = [](const std::string& line, std::size_t pos, std::size_t len) {
        return pos - 1 < line.size() ? cp949::decode(qtext::trim(line.substr(pos - 1, len)))
                                     : QString();
    };
    // The engine's count decides the number of rows: missing lines become empty rows and surplus
    // lines are ignored.
    for (int i = 0; i < n; ++i) {
        const std::string line =
            i < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(i)] : std::string();
        ListRow row;
        row.caption = field(line, 1, 10);
        row.sub = {field(line, 12, 2), field(line, 15, 20), field(line, 36, 12),
                   field(line, 49, 8)};
        d.couponRows.append(row);
    }
    if (!d.couponRows.isEmpty()) LVSelectItem(d, 0);
}

// Sub column 0 is the kind, 1 the name and 3 the discount limit. Kinds 31 and 41 are percentages
// (button 2), 32 and 42 fixed won amounts (button 1). A kind 32 coupon named "1,000원" sets edRate
// to "1000". A limit that is not a number becomes 0.
void LVSelectItem(CardState& d, int index) {
    if (index < 0 || index >= d.couponRows.size()) return;
    const ListRow& row = d.couponRows.at(index);
    d.edCNO = row.caption;
    const QString kind = row.sub.value(0);
    if (kind == QStringLiteral("31") || kind == QStringLiteral("41"))
        d.couponKindButton = 2;
    else if (kind == QStringLiteral("32") || kind == QStringLiteral("42"))
        d.couponKindButton = 1;
    else
        d.couponKindButton = 3;
    bool ok = false;
    const qlonglong limit = row.sub.value(3).trimmed().toLongLong(&ok);
    d.edRateTag = ok ? limit : 0;
    const QString name = row.sub.value(1);
    if (d.couponKindButton == 1 && name.contains(QStringLiteral("원")))
        d.edRate = name.left(name.indexOf(QStringLiteral("원"))).trimmed().remove(QLatin1Char(','));
    else if (d.couponKindButton == 2 && name.contains(QLatin1Char('%')))
        d.edRate = name.left(name.indexOf(QLatin1Char('%'))).trimmed().remove(QLatin1Char(','));
    ApplyCoupon(d);
}

void ApplyCoupon(CardState& d) {
    // With no kind chosen, the length of the rate decides: "500" is taken as won, "10" as a
    // percentage.
    if (d.couponKindButton == 0) d.couponKindButton = d.edRate.size() > 2 ? 1 : 2;
    const std::int64_t value = wonOf(d.edRate);
    if (value <= 0) {
        d.Edit8.clear();
        return;
    }
    const auto a = static_cast<std::int64_t>(MoneyToFloat(d.Edit2));
    // The cast drops fractions of a won: 10% off 999 leaves 899.1, charged as 899. Any kind other
    // than 2 subtracts the value as won.
    std::int64_t charged =
        d.couponKindButton == 2
            ? static_cast<std::int64_t>(a - static_cast<double>(value) * a / 100.0)
            : a - value;
    // Caps the discount at the limit. For 20000 at 10% with a limit of 1500, charged is first
    // 18000; the discount of 2000 exceeds the limit, so 18500 is charged. A limit of 0 leaves the
    // full amount.
    if (a - charged > d.edRateTag) charged = a - d.edRateTag;
    // A coupon worth more than the amount would charge nothing or less: the
    // approval then takes the full amount (an empty Edit8 charges it).
    if (charged <= 0) {
        d.Edit8.clear();
        return;
    }
    d.Edit8 = formatMoney(charged);
}

void CouponApprove(CardState& d, bool use) {
    if (use) {
        WriteErrLog(QStringLiteral("Counpon승인 Click"));
        d.CouponUse = 1;
    } else {
        WriteErrLog(QStringLiteral("Counpon미승인 Click"));
        d.CouponUse = 0;
        d.edRate.clear();
        d.edCNO.clear();
        // Must follow the clearing above, so that Edit8 is worked out from the emptied rate and
        // not from the declined coupon.
        ApplyCoupon(d);
    }
    d.lMsg.clear();
    // The approve button's own steps: the already-listed card question, the
    // log line, the button disabled for the request.
    ApproveButton(d);
}

void CouponClose(CardState& d) {
    d.CouponUse = 0;
    d.edRate.clear();
    d.edCNO.clear();
    ApplyCoupon(d);
    d.couponPanelVisible = false;
}

}  // namespace payments
