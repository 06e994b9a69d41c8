// VT_GetCouponList: coupon answers of the host or of the chip card as the
// lines the cashier picks from.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "rule_engine/CardApplet.h"
#include "rule_engine/EngineLog.h"
#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"
#include "rule_engine/ReceiptComposer.h"
#include "rule_engine/ReceiptOutput.h"
#include "rule_engine/RuleWalk.h"
#include "rule_engine/Texts.h"
#include "rule_engine/Vantri.h"
#include "text/Fields.h"
#include "text/Mask.h"

using namespace vantri;

namespace {

// Both answer layouts end below this limit: four slots at 4 + 4 * 46 = 188, four earlier records
// at 4 + 4 * 39 = 160.
constexpr std::size_t kAnswerUsed = 200;
constexpr std::size_t kDisplayMax = VT_DISPLAY_MSG_ROOM - 1;
// The fields take 10 + 2 + 20 + 6 + 8 = 46 bytes, which gives the offsets 10, 12, 32 and 38 used
// in couponLines.
constexpr std::size_t kSlotLength = 46;
// The fields take 20 + 2 + 1 + 8 + 8 = 39 bytes, so the status sits at 22 and the date at 23.
constexpr std::size_t kEarlierRecordLength = 39;

// Four coupon slots of a "50" answer, one line each; empty slots are skipped.
std::string couponLines(const char* answer, int& count) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const char* slot = answer + 4 + i * kSlotLength;
        // A slot past the end of a short answer is no coupon either.
        if (std::strncmp(slot, "FFFFFFFFFF", 10) == 0 || slot[0] == '\0') continue;
        // The slot keeps the date as six digits: "251231" becomes "20251231" plus a suffix of four
        // CP949 bytes, which together fill the %12s column.
        const std::string lastDay = "20" + qtext::boundedText(slot + 32, 6) + kr("까지");
        char line[128];
        std::snprintf(
            line, sizeof line, "%10s %2s %20s %12s %8s", qtext::boundedText(slot, 10).c_str(),
            qtext::boundedText(slot + 10, 2).c_str(), qtext::boundedText(slot + 12, 20).c_str(),
            lastDay.c_str(), qtext::boundedText(slot + 38, 8).c_str());
        if (!out.empty()) out += '\n';
        out += line;
        ++count;
    }
    return out;
}

// Four records of a "51" answer; empty records and unknown states are skipped.
std::string earlierTransactionLines(const char* answer, int& count) {
    std::string out;
    for (int i = 0; i < 4; ++i) {
        const char* rec = answer + 4 + i * kEarlierRecordLength;
        const std::string number = qtext::boundedText(rec, 20);
        // A record past the end of a short answer is no coupon either.
        if (number.empty() || number == std::string(20, 'F') || number == std::string(20, ' '))
            continue;
        const std::string status = qtext::boundedText(rec + 22, 1);
        char name[32] = {};
        // A non-zero answer drops the record. Status "0" answers 0 with an empty name, so that
        // line stays, with a blank name column.
        if (CouponStateName(status.c_str(), name, sizeof name) != 0) continue;
        const std::string date = qtext::boundedText(rec + 23, 8);
        // Keeps the last six digits: "20251231" prints as "251231", and a date of six or fewer
        // characters is taken whole.
        const std::string yymmdd = date.size() > 6 ? date.substr(date.size() - 6) : date;
        char line[128];
        std::snprintf(line, sizeof line, "%2s %20s %-10s %6s %8s",
                      qtext::boundedText(rec + 20, 2).c_str(), number.c_str(), name, yymmdd.c_str(),
                      qtext::boundedText(rec + 31, 8).c_str());
        if (!out.empty()) out += '\n';
        out += line;
        ++count;
    }
    return out;
}

// Fails an answer whose kind does not fit the search type. kind may point at the whole answer,
// since %.2s logs two characters of it; n tells the calling branches apart in the site code.
int kindMismatch(int n, const char* kind) {
    const int site = siteCode(kFidGetCouponList, n);
    LogLine("c_AddAmount 종류=[%.2s] 비교 실패 i_CD_A=[%d]", kind, site);
    return failCheck(site);
}

// Fills both outputs from one text, so the length agrees with the message after a cut. lenOut
// needs four bytes: up to three digits and the terminator.
void writeDisplay(char* lenOut, char* msgOut, const std::string& text) {
    const std::size_t n = std::min(text.size(), kDisplayMax);
    std::memcpy(msgOut, text.data(), n);
    msgOut[n] = '\0';
    std::snprintf(lenOut, 4, "%zu", n);
}

}  // namespace

