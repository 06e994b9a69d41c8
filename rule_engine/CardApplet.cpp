/*
 * Talks to a customer's card and a security module through one command exchange, and turns the
 * answers into coupon lists, track 2 text and a written-back record. Every command and answer
 * travels as hex text: cardExchange converts it to bytes, sends it and sorts refusals from
 * successes, and the other steps build on that result. VT_ProcAfter runs the write path: check the
 * arguments, build the record from the last decision, open the session, then seal and write. The
 * reading functions open no session themselves.
 */
#include "rule_engine/CardApplet.h"

#include <cstdio>
#include <cstring>

#include "rule_engine/Decision.h"
#include "rule_engine/EngineLog.h"
#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"
#include "rule_engine/Routines.h"
#include "rule_engine/RuleWalk.h"
#include "rule_engine/Terminal.h"
#include "rule_engine/Texts.h"
#include "rule_engine/Vantri.h"

namespace vantri {
namespace {

constexpr int kFidAppletCmdApdu = 10;
// Counted in bytes, so a command may have up to 800 hex digits.
constexpr std::size_t kCommandMax = 400;
constexpr std::size_t kResponseRoom = 500;
constexpr const char* kSelectModule = "00A4040008A000000261010201";
constexpr const char* kSelectApplet = "00A4040008A000000261010101";
// Covers the three coupon entries that start at 64: 64 + 3 * 46 = 202.
constexpr std::size_t kStoreInfoLength = 202;
constexpr std::size_t kCouponEntryLength = 46;

// While this is null, commands go to VT_IMP_CmdApdu; once set, it takes every later exchange.
ApduExchangeFn g_exchange = nullptr;

// Rejects an odd number of digits, too long a command and any non-hex character. A bad digit found
// midway leaves bytes partly filled, so the output counts only when the result is true. Empty text
// succeeds with no bytes.
bool hexToBytes(const std::string& hex, std::string& bytes) {
    if (hex.size() % 2 != 0 || hex.size() / 2 > kCommandMax) return false;
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigitValue(hex[i]);
        const int lo = HexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// The digits must stay upper case: status words such as "6A84" are compared with this text as
// written.
std::string bytesToHex(const unsigned char* p, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Answers may carry the card number: the log shows the status word only.
std::string maskedAnswer(const std::string& hex) {
    // The early return also keeps size() - 4 from wrapping below zero. "12349000" becomes
    // "****9000".
    if (hex.size() <= 4) return hex;
    std::string s(hex.size() - 4, '*');
    return s + hex.substr(hex.size() - 4);
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// A command that may be answered 61 LL: the rest follows with GET RESPONSE.
// Session steps are logged by their number; reads and the MAC have their own
// lines (step is nullptr).
int exchangeFollowing(const std::string& command, int kase, int icType, int target,
                      std::string& answer, const char* step) {
    if (step != nullptr) LogLine("GetSession %s CmdApdu", step);
    int r = cardExchange(command, kase, icType, target, answer);
    // Only an answer that is nothing but the status word is followed up: "6110" leads to the
    // command "00C0000010". This happens once; a second 61 is returned to the caller as it is.
    if (r == 0 && answer.size() == 4 && startsWith(answer, "61")) {
        if (step != nullptr) LogLine("GetSession %s-1 CmdApdu", step);
        r = cardExchange("00C00000" + answer.substr(2, 2), 4, icType, target, answer);
    }
    return r;
}

// Blanks and zero bytes would fail the hex conversion later, so they become the filler F. Exactly
// n characters are read, whatever they hold.
std::string withF(const char* p, std::size_t n) {
    std::string s(p, n);
    for (char& c : s)
        if (c == ' ' || c == '\0') c = 'F';
    return s;
}

// Empty text counts as not filled, so it returns false.
bool allChar(const std::string& s, char c) {
    if (s.empty()) return false;
    for (char x : s)
        if (x != c) return false;
    return true;
}

int formatValue(const std::string& hex, std::string& out) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d",
                  HexTextValue(hex.c_str(), static_cast<int>(hex.size())));
    char grouped[32];
    if (FormatThousands(digits, grouped, sizeof grouped) != 0) return -1;
    out = grouped;
    return 0;
}

// One coupon entry of the store record as a 46-character coupon-list slot.
int couponSlot(const std::string& e, std::string& slot) {
    // Layout of an entry, as read here: number at 0 (10), type at 10 (2), value at 12 (6), a
    // six-character field copied from 24, and the discount limit at 36 (6).
    const std::string empty(kCouponEntryLength, 'F');
    const std::string number = e.substr(0, 10);
    const std::string type = e.substr(10, 2);
    // An unused entry or another type is not an error: it yields an all-F slot, and the list goes
    // on.
    if (number == "FFFFFFFFFF" || number == "0000000000" || (type != "31" && type != "32")) {
        slot = empty;
        return 0;
    }
    const std::string value = e.substr(12, 6);
    // A real coupon without a value fails the whole list, with code 1 for type 32 and 2 for type
    // 31.
    if (allChar(value, 'F') || allChar(value, ' '))
        return siteCode(kFidAppletGetCouponList, type == "32" ? 1 : 2);
    std::string amount;
    if (formatValue(value, amount) != 0)
        return siteCode(kFidAppletGetCouponList, type == "32" ? 1 : 2);
    // Type 32 is an amount in won, type 31 a percentage.
    char name[64];
    if (type == "32")
        std::snprintf(name, sizeof name, "%s%s", amount.c_str(), kr("원 할인권"));
    else
        std::snprintf(name, sizeof name, "%s%%%s", amount.c_str(), kr(" 할인권"));
    std::string limit;
    const std::string maxDiscount = e.substr(36, 6);
    if (!(allChar(maxDiscount, 'F') || allChar(maxDiscount, ' ')))
        limit = std::to_string(HexTextValue(maxDiscount.c_str(), 6));
    // At most eight characters may remain, or the zero count 8 - limit.size() below would wrap to
    // a huge number. A limit of 5000 ends as "00005000", a missing one as eight zeros.
    if (limit.size() > 8) limit = limit.substr(limit.size() - 8);
    char buf[96];
    // Widths and precisions together fix each field: 10 + 2 + 20 + 6 = 38 bytes, and the limit's 8
    // make 46.
    std::snprintf(buf, sizeof buf, "%10.10s%2.2s%-20.20s%6.6s", number.c_str(), type.c_str(), name,
                  e.substr(24, 6).c_str());
    // The limit is right-aligned in eight places filled with zeros.
    slot = std::string(buf) + std::string(8 - limit.size(), '0') + limit;
    return 0;
}

int readUserInformation(int icType, std::string& info) {
    LogLine("[%s]", "IC CARD_USER_INFO READ");
    std::string answer;
    int r = exchangeFollowing("00B2011400", 4, icType, kTargetCard, answer, nullptr);
    // Checked whatever r is, since a refused exchange also leaves its status word in answer. The
    // read is repeated with the length the card names: "6C1A" gives "00B201141A".
    if (answer.size() == 4 && startsWith(answer, "6C"))
        r = exchangeFollowing("00B20114" + answer.substr(2, 2), 4, icType, kTargetCard, answer,
                              nullptr);
    if (r != 0 || answer.size() < 47) return siteCode(kFidAppletGetCardUserInfo, 1);
    // The inserted "3" moves everything after it by one place. The minimum of 47 characters thus
    // becomes 48, just what readCardTrack2 needs for its last field (28 + 20).
    info = answer.substr(0, 26) + "3" + answer.substr(26);
    return 0;
}

int readStoreInformation(const std::string& storeId, int icType, std::string& info) {
    LogLine("[%s]", "IC CARD_STORE_INFO READ");
    const std::string command = "8076000105" + storeId;
    std::string answer;
    int r = exchangeFollowing(command, 4, icType, kTargetCard, answer, nullptr);
    // For this one refusal the same command is sent again with "00" appended.
    if (r == 1 && startsWith(answer, "6402"))
        r = exchangeFollowing(command + "00", 4, icType, kTargetCard, answer, nullptr);
    if (r != 0) {
        if (startsWith(answer, "6A84")) return siteCode(kFidAppletGetCardStoreInfo, 1);
        return siteCode(kFidAppletGetCardStoreInfo, 2);
    }
    if (answer.size() < kStoreInfoLength) return siteCode(kFidAppletGetCardStoreInfo, 2);
    info = answer.substr(0, kStoreInfoLength);
    return 0;
}

}  // namespace

void setApduExchangeForTests(ApduExchangeFn fn) {
    g_exchange = fn;
}

int cardExchange(const std::string& commandHex, int kase, int icType, int target,
                 std::string& answerHex) {
    // Cleared first, so an early failure never leaves the previous answer behind. Callers that
    // build a command from answer must therefore pass a new string, not a reference to answer
    // itself.
    answerHex.clear();
    LogLine("INPUT  : cmd=[%s], res=[%s], ICType=[%d], SAM_USER=[%d], iCmdType=[%d]",
            commandHex.c_str(), "", icType, target, kase);
    std::string command;
    if (!hexToBytes(commandHex, command)) return failCheck(siteCode(kFidAppletCmdApdu, 1));
    char lengthText[16] = {};
    unsigned char response[kResponseRoom + 16] = {};
    // kase has to be a single digit: 4 gives "C4".
    char kind[3] = {'C', static_cast<char>('0' + kase), '\0'};
    const auto* bytes = reinterpret_cast<const unsigned char*>(command.data());
    const int size = static_cast<int>(command.size());
    int r = g_exchange != nullptr
                ? g_exchange(target, size, bytes, lengthText, response, icType, kind)
                : VT_IMP_CmdApdu(target, size, bytes, lengthText, response, icType, kind);
    if (r == siteCode(kFidImpCmdApdu, 1)) return failCheck(r);
    // response starts zeroed, so a non-zero byte here was written by the exchange.
    if (r != 0) {
        // The library leaves the refusing status word in the first two bytes.
        if (response[0] != 0 || response[1] != 0) answerHex = bytesToHex(response, 2);
        LogLine("ret=[%d],cmd_buf=[%s],res=[%s]", r, commandHex.c_str(), answerHex.c_str());
        return r;
    }
    // Ends the text even if the exchange filled the whole array, before it is read as a string.
    lengthText[sizeof lengthText - 1] = '\0';
    const int digits = M_IsDigit(lengthText);
    if (digits != 0) {
        LogLine("OUTPUT : ret=[%d], res=[%s]", digits, "");
        return MapSiteCode(digits);
    }
    // The reported length is capped so that the conversion stays inside the response buffer.
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(VT_atoi(lengthText, 10)), kResponseRoom);
    answerHex = bytesToHex(response, n);
    // The start of the answer is compared, not its end. answerHex keeps the full answer, because
    // callers choose their own code from the refusing word.
    static const char* const refusals[] = {"6A84", "6201", "6202", "6203", "6982",
                                           "6A80", "6A81", "6402", "0000"};
    for (const char* sw : refusals) {
        if (startsWith(answerHex, sw)) {
            LogLine("OUTPUT : ret=[%d], res=[%s]", 1, maskedAnswer(answerHex).c_str());
            return 1;
        }
    }
    return 0;
}

int openCardSession(const std::string& storeId, int icType, std::string& statusWord) {
    LogLine("%s", "VT_Applet_GetSession {");
    std::string answer;
    int result = 0;
    // Must run before another exchange overwrites answer. With no answer at all, statusWord
    // becomes empty.
    auto fail = [&](int n) {
        statusWord = answer.substr(0, 4);
        result = siteCode(kFidAppletGetSession, n);
    };
    if (exchangeFollowing(kSelectModule, 4, icType, kTargetModule, answer, "1") != 0) {
        fail(1);
    } else if (exchangeFollowing(kSelectApplet, 4, icType, kTargetCard, answer, "2") != 0) {
        fail(2);
    } else if (exchangeFollowing("0084000008", 2, icType, kTargetModule, answer, "3") != 0 ||
               answer.size() < 16) {
        fail(3);
    } else {
        const std::string challenge = answer.substr(0, 16);
        // 0D is 13, the bytes that follow: ten digits of store number and sixteen of challenge
        // make 26 digits.
        std::string cardAuth = "807202000D" + storeId + challenge;
        if (icType == 2) cardAuth += "00";
        if (exchangeFollowing(cardAuth, 4, icType, kTargetCard, answer, "4") != 0 ||
            answer.size() < 42) {
            fail(startsWith(answer, "6A80") ? 4 : 5);
        } else {
            // The card's first answer byte goes into the command header and the next 20 bytes into
            // its data. 19 hex is 25: five bytes of store number plus those 20, hence the 42-digit
            // minimum above.
            const std::string moduleAuth =
                "807282" + answer.substr(0, 2) + "19" + storeId + answer.substr(2, 40);
            LogLine("GetSession %s CmdApdu", "5");
            if (cardExchange(moduleAuth, 3, icType, kTargetModule, answer) != 0)
                fail(startsWith(answer, "6A81") ? 6 : 7);
        }
    }
    LogLine("%s", "} VT_Applet_GetSession;");
    return result;
}

int readCardCouponList(const std::string& storeId, int icType, std::string& list) {
    LogLine("%s", "VT_Applet_GetCouponList {");
    std::string info;
    int r = readStoreInformation(storeId, icType, info);
    std::string slots;
    // Entries start at 64, 110 and 156. The first failing one ends the loop, and list is then left
    // unchanged.
    for (int i = 0; r == 0 && i < 3; ++i) {
        std::string slot;
        r = couponSlot(info.substr(64 + i * kCouponEntryLength, kCouponEntryLength), slot);
        slots += slot;
    }
    // The fourth slot is never on the card; it is marked empty so no list
    // shows a line of blanks for it.
    slots += std::string(kCouponEntryLength, 'F');
    // Four slots take 184 characters; padding them to 196 after "5000" gives the 200 of a coupon
    // list answer.
    if (r == 0) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "5000%-196s", slots.c_str());
        list = buf;
    }
    LogLine("%s", "} VT_Applet_GetCouponList;");
    return r;
}

