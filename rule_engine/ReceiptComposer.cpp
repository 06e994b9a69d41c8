/*
 * Turns a filled MsgBasInfo and the receipt settings into receipt text with two-byte characters
 * and ESC sequences in it. The record builders write a head with the slogan, a body chosen by the
 * offer kind and a closing rule line, then cut the result to the record limit. A caller joins the
 * records with appendRecord and passes the whole receipt through outputForm at the end. Both cuts
 * rely on receiptCutLength, so that neither a character nor a sequence is split.
 */
#include "rule_engine/ReceiptComposer.h"

#include <cstdio>

#include "rule_engine/ReceiptText.h"
#include "text/Cp949.h"
#include "text/Fields.h"

namespace vantri {
namespace {

// The result is a reference, so an unknown kind needs a string that outlives the call; the static
// empty one serves for that. appendHead takes an empty name as the sign to leave the line out.
const std::string& offerKindName(const std::string& kind) {
    static const std::string none;
    if (kind == "01") return kt("현장할인");
    if (kind == "02") return kt("사은품");
    if (kind == "03") return kt("쿠폰");
    if (kind == "05") return kt("메시지");
    if (kind == "08") return kt("청구할인");
    if (kind == "09") return kt("무이자할부");
    if (kind == "0A") return kt("포인트");
    return none;
}

std::string valueKindSuffix(const std::string& type) {
    if (type == "01") return kt("-정율");
    if (type == "02") return kt("-정액");
    if (type == "03") return kt("-사은품");
    return {};
}

std::string slogan() {
    return separator('*') + kt("고객이 더 많이 웃을 수 있게, QZ 파트너스 \n") + separator('-');
}

// The rule lines appear only with s.ruleInfo; the slogan is always written. prefix brings the
// opening bracket and this function closes it: "[발행-" with kind "01" and type "01" gives
// "[발행-현장할인-정율]".
void appendHead(std::string& out, const MsgBasInfo& m, const ReceiptSettings& s,
                const char* prefix) {
    if (s.ruleInfo) {
        out += '\n';
        out += kt("[룰번호:") + m.ruleId + kt("][API버젼:") + m.apiVersion + "]\n";
        const std::string& name = offerKindName(m.offerKind);
        if (!name.empty()) out += kt(prefix) + name + valueKindSuffix(m.c_OfrType) + "]\n";
    }
    out += '\n';
    out += slogan();
    out += '\n';
}

bool isOneOf(const std::string& kind, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}

// Position 0 belongs to the guidance message and position 1 to the issue message. The builders
// compare with '1' for the top, so a string too short for the position places the message at the
// bottom.
char placement(const MsgBasInfo& m, std::size_t i) {
    return i < m.msgPlacement.size() ? m.msgPlacement[i] : '\0';
}

// "- ★ part 2 " closing a record when the message sits at the bottom.
void appendBottomMessage(std::string& out, const std::string& part2, int indent, int width,
                         bool starBlank, bool normalBeforeLf) {
    out += separator('-');
    out += kt("★");
    // The guidance record asks for this blank in addition to the one already in front of part2,
    // and for kNormal before the LF; the other records ask for neither.
    if (starBlank) out += ' ';
    appendWrapped(out, " " + part2 + " ", indent, width);
    if (normalBeforeLf) out += kNormal;
    out += '\n';
}

// Picks the sentence by offer kind. Kinds without one, such as "03" and "05", give an empty
// string, and buildBenefit then leaves out the line and its surrounding line breaks. A missing
// store or offer name drops just its own phrase for kinds "01" and "08".
std::string customerSentence(const MsgBasInfo& m) {
    const std::string& k = m.offerKind;
    const std::string hello = kt("고객님, ");
    const std::string quoted = "\"" + m.c_OfrNm + "\"";
    if (k == "01" || k == "08") {
        std::string s = hello;
        if (!m.storeName.empty()) s += m.storeName + kt("에서 ");
        s += kt("이용하신 금액에 대해 ");
        if (!m.c_OfrNm.empty()) s += m.c_OfrNm + kt("이 적용되었습니다.");
        return s;
    }
    // Must stand before the general "02" case, which would otherwise catch these records too and
    // announce a gift instead of a win.
    if (k == "02" && m.c_GpCampYn == "Y") return hello + " " + quoted + kt("에 당첨되었습니다.");
    if (k == "02") {
        std::string s = hello;
        if (!m.storeName.empty()) s += m.storeName + kt("에서");
        return s + " " + quoted + kt("사은품을 드립니다.");
    }
    if (k == "09") {
        std::string s = hello + kt("이용하신 금액에 대해 ");
        if (!m.c_OfrNm.empty()) s += m.c_OfrNm + kt("이 적용되었습니다.");
        return s;
    }
    if (k == "0A") {
        std::string s = hello;
        if (!m.c_OfrNm.empty()) s += m.c_OfrNm + kt("이 되었습니다.");
        return s;
    }
    return {};
}

// A text of at most kRecordTextMax bytes comes back unchanged. A longer one loses its end, which
// includes the closing rule line.
std::string cutRecord(std::string text) {
    text.resize(receiptCutLength(text, kRecordTextMax));
    return text;
}

// Shared body of first issue and reissue, which differ only in the prefix of the head. Without an
// offer name there is nothing to print and the record fails.
std::optional<std::string> buildIssue(const MsgBasInfo& m, const ReceiptSettings& s,
                                      const char* prefix) {
    if (m.c_OfrNm.empty()) return std::nullopt;
    const TwoPart msg = splitMessage(m.c_IssuMsg);
    const bool top = placement(m, 1) == '1';
    std::string out;
    appendHead(out, m, s, prefix);
    out += kWide;
    if (!msg.part1.empty()) out += msg.part1 + "\n";
    if (top && !msg.part2.empty()) out += msg.part2 + "\n";
    // Set again because outputForm puts kNormal at each LF, so the wide mode above does not last
    // beyond the first message line.
    out += kWide;
    out += kt("★") + " ";
    appendWrapped(out, m.c_OfrNm, 2, s.lineWidth);
    out += kt("★") + " ";
    out += '\n';
    out += '\n';
    // The sentence is left out only when the choice is 1 to 4 and both names are empty. With a
    // choice of 5 it is printed even without names, and value_or then puts an empty phrase where
    // storePhrase gives nothing.
    const int choice = decimalValue(m.storeNameChoice, m.storeNameChoice.size());
    const bool noName = m.c_MerNm.empty() && m.storeName.empty();
    if (!(choice >= 1 && choice <= 4 && noName)) {
        out += storePhrase(m).value_or("") + kt("에서");
        out += " \"" + couponName(m) + "\"" + kt("이 발행되었습니다.") + "\n";
    }
    out += '\n';
    appendCouponConditions(out, m, s);
    if (!top && !msg.part2.empty())
        appendBottomMessage(out, msg.part2, 2, s.lineWidth, false, false);
    out += separator('*');
    return cutRecord(std::move(out));
}

}  // namespace

// "A|B" gives "A" and "B". Without a bar the whole text becomes part 2, and "A|" leaves part 2
// empty. Only the first bar splits, so "A|B|C" keeps "B|C" as part 2. A message that starts with a
// bar gives two empty parts, whatever follows it.
TwoPart splitMessage(std::string_view message) {
    if (message.empty() || message[0] == '|') return {};
    const std::size_t bar = message.find('|');
    if (bar == std::string_view::npos) return {std::string(), std::string(message)};
    return {std::string(message.substr(0, bar)), std::string(message.substr(bar + 1))};
}

// The listed kinds print an offer line and fail without an offer name; other kinds, such as "05",
// carry only messages and go on without one.
std::optional<std::string> buildBenefit(const MsgBasInfo& m, const ReceiptSettings& s) {
    const std::string& k = m.offerKind;
    const bool offerLine = isOneOf(k, {"01", "02", "03", "08", "09", "0A"});
    if (offerLine && m.c_OfrNm.empty()) return std::nullopt;
    const TwoPart msg = splitMessage(m.c_IssuMsg);
    const bool top = placement(m, 1) == '1';
    std::string out;
    appendHead(out, m, s, "[발행-");
    // Tracks whether a message was printed at the top, so the blank line after it appears only
    // then. A part 2 meant for the bottom does not count.
    bool wrote = false;
    if (!msg.part1.empty()) {
        out += msg.part1 + "\n";
        wrote = true;
    }
    if (top && !msg.part2.empty()) {
        out += msg.part2 + "\n";
        wrote = true;
    }
    if (wrote) out += '\n';
    if (offerLine) {
        const std::string text =
            k == "02" ? " " + m.c_OfrNm + " " : kt(" QZ카드 ") + m.c_OfrNm + " ";
        out += kWide;
        out += kt("★");
        appendWrapped(out, text, 3, s.lineWidth);
        out += kt("★") + "\n";
    }
    const char* sloganText = k == "01"   ? "지금 바로 영수증을 확인해 보세요~~"
                             : k == "08" ? "이용 명세서에 차감되어 청구됩니다~~"
                             : k == "0A" ? "포인트는 가라! 이제 ORB이다~~"
                                         : nullptr;
    if (sloganText) out += "\n" + kt(sloganText) + "\n";
    const std::string sentence = customerSentence(m);
    if (!sentence.empty()) out += "\n" + sentence + "\n";
    // The line is dropped when moneyInRange gives no value. Kind "0A" counts in points, the others
    // in won.
    if (auto a = moneyInRange(m.l_DcMaxAmt))
        out += kt("- 최대 ") + *a +
               (k == "0A" ? kt("점까지 적립됩니다.\n") : kt("원까지 할인됩니다.\n"));
    if (!top && !msg.part2.empty())
        appendBottomMessage(out, msg.part2, 2, s.lineWidth, false, false);
    out += separator('*');
    return cutRecord(std::move(out));
}

std::optional<std::string> buildCouponIssue(const MsgBasInfo& m, const ReceiptSettings& s) {
    return buildIssue(m, s, "[발행-");
}

std::optional<std::string> buildCouponReissue(const MsgBasInfo& m, const ReceiptSettings& s) {
    return buildIssue(m, s, "[재발행-");
}

// Placement comes from position 0 here. With top placement each branch closes the record itself;
// otherwise control falls through to the common end, which adds part 2 at the bottom.
std::optional<std::string> buildGuidance(const MsgBasInfo& m, const ReceiptSettings& s) {
    const TwoPart msg = splitMessage(m.c_GuidMsg);
    const bool top = placement(m, 0) == '1';
    const std::string& k = m.offerKind;
    std::string out;
    appendHead(out, m, s, "[안내-");
    out += kWide;
    if (!msg.part1.empty()) out += "[" + msg.part1 + "]\n";
    if (isOneOf(k, {"01", "02", "03", "08", "09", "0A"})) {
        // For these kinds either a title or a part 1 is enough; the record fails only when both
        // are missing.
        if (m.c_OfrTitl.empty() && msg.part1.empty()) return std::nullopt;
        if (!m.c_OfrTitl.empty()) {
            out += kWide;
            appendWrapped(out, m.c_OfrTitl + "\n", 0, s.lineWidth);
        }
        if (top && !msg.part2.empty()) out += msg.part2 + "\n";
        appendOfferSentence(out, m);
        if (m.c_GpCampYn == "Y") out += kt("(당첨여부는 카드결제시 즉석에서 확인 가능)\n");
        out += '\n';
        appendTargetConditions(out, m, s);
        out += kt("- 자세한 내용은 ") + s.webAddress + kt(" 참조");
        out += kNormal;
        out += '\n';
        if (top) return cutRecord(out + separator('*'));
    } else if (k == "05") {
        if (top) {
            if (!msg.part2.empty()) out += msg.part2 + "\n";
            return cutRecord(out + separator('*'));
        }
    } else if (top) {
        return cutRecord(out + separator('*'));
    }
    if (!msg.part2.empty()) appendBottomMessage(out, msg.part2, 0, s.lineWidth, true, true);
    out += separator('*');
    return cutRecord(std::move(out));
}

std::string cancellationNotice(std::string_view couponNo, const ReceiptSettings& s) {
    std::string out;
    if (s.ruleInfo) {
        // Takes at most 20 bytes and then drops trailing blanks, so a padded number prints without
        // its padding.
        const std::string number =
            qtext::trimRight(couponNo.substr(0, std::min<std::size_t>(20, couponNo.size())));
        out += "\n" + kt("사용취소(쿠폰번호:") + number + ") \n";
    }
    out += '\n';
    out += slogan();
    out += '\n';
    out += kt("고객님께서 원거래시 받으셨던 \n");
    out += kt("QZ 파트너스 혜택이 취소되었습니다.\n");
    out += '\n';
    out += separator('*');
    return out;
}

std::optional<std::string> couponUseNotice(std::string_view couponNo, char result,
                                           const ReceiptSettings& s, bool framed) {
    std::string text;
    switch (result) {
        case '1':
            text = qtext::trimRight(couponNo) + kt("이 사용되었습니다.");
            break;
        case '2':
            text = kt("입력하신 쿠폰번호는 존재하지 않습니다. \n") +
                   kt("쿠폰번호를 확인하여 주십시오.");
            break;
        case '3':
            text = kt("이미 사용된 쿠폰입니다. ");
            break;
        case '4':
            text = kt("유효기간이 만료된 쿠폰입니다. ");
            break;
        case '5':
        case '6':
        case '7':
            text = kt("쿠폰사용이 불가합니다. ");
            break;
        default:
            break;
    }
    std::string out;
    if (s.ruleInfo) out += "\n" + kt("쿠폰번호(사용상태):") + std::string(couponNo) + " \n";
    // The unframed form always gives a text, even for an unknown result code, where only the
    // rule-info line or nothing remains. The framed form gives nothing for such a code rather than
    // two rule lines around an empty message.
    if (!framed) return out + text;
    if (text.empty()) return std::nullopt;
    out += '\n';
    out += separator('*');
    out += text;
    out += '\n';
    out += separator('*');
    return out;
}

// Writes kNormal before each LF, and again after it when the next line needs it: "AB\nCDEF"
// becomes AB, kNormal, LF, kNormal, CDEF.
std::string outputForm(std::string_view in) {
    std::string out;
    // A guess at the room the added sequences need, to save reallocations; the text may still grow
    // beyond it.
    out.reserve(in.size() + in.size() / 8 + 16);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\n') {
            out += kNormal;
            out += '\n';
            const std::size_t next = i + 1;
            // With fewer than 4 bytes left nothing is added after the LF. The test also keeps the
            // two reads below inside the text. A line that is empty or opens with its own ESC ! is
            // left alone, so its mode is not preceded by a needless one.
            if (in.size() - next >= 4) {
                const bool esc = in[next] == kEsc && in[next + 1] == '!';
                if (!esc && in[next] != '\n') out += kNormal;
            }
            continue;
        }
        out += c;
    }
    return out;
}

// Has to walk from the start, because the second byte of a character cannot be told from a single
// one by looking backwards. With "ab" and a two-byte character, a limit of 3 gives 2: the
// character would end at 4.
std::size_t receiptCutLength(std::string_view text, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t w = 1;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == static_cast<unsigned char>(kEsc)) {
            // ESC ! m, or ESC ! @ c for a rule line
            w = (i + 2 < text.size() && text[i + 2] == '@') ? 4 : 3;
        } else if (qtext::isLeadByte(c)) {
            w = 2;
        }
        // A sequence broken off by the end of the text counts as the bytes that are there, so the
        // result never exceeds text.size() and a resize to it only shortens.
        if (i + w > text.size()) w = text.size() - i;
        if (i + w > maxBytes) break;
        i += w;
    }
    return i;
}

void appendRecord(std::string& receipt, std::string_view record) {
    // Also protects the unsigned subtraction below from wrapping. With 10000 bytes present, 239
    // remain and a longer record is cut to fit; once the receipt is full, further records are
    // dropped.
    if (receipt.size() >= kReceiptTextMax) return;
    const std::size_t room = kReceiptTextMax - receipt.size();
    receipt.append(record.substr(0, receiptCutLength(record, room)));
}

}  // namespace vantri