// Types 1 and 3 read the card, types 2, 4 and 5 the host text in pcp_AddAmount, and type 1 then
// joins the path of type 2. The branches leave their result in display, which is written out once
// at the end. Returns 0 or the code from failCheck.
extern "C" int VT_GetCouponList(int ip_SearchType, int ip_IcType, int ip_Len,
                                const char* pcp_AddAmount, char* pcp_DisplayMsgLen,
                                char* pcp_DisplayMsg, char* pcp_CouponCnt) {
    BeginExport("VT_GetCouponList");
    struct NullCheck {
        const void* p;
        int n;
        const char* log;
    } checks[] = {
        {pcp_DisplayMsgLen, 1, "pcp_DisplayMsgLen는 NULL 값을 가질수 없다. i_CD_A=[%d]"},
        {pcp_DisplayMsg, 2, "pcp_DisplayMsg는 NULL 값을 가질수 없다. i_CD_A=[%d]"},
        {pcp_CouponCnt, 3, "pcp_CouponCnt는 NULL 값을 가질수 없다. i_CD_A=[%d]"},
    };
    // The table order decides which pointer is reported when several are null; the first one ends
    // the call before an output is touched.
    for (const NullCheck& c : checks) {
        if (c.p == nullptr) {
            const int site = siteCode(kFidGetCouponList, c.n);
            LogLine(c.log, site);
            return failCheck(site);
        }
    }
    if (ip_SearchType < 1 || ip_SearchType > 5) {
        const int site = siteCode(kFidGetCouponList, 4);
        LogLine("ip_SearchType=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", ip_SearchType, 1, 5,
                site);
        return failCheck(site);
    }
    if (ip_IcType < 0 || ip_IcType > 2) {
        const int site = siteCode(kFidGetCouponList, 5);
        LogLine("ip_IcType=[%d]는 [%d~%d]인 값만 가질수 있다. i_CD_A=[%d]", ip_IcType, 0, 2, site);
        return failCheck(site);
    }
    // From here on an early return leaves well-formed empty outputs. The two bytes copied are the
    // digit and its terminator.
    std::memcpy(pcp_DisplayMsgLen, "0", 2);
    pcp_DisplayMsg[0] = '\0';
    std::memcpy(pcp_CouponCnt, "0", 2);

    // The answer, zero-filled so records past its end read as empty.
    char answer[kAnswerUsed + 4 * kSlotLength + 8] = {};
    const bool fromHost = ip_SearchType == 2 || ip_SearchType == 4 || ip_SearchType == 5;
    if (fromHost) {
        if (pcp_AddAmount == nullptr) {
            const int site = siteCode(kFidGetCouponList, 6);
            LogLine("pcp_AddAmount는 NULL 값을 가질수 없다. i_CD_A=[%d]", site);
            return failCheck(site);
        }
        // A negative ip_Len counts as 0 and a large one is cut to 200. With 0 the answer stays
        // empty and fails below, at site 9 for types 2 and 5 and at site 12 for type 4.
        const std::size_t len =
            std::min<std::size_t>(static_cast<std::size_t>(std::max(ip_Len, 0)), kAnswerUsed);
        std::memcpy(answer, pcp_AddAmount, strnlen(pcp_AddAmount, len));
        // Result "90" is a success with nothing to list: "5090" returns 0 here with count "0",
        // "5000" goes on, "5012" fails. Type 4 skips this test.
        if (ip_SearchType != 4) {
            if (std::strncmp(answer + 2, "90", 2) == 0) return 0;
            if (std::strncmp(answer + 2, "00", 2) != 0) {
                const int site = siteCode(kFidGetCouponList, 9);
                LogLine("c_AddAmount 결과=[%.2s] 비교 실패 i_CD_A=[%d]", answer + 2, site);
                return failCheck(site);
            }
        }
    }

    std::string display;
    int count = 0;
    switch (ip_SearchType) {
        case 1:
        case 3: {
            // Type 3 opens the card session with ten zeros; type 1 replaces them with the number
            // fetched below.
            std::string storeId = "0000000000";
            if (ip_SearchType == 1) {
                char id[11] = {};
                const int r = VT_GetRuleFile_MER_MGMT_NO_Ic(id);
                if (r != 0) return failCheck(r);
                storeId = id;
            }
            std::string statusWord;
            // A session that does not open also puts its error text in the display, unlike the
            // other failures; the return value is still the error code.
            int r = openCardSession(storeId, ip_IcType, statusWord);
            if (r != 0) {
                const int code = failCheck(r);
                std::string lengthText, text;
                PublicErrorText(code, lengthText, text);
                writeDisplay(pcp_DisplayMsgLen, pcp_DisplayMsg, text);
                return code;
            }
            // Type 3 ends here with the track text as display and count "0"; answer stays unused.
            if (ip_SearchType == 3) {
                std::string track2;
                r = readCardTrack2(ip_IcType, track2);
                if (r != 0) return failCheck(r);
                LogLine("c_AddAmount=[%s]", qtext::maskCard(track2).c_str());
                display = track2;
                break;
            }
            std::string list;
            r = readCardCouponList(storeId, ip_IcType, list);
            if (r != 0) return failCheck(r);
            // The card list takes the place of the host answer, cut to the same 200 bytes. It must
            // begin with "50" to pass the check it falls into, but its result code is not tested.
            std::memcpy(answer, list.data(), std::min(list.size(), kAnswerUsed));
            [[fallthrough]];
        }
        case 2:
            LogLine("c_AddAmount=[%s]", answer);
            if (std::strncmp(answer, "50", 2) != 0) return kindMismatch(10, answer);
            display = couponLines(answer, count);
            break;
        case 4: {
            if (std::strncmp(answer, "60", 2) != 0) return kindMismatch(12, answer);
            // The number fills bytes 4 to 23, so the result handed to the notice is byte 24. If no
            // notice comes back, the display is empty and the call still succeeds.
            const std::string number = qtext::boundedText(answer + 4, 20);
            display =
                couponUseNotice(number, answer[24], engineReceiptSettings(), false).value_or("");
            break;
        }
        case 5:
            if (std::strncmp(answer, "51", 2) != 0) return kindMismatch(14, answer);
            display = earlierTransactionLines(answer, count);
            break;
    }
    writeDisplay(pcp_DisplayMsgLen, pcp_DisplayMsg, display);
    // At most four coupons: one digit.
    pcp_CouponCnt[0] = static_cast<char>('0' + count);
    pcp_CouponCnt[1] = '\0';
    // Reached after a full run; failures and the "90" answer leave the state flags as they were.
    VT_SetStatus(GET_COUPON_LIST_ED);
    return 0;
}