int readCardTrack2(int icType, std::string& track2) {
    LogLine("%s", "VT_Applet_GetMSTrack2 {");
    std::string info;
    const int r = readUserInformation(icType, info);
    // Offsets count the "3" inserted at 26: the card number is 10 to 25, and 26 and 27 are
    // skipped.
    if (r == 0) track2 = info.substr(10, 16) + "=" + info.substr(28, 20);
    LogLine("%s", "} VT_Applet_GetMSTrack2;");
    return r;
}

// Depends on the last decision's response, so a decision must come first. The parts always add up
// to 200 digits: 1 + 9 + 8, two histories of 22 and three coupons of 46.
std::string buildCardUpdateRecord(const std::string& today) {
    const ParsedResponse& r = lastDecisionResponse();
    std::string rec = "0" + std::string(r.text + 4, 9);
    rec += today.substr(0, 8);
    int histories = 0;
    int pos = r.offerOffset;
    for (int i = 0; i < r.offers; ++i) {
        const char* offer = r.text + pos;
        // Only the first two offers of type 8 are kept, but pos moves past every offer, since the
        // record length depends on its type.
        if (offer[0] == '8' && histories < 2) {
            rec += withF(offer + 1, 22);
            ++histories;
        }
        pos += offerRecordLength(offer[0]);
    }
    // Missing histories are filled up so that the coupons keep their fixed place at 62.
    for (; histories < 2; ++histories) rec += std::string(22, 'F');
    for (int i = 0; i < 3; ++i) {
        if (i < r.cardCoupons)
            rec += withF(cardCouponRecord(r, i), kCardCouponLength) + "FFFF";
        else
            rec += std::string(kCouponEntryLength, 'F');
    }
    return rec;
}

