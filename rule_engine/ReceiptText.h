#pragma once
// Receipt text elements: printer control sequences, bullets, money and the
// condition phrases the loyalty receipt is built from. Every text here is
// CP949; widths are bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rule_engine/MsgBasInfo.h"
#include "rule_engine/Texts.h"

namespace vantri {

inline constexpr char kEsc = 0x1B;
// ESC ! "0": the rest of the line double width and height.
inline constexpr std::string_view kWide = "\x1b!0";
// ESC ! 0x02: normal print.
inline constexpr std::string_view kNormal = "\x1b!\x02";
// ESC ! "@" c LF: a rule drawn with c.
std::string separator(char c);

// "*" bullet of conditions: its width follows the receipt line width.
std::string conditionBullet(const ReceiptSettings& s);

// Decimal with "," every three digits from the right.
std::string money(std::int64_t value);
// money() when value lies in 1..99999998.
std::optional<std::string> moneyInRange(std::int64_t value);

std::optional<std::string> weekdayPhrase(int mask);
std::optional<std::string> timeSpan(int startHm, int endHm);
// The store shown for a rule, by its store-name choice.
std::optional<std::string> storePhrase(const MsgBasInfo& m);
// c_OfrNm, with " 쿠폰" added when it does not say so itself.
std::string couponName(const MsgBasInfo& m);

std::optional<std::string> agePhrase(const MsgBasInfo& m);
std::optional<std::string> genderPhrase(const MsgBasInfo& m);
std::optional<std::string> birthdayPhrase(const MsgBasInfo& m);
std::optional<std::string> rfmCondition(const MsgBasInfo& m);
std::optional<std::string> rfmGuide(const MsgBasInfo& m);
std::optional<std::string> instalmentPhrase(const MsgBasInfo& m);
std::optional<std::string> limitsPhrase(const MsgBasInfo& m);

// Appends text cut into lines of the receipt width, continuation lines
// indented; see the body for when a text is refused.
void appendWrapped(std::string& out, std::string_view text, int indent, int lineWidth);

// The blocks of conditions under an issued coupon and under a guidance.
void appendCouponConditions(std::string& out, const MsgBasInfo& m, const ReceiptSettings& s);
void appendOfferSentence(std::string& out, const MsgBasInfo& m);
void appendTargetConditions(std::string& out, const MsgBasInfo& m, const ReceiptSettings& s);

// "%.4s.%.2s.%.2s ~ %.4s.%.2s.%.2s"
std::string datePeriod(std::string_view from, std::string_view to);
// Digits of a text like VT_atoi reads them: blanks skipped, any other
// non-digit gives 0.
int decimalValue(std::string_view text, std::size_t n);
// Hexadecimal digits up to the first other character.
int hexValue(std::string_view text, std::size_t n);
// YYYYMMDD plus days, "00000000" on a bad date.
std::string addDays(std::string_view yyyymmdd, int days);

}  // namespace vantri
