/*
 * Turns the fields of a MsgBasInfo rule into receipt text in two layers. The phrase functions
 * judge single conditions and return nullopt when there is nothing to print, and the append
 * functions string these phrases together and leave out what a phrase did not supply. The append
 * functions only add to the end of out, so the order of calls is the order on paper. Condition
 * lines under a bullet pass through appendWrapped, which expects the bullet to be written already
 * and takes its byte length as the indent. Nothing is remembered between calls; line width,
 * today's date and web address come in with ReceiptSettings.
 */
#include "rule_engine/ReceiptText.h"

#include <cstdio>

#include "text/Cp949.h"
#include "text/Fields.h"

namespace vantri {

std::string separator(char c) {
    std::string s = "\x1b!@";
    s += c;
    s += '\n';
    return s;
}

// Three bytes at width 0 and five at other widths. Callers pass this size to appendWrapped as the
// indent, so continuation lines start under the text and not under the asterisk.
std::string conditionBullet(const ReceiptSettings& s) {
    return s.lineWidth == 0 ? " * " : "   * ";
}

std::string money(std::int64_t value) {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic keeps the smallest int64 value defined: its magnitude
    // 9223372036854775808 does not fit the signed type.
    std::uint64_t v =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits still to come, this one included, are a
        // multiple of three. For "1234567" that is at i = 1 (6 left) and i = 4 (3 left), giving
        // "1,234,567"; i > 0 prevents a leading comma in "123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// An amount outside the range counts as no condition: 0 and 99999999 both give nullopt, and
// callers then drop the amount from the sentence.
std::optional<std::string> moneyInRange(std::int64_t value) {
    if (value < 1 || value > 99999998) return std::nullopt;
    return money(value);
}

// The mask has one bit per weekday and 128 for public holidays. Both 0 and 255 (every bit set)
// give nullopt, so neither prints a day condition.
std::optional<std::string> weekdayPhrase(int mask) {
    if (mask < 1 || mask > 254) return std::nullopt;
    struct Day {
        int bit;
        const char* name;
    };
    // The table order is the printing order, Monday first. Sunday has the lowest bit but stands
    // last.
    static const Day days[] = {{2, "월"},  {4, "화"},  {8, "수"}, {16, "목"},
                               {32, "금"}, {64, "토"}, {1, "일"}};
    std::string names;
    for (const Day& d : days)
        if (mask & d.bit) names += kt(d.name);
    // Mask 62 is 2+4+8+16+32 and gives "월화수목금요일". With the holiday bit added, 190 gives "월화수목금,
    // 공휴일", without the "요일" ending, and 128 alone gives just "공휴일".
    if (!(mask & 128)) return names + kt("요일");
    if (names.empty()) return kt("공휴일");
    return names + kt(", 공휴일");
}

// Times are hour * 100 + minute, so 930 and 1800 print as "09:30" and "18:00". A pair of zeros
// means no time condition, while a zero start with a nonzero end is printed from "00:00".
std::optional<std::string> timeSpan(int startHm, int endHm) {
    if (startHm < 0 || startHm > 2399 || endHm < 0 || endHm > 2399) return std::nullopt;
    if (startHm == 0 && endHm == 0) return std::nullopt;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d:%02d", startHm / 100, startHm % 100);
    std::string s = buf + kt(" 부터 ");
    std::snprintf(buf, sizeof buf, "%02d:%02d", endHm / 100, endHm % 100);
    return s + buf + kt(" 이전까지");
}

// Choice 2 prefers storeName; 1, 3 and 4 prefer c_MerNm. Either way the other name steps in when
// the preferred one is empty, and any other choice prints no store at all.
std::optional<std::string> storePhrase(const MsgBasInfo& m) {
    const int choice = decimalValue(m.storeNameChoice, m.storeNameChoice.size());
    std::string name;
    if (choice == 2)
        name = !m.storeName.empty() ? m.storeName : m.c_MerNm;
    else if (choice == 1 || choice == 3 || choice == 4)
        name = !m.c_MerNm.empty() ? m.c_MerNm : m.storeName;
    if (name.empty()) return std::nullopt;
    return name;
}

namespace {

// Byte search that only matches at character starts.
bool containsText(std::string_view hay, std::string_view needle) {
    for (std::size_t i = 0; i + needle.size() <= hay.size();) {
        if (hay.compare(i, needle.size(), needle) == 0) return true;
        // Stepping over both bytes of a double-byte character keeps the search from matching a
        // needle that begins at a second byte and straddles two characters.
        i += qtext::isLeadByte(static_cast<unsigned char>(hay[i])) ? 2 : 1;
    }
    return false;
}

// The buffer holds 64 bytes and snprintf cuts anything longer, so these two helpers suit only
// short number formats.
std::string format(const char* fmt, int a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

std::string format(const char* fmt, int a, int b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

bool inRange(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

// The result can refer to the field inside m, so it must not be kept longer than m.
const std::string& cardName(const MsgBasInfo& m) {
    return m.c_CardNm.empty() ? kt("QZ 카드") : m.c_CardNm;
}

// The amount condition of a payment: "10,000원이상 결제시 ".
std::string paymentCondition(const MsgBasInfo& m) {
    // Either bound may be missing: a minimum of 10000 and a maximum of 50000 give "10,000원이상
    // 50,000원미만 결제시 ", and with both out of range only "결제시 " remains.
    std::string s;
    if (auto a = moneyInRange(m.l_SaleMinAmt)) s += *a + kt("원이상 ");
    if (auto a = moneyInRange(m.l_SaleMaxAmt)) s += *a + kt("원미만 ");
    return s + kt("결제시 ");
}

}  // namespace

std::string couponName(const MsgBasInfo& m) {
    if (containsText(m.c_OfrNm, kt("쿠폰"))) return m.c_OfrNm;
    return m.c_OfrNm + kt(" 쿠폰");
}

// One usable bound is enough to print the phrase. Equal bounds collapse to a single age: 20 and 20
// give "20세 ", 20 and 29 give "20 ~ 29세 ".
std::optional<std::string> agePhrase(const MsgBasInfo& m) {
    if (!inRange(m.ageMin, 1, 998) && !inRange(m.ageMax, 1, 998)) return std::nullopt;
    if (m.ageMin == m.ageMax) return format("%d", m.ageMin) + kt("세") + " ";
    return format("%d ~ %d", m.ageMin, m.ageMax) + kt("세") + " ";
}

std::optional<std::string> genderPhrase(const MsgBasInfo& m) {
    if (m.gender == "1") return kt("남성 ");
    if (m.gender == "2") return kt("여성 ");
    return std::nullopt;
}

// Day counts before and after the birthday are independent, and a count outside 1..998 is treated
// as not set. With 7 and 7 the text is "생일전 7일~후 7일 이내 결제시 "; with only the first set, the period
// ends on the birthday itself.
std::optional<std::string> birthdayPhrase(const MsgBasInfo& m) {
    const bool before = inRange(m.birthBefore, 1, 998);
    const bool after = inRange(m.birthAfter, 1, 998);
    if (!before && !after) return std::nullopt;
    std::string s = kt("생일");
    if (before) s += kt("전 ") + format("%d", m.birthBefore) + kt("일");
    if (after) {
        if (before) s += "~";
        s += kt("후 ") + format("%d", m.birthAfter) + kt("일 ") + kt("이내");
    } else {
        s += kt("부터 생일 당일까지 ");
    }
    // The phrase brings its own line break, so appendTargetConditions passes it on without adding
    // one.
    return s + kt(" 결제시 \n");
}

// The three parts are built first and then joined by how many are present. The tests run from the
// fullest combination to single parts; putting a single-part test earlier would hide the others.
std::optional<std::string> rfmCondition(const MsgBasInfo& m) {
    std::optional<std::string> count, amount, multiple;
    if (m.rfmCount >= 1) count = kt("총 구매횟수 ") + format("%d", m.rfmCount) + kt("회 ");
    if (auto a = moneyInRange(m.rfmAmount)) amount = kt("총 구매금액 ") + *a + kt("원 ");
    if (m.l_TrnsCntMltp >= 1) multiple = kt("매 ") + format("%d", m.l_TrnsCntMltp) + kt("회 ");
    if (count && amount && multiple)
        return *count + ", " + *amount + kt("달성 후 ") + *multiple + kt("이용시 마다 ");
    // The case of all three parts has already returned, so exactly one of count and amount is set
    // here and the choice between them loses nothing.
    if ((count || amount) && multiple)
        return (count ? *count : *amount) + kt("달성시 ") + *multiple + kt("이용시 마다  ");
    if (count && amount) return *count + ", " + *amount + kt("달성시 ");
    if (count) return *count + kt("달성시 ");
    if (amount) return *amount + kt("달성시 ");
    if (multiple) return *multiple + kt("이용시 마다 ");
    return std::nullopt;
}

// Shows the customer's own running totals, in contrast to rfmCondition, which states the target to
// reach. l_RFMCsfct selects count (1), amount (2) or both (3); other values print no line.
std::optional<std::string> rfmGuide(const MsgBasInfo& m) {
    std::string s = kt("- 현재 ");
    switch (m.l_RFMCsfct) {
        case 1:
            return s + kt("누적구매횟수 : ") + money(m.l_TrnsAcmlCnt) + kt("회") + "\n";
        case 2:
            return s + kt("누적구매금액 : ") + money(m.l_TrnsAcmlAmt) + kt("원") + "\n";
        case 3:
            return s + kt("누적구매횟수/금액 : ") + money(m.l_TrnsAcmlCnt) + kt("회 / ") +
                   money(m.l_TrnsAcmlAmt) + kt("원") + "\n";
        default:
            return std::nullopt;
    }
}

// With a maximum in 1..998: 12 and 12 give "12개월", minimum 0 gives "최대 12개월까지", and 3 with 12
// gives "3 ~ 12개월까지". A negative minimum then gives no phrase. Without a usable maximum, a minimum
// of 3 gives "3개월이상".
std::optional<std::string> instalmentPhrase(const MsgBasInfo& m) {
    if (inRange(m.instMax, 1, 998)) {
        if (m.instMax == m.instMin) return format("%d", m.instMax) + kt("개월");
        if (m.instMin == 0) return kt("최대 ") + format("%d", m.instMax) + kt("개월까지");
        if (m.instMin > 0) return format("%d ~ %d", m.instMin, m.instMax) + kt("개월까지");
        return std::nullopt;
    }
    if (m.instMin > 0) return format("%d", m.instMin) + kt("개월이상");
    return std::nullopt;
}

// A limit of zero or less means unlimited and is left out; the comma appears only when both the
// total and the daily limit are printed.
std::optional<std::string> limitsPhrase(const MsgBasInfo& m) {
    if (m.l_TotOfrCnt <= 0 && m.l_DlyOfrCnt <= 0) return std::nullopt;
    std::string s;
    if (m.l_TotOfrCnt > 0) s += kt("최대 ") + money(m.l_TotOfrCnt) + kt("회");
    if (m.l_TotOfrCnt > 0 && m.l_DlyOfrCnt > 0) s += ", ";
    if (m.l_DlyOfrCnt > 0) s += kt("1일 최대 ") + money(m.l_DlyOfrCnt) + kt("회");
    return s;
}

void appendWrapped(std::string& out, std::string_view text, int indent, int lineWidth) {
    // Widths up to 3 mean no wrapping, which covers the width 0 that conditionBullet also treats
    // specially.
    if (lineWidth <= 3) {
        out += text;
        return;
    }
    // Widths above 80 refuse the text, as the receipts of the card company do.
    if (lineWidth > 80 || indent >= lineWidth || text.size() < 2) return;
    // The first line gets the same limit as the others because the caller's bullet already takes
    // up indent bytes: width 40 with the five-byte bullet leaves 35 bytes of text per line.
    const std::size_t limit = static_cast<std::size_t>(lineWidth - indent);
    std::size_t i = 0;
    bool first = true;
    while (i < text.size()) {
        // Blanks at a break are dropped so that continuation lines start flush at the indent. If
        // only blanks were left, the loop ends before it would open an empty line.
        if (!first) {
            while (i < text.size() && text[i] == ' ') ++i;
            if (i >= text.size()) break;
            out += '\n';
            out.append(static_cast<std::size_t>(indent), ' ');
        }
        const std::size_t start = i;
        std::size_t taken = 0;
        // A byte of 0x80 or above is taken together with its successor, so a double-byte character
        // is never split by a line break. The limit is tested before each character, so one begun
        // on the last free byte is still completed.
        while (i < text.size() && taken < limit) {
            std::size_t w =
                static_cast<unsigned char>(text[i]) >= 0x80 && i + 1 < text.size() ? 2 : 1;
            i += w;
            taken += w;
        }
        out.append(text.substr(start, i - start));
        first = false;
    }
}

std::string datePeriod(std::string_view from, std::string_view to) {
    auto part = [](std::string_view s, std::size_t pos, std::size_t n) {
        // substr throws when the position lies past the end, so short dates give empty parts:
        // "20240105" becomes "2024.01.05" and the six digits "202401" become "2024.01.".
        return pos < s.size() ? std::string(s.substr(pos, n)) : std::string();
    };
    return part(from, 0, 4) + "." + part(from, 4, 2) + "." + part(from, 6, 2) + " ~ " +
           part(to, 0, 4) + "." + part(to, 4, 2) + "." + part(to, 6, 2);
}

// Reading stops after n characters, at a zero byte or at the end of the text. Since blanks are
// skipped, " 930" gives 930, while "9:30" gives 0 because of the colon.
int decimalValue(std::string_view text, std::size_t n) {
    int v = 0;
    for (std::size_t i = 0; i < n && i < text.size() && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (c < '0' || c > '9') return 0;
        // At the highest value let through, 214748363 * 10 + 9 is 2147483639, which still fits an
        // int.
        if (v > 214748363) return v;  // the fields are narrower than an int
        v = v * 10 + (c - '0');
    }
    return v;
}

int hexValue(std::string_view text, std::size_t n) {
    int v = 0;
    for (std::size_t i = 0; i < n && i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else
            break;
        // 0x7FFFFFF * 16 + 15 is exactly 0x7FFFFFFF, the largest int, so a larger v has no room
        // for another digit and reading ends.
        if (v > 0x7FFFFFF) break;
        v = v * 16 + d;
    }
    return v;
}

std::string addDays(std::string_view date, int days) {
    if (date.size() < 8 || !qtext::isDigits(date.substr(0, 8))) return "00000000";
    int year = decimalValue(date.substr(0, 4), 4);
    int month = decimalValue(date.substr(4, 2), 2);
    // The day count goes straight onto the day of the month, and the loop below carries the excess
    // into months and years.
    int day = decimalValue(date.substr(6, 2), 2) + days;
    if (month < 1 || month > 12 || year <= 0 || day <= 0) return "00000000";
    auto length = [](int y, int mo) {
        static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        return mo == 2 && leap ? 29 : len[mo - 1];
    };
    // 20240228 plus 2 starts as day 30 of February; 2024 is a leap year, so 29 is taken off and
    // the result is 20240301. The length is looked up anew in each round because month and year
    // change.
    while (day > length(year, month)) {
        day -= length(year, month);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year % 10000, month, day);
    return buf;
}

// Prints the block under an issued coupon: bulleted payment and time conditions first, then
// period, place, coupon number and maximum benefit, each only when its data is present.
void appendCouponConditions(std::string& out, const MsgBasInfo& m, const ReceiptSettings& s) {
    const std::string bullet = conditionBullet(s);
    const int indent = static_cast<int>(bullet.size());
    out += separator('-');
    out += kt("- 다음 조건에 모두 해당시 사용가능 \n");

    std::string text = cardName(m) + kt("로 ");
    if (auto a = moneyInRange(m.l_PurcMinAmt))
        text += *a + kt("원") + kt("이상 결제시 \n");
    else
        text += kt("결제시 \n");
    out += bullet;
    appendWrapped(out, text, indent, s.lineWidth);

    auto days = weekdayPhrase(m.useWeekdays);
    // The stored times are texts such as "0930", read here as the number 930 that timeSpan
    // expects.
    auto span = timeSpan(decimalValue(m.useStartHm, 4), decimalValue(m.useEndHm, 4));
    if (days || span) {
        std::string t = days.value_or("");
        if (span) t += " " + *span;
        t += kt(" 결제시 제공 \n");
        out += bullet;
        appendWrapped(out, t, indent, s.lineWidth);
    }

    // Kind "02" counts the validity from today, so it needs a full eight-digit today. The other
    // kinds print the rule's own dates, and only when both are all digits and eight or six long.
    if (m.validityKind == "02") {
        if (inRange(m.l_OfrValdNday, 1, 999) && s.today.size() == 8)
            out +=
                kt("- 사용기간: ") + datePeriod(s.today, addDays(s.today, m.l_OfrValdNday)) + "\n";
    } else {
        auto fixedDate = [](const std::string& d) {
            return qtext::isDigits(d) && (d.size() == 8 || d.size() == 6);
        };
        if (fixedDate(m.c_VtrmStrtDate) && fixedDate(m.c_VtrmEndDate))
            out += kt("- 사용기간: ") + datePeriod(m.c_VtrmStrtDate, m.c_VtrmEndDate) + "\n";
    }

    const std::string& place = !m.c_MerNm.empty() ? m.c_MerNm : m.storeName;
    if (!place.empty()) out += kt("- 사용처: ") + place + "\n";
    if (!m.c_OfrIssuNo.empty()) out += kt("- 쿠폰번호: ") + m.c_OfrIssuNo + "\n";
    if (auto a = moneyInRange(m.l_DcMaxAmt)) {
        // Kind "0A" earns points, so its maximum is worded in "점"; the other kinds give a discount
        // in "원". The end of appendTargetConditions makes the same distinction.
        if (m.offerKind == "0A")
            out += kt("- 최대적립 ") + *a + kt("점") + "\n";
        else
            out += kt("- 최대할인금액 ") + *a + kt("원") + "\n";
    }
    out += kt("- 1일 1회 사용가능하며 승인취소시 본 쿠폰은 자동 삭제됩니다.\n");
    out += kt("- 자세한 내용은 ") + s.webAddress + kt(" 참조 \n");
}

// Writes one running sentence: store, card, payment condition, then what is offered. It is not
// wrapped, unlike the bulleted lines of the two condition blocks.
void appendOfferSentence(std::string& out, const MsgBasInfo& m) {
    out += kNormal;
    out += '\n';
    const auto store = storePhrase(m);
    if (store) out += *store + kt("에서 ");
    out += cardName(m) + kt("로 ") + paymentCondition(m);
    if (m.c_GpCampYn == "Y") out += kt(", 결제고객중 추첨을 통하여");
    // Under choice 2 the sentence has already opened with storeName, so with both names filled in
    // this adds c_MerNm as the second place.
    if (decimalValue(m.storeNameChoice, m.storeNameChoice.size()) == 2) {
        const std::string& second = !m.c_MerNm.empty() ? m.c_MerNm : m.storeName;
        if (!second.empty()) out += second + kt("에서 ");
    }
    const std::string quoted = "\"" + m.c_OfrNm + "\"";
    // The offer kind picks the closing words to go with the noun. A kind not listed here closes
    // the sentence with the line break alone.
    const std::string& k = m.offerKind;
    if (k == "01" || k == "08" || k == "0A")
        out += quoted + kt("을 해드립니다.");
    else if (k == "02")
        out += quoted + (m.c_GpCampYn == "Y" ? kt("(을)를 드립니다.") : kt("사은품을 드립니다"));
    else if (k == "03")
        out += kt("사용하실 수 있는 ") + "\"" + couponName(m) + "\"" + kt("을 드립니다.");
    else if (k == "09")
        out += quoted + kt("을 드립니다.");
    out += '\n';
}

void appendTargetConditions(std::string& out, const MsgBasInfo& m, const ReceiptSettings& s) {
    const std::string bullet = conditionBullet(s);
    const int indent = static_cast<int>(bullet.size());
    // For a prize draw the purchase totals, the repeat-purchase condition and the count limits are
    // all left out; the remaining conditions are printed for both sorts of campaign.
    const bool draw = m.c_GpCampYn == "Y";
    if (!draw) {
        if (auto g = rfmGuide(m)) out += separator('-') + *g;
    }
    out += separator('-');
    out += kt("- 대상: 다음 조건에 모두 해당하시는 고객님\n");
    out += bullet;
    appendWrapped(out, cardName(m) + kt("로 ") + paymentCondition(m) + "\n", indent, s.lineWidth);
    if (!draw) {
        if (auto r = rfmCondition(m)) {
            out += bullet;
            appendWrapped(out, *r + kt("지급 \n"), indent, s.lineWidth);
        }
    }
    auto age = agePhrase(m);
    auto gender = genderPhrase(m);
    // Age and gender share one bullet: either may be missing, and "고객님" completes whatever is
    // there.
    if (age || gender) {
        out += bullet;
        appendWrapped(out, age.value_or("") + gender.value_or("") + kt("고객님 \n"), indent,
                      s.lineWidth);
    }
    if (auto b = birthdayPhrase(m)) {
        out += bullet;
        appendWrapped(out, *b, indent, s.lineWidth);
    }
    auto days = weekdayPhrase(m.saleWeekdays);
    auto span = timeSpan(decimalValue(m.saleStartHm, 4), decimalValue(m.saleEndHm, 4));
    if (days || span) {
        std::string t = days.value_or("");
        if (days && span) t += ", ";
        t += span.value_or("") + kt(" 결제시 \n");
        out += bullet;
        appendWrapped(out, t, indent, s.lineWidth);
    }
    // datePeriod reads the day from the seventh character on, so shorter dates would print without
    // a day and the line is skipped.
    if (m.eventStartDate.size() >= 7 && m.eventEndDate.size() >= 7)
        out += kt("- 행사기간: ") + datePeriod(m.eventStartDate, m.eventEndDate) + "\n";
    if (auto store = storePhrase(m)) out += kt("- 제공처: ") + *store + "\n";
    if (auto inst = instalmentPhrase(m)) out += kt("- 무이자할부기간: ") + *inst + kt(" 제공 \n");
    if (!draw) {
        if (auto l = limitsPhrase(m)) out += kt("- 행사기간 중 ") + *l + kt("까지 제공 \n");
    }
    if (auto a = moneyInRange(m.l_DcMaxAmt))
        out += kt("- 최대 ") + *a +
               (m.offerKind == "0A" ? kt("점까지 적립 \n") : kt("원까지 할인 \n"));
}

}  // namespace vantri