int updateCardRecord(const std::string& recordHex, int recordNumber, int icType) {
    char rr[3];
    // The mask keeps the text to two digits, which is all rr can hold; record 30 becomes "1E".
    std::snprintf(rr, sizeof rr, "%02X", recordNumber & 0xFF);
    // 68 hex is 104: the record's 100 bytes and the 4-byte MAC added below.
    const std::string update = std::string("04DC") + rr + "1C68" + recordHex;
    std::string answer;
    // 69 hex is 105, the length of update: five header bytes and 100 of record. A recordHex of any
    // other length would contradict both counts.
    if (exchangeFollowing("8076000069" + update, 4, icType, kTargetModule, answer, nullptr) != 0 ||
        answer.size() < 8)
        return siteCode(kFidAppletUpdate, 1);
    const std::string mac = answer.substr(0, 8);
    // The card must get the same text the module sealed, with the MAC behind it.
    if (cardExchange(update + mac, 3, icType, kTargetCard, answer) != 0) {
        if (startsWith(answer, "6201")) return siteCode(kFidAppletUpdate, 2);
        if (startsWith(answer, "6202")) return siteCode(kFidAppletUpdate, 3);
        if (startsWith(answer, "6203")) return siteCode(kFidAppletUpdate, 4);
        return siteCode(kFidAppletUpdate, 5);
    }
    return 0;
}

}  // namespace vantri

using namespace vantri;

extern "C" int VT_ProcAfter(int ip_TransType, int ip_IcType, int ip_RecordNum,
                            const char* pcp_CardNum) {
    BeginExport("VT_ProcAfter");
    if (ip_TransType != 10 && ip_TransType != 20 && ip_TransType != 30 && ip_TransType != 40)
        return failCheck(siteCode(kFidProcAfter, 1));
    if (ip_IcType < 0 || ip_IcType > 2) {
        LogLine("ip_IcType=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", ip_IcType, 0, 2,
                siteCode(kFidProcAfter, 2));
        return failCheck(siteCode(kFidProcAfter, 2));
    }
    if (ip_RecordNum < 1 || ip_RecordNum > 30) {
        LogLine("ip_RecordNum=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", ip_RecordNum, 1, 30,
                siteCode(kFidProcAfter, 3));
        return failCheck(siteCode(kFidProcAfter, 3));
    }
    // Looking at 17 characters is enough to tell a longer number from one of 16, without reading
    // on through unterminated text. Null counts as length 0 and is refused.
    const int len = pcp_CardNum == nullptr ? 0 : static_cast<int>(strnlen(pcp_CardNum, 17));
    if (len != 16) {
        LogLine("strlen(pcp_CardNum)=[%d]는 [%d]인 값만 가질수 있다. i_CD_A=[%d]", len, 16,
                siteCode(kFidProcAfter, 4));
        return failCheck(siteCode(kFidProcAfter, 4));
    }
    char now[21] = {};
    if (VT_IMP_GetDateTime(now) != 0 || M_IsDigit(std::string(now, 8).c_str()) != 0) return -1003;
    const std::string record = buildCardUpdateRecord(std::string(now, 8));
    // The record goes to the card as bytes: a response field that is not hex
    // would be written as made-up bytes, so nothing is sent at all.
    std::string bytes;
    if (!hexToBytes(record, bytes)) {
        LogLine("card record is not hexadecimal=[%s]", record.c_str());
        return failCheck(siteCode(kFidAppletCmdApdu, 1));
    }
    // Ten characters of store number and the terminator.
    char storeId[11] = {};
    int r = VT_GetRuleFile_MER_MGMT_NO_Ic(storeId);
    if (r != 0) return failCheck(r);
    std::string statusWord;
    r = openCardSession(storeId, ip_IcType, statusWord);
    if (r == 0) r = updateCardRecord(record, ip_RecordNum, ip_IcType);
    if (r != 0) return failCheck(r);
    // Reached only once the card has accepted the record; every failure returns earlier.
    VT_SetStatus(LOAD_ED);
    return 0;
}
