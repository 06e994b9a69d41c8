// Fuzz target for the loyalty response and the coupon answers: whatever the
// host sends, the decision and the coupon list return a code, keep their
// outputs terminated and write nothing past the caller's sizes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rule_engine/EngineState.h"
#include "rule_engine/Vantri.h"

namespace {

// Feeds arbitrary text to the decision call and to three types of coupon list, and aborts when an
// output breaks its contract. Output buffers are larger than the room promised to the callee and
// are filled with this byte, so a write past the limit leaves a trace in the tail. The rules are
// loaded once into the shared engine and serve later inputs too.
constexpr char kGuard = 0x5A;

// A few loaded rules the responses can name.
void loadRules() {
    vantri::Engine& e = vantri::engine();
    // The engine outlives a single input; without this check each run would append the rules
    // again.
    if (e.campaigns.count > 0) return;
    e.campaigns.count = 1;
    vantri::T_VT_CAMPAIGN& c = e.campaigns.rec[0];
    std::strcpy(c.CAMP_ID, "A123456789_20100901_20101231");
    std::strcpy(c.CAMP_KIND_CD, "02");
    const char* kinds[] = {"11", "21", "32", "51", "81", "92", "A1", "31"};
    for (int i = 0; i < 8; ++i) {
        vantri::T_VT_RULE& r = e.rules.rec[e.rules.count++];
        // The index has one digit, so the ids run from R000000000 to R000000007, ten characters
        // each.
        std::snprintf(r.CAMP_RULE_NO, sizeof r.CAMP_RULE_NO, "R00000000%d", i);
        std::strcpy(r.OFR_KIND_CD, kinds[i]);
        std::strcpy(r.OFR_NM, "offer name");
        std::strcpy(r.OFR_TITL, "title");
        std::strcpy(r.GUID_MSG, "guide|second part of the guide");
        std::strcpy(r.ISSU_MSG, "issue|second part");
        // Alternates both validity kinds, so that fixed dates and day counts are reached.
        std::strcpy(r.VALD_CD, i % 2 ? "02" : "01");
        std::strcpy(r.VALD_NDAY, "30");
        std::strcpy(r.SALE_DWK, "193");
        std::strcpy(r.DC_MAX_AMT, "5000");
        // The campaign points into the engine's own rule array, so entries must not move after
        // this.
        c.RULE_PTR[c.RULE_CNT++] = &r;
    }
    VT_SetConfigData(nullptr, "20", 2, 3);
    VT_SetConfigData(nullptr, "1", 1, 4);
}

// Looks at the bytes from used up to room; the bytes before that may hold anything.
bool tailIntact(const char* p, std::size_t used, std::size_t room) {
    for (std::size_t i = used; i < room; ++i)
        if (p[i] != kGuard) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    loadRules();
    std::string input(reinterpret_cast<const char*>(data), size);
    // Cuts the input at its first zero byte.
    const std::string text = input.c_str();  // the callers hand over terminated text

    // Eight spare bytes follow each promised size and act as the guard area.
    char flag[2 + 8], record[3 + 8], length[5 + 8], print[VT_PRINT_MSG_ROOM + 8];
    std::memset(flag, kGuard, sizeof flag);
    std::memset(record, kGuard, sizeof record);
    std::memset(length, kGuard, sizeof length);
    std::memset(print, kGuard, sizeof print);
    // The first byte picks one of three values and stays part of the text as well. Empty input has
    // no such byte and takes 0.
    const int ic = size > 0 ? data[0] % 3 : 0;
    const int rc = VT_ProcDecide(0, 10, ic, text.c_str(), flag, record, length, print, 0);
    if (rc != 0) std::abort();
    if (!tailIntact(flag, 2, sizeof flag) || !tailIntact(record, 3, sizeof record) ||
        !tailIntact(length, 5, sizeof length) ||
        !tailIntact(print, VT_PRINT_MSG_ROOM, sizeof print))
        std::abort();
    // The length field must match the printed text exactly, so a cut text has to report its
    // shortened length.
    if (std::strlen(print) != static_cast<std::size_t>(std::atoi(length))) std::abort();

    char msgLen[4 + 8], msg[VT_DISPLAY_MSG_ROOM + 8], count[2 + 8];
    for (int type : {2, 4, 5}) {
        // Refilled for each type, or bytes from the previous call could hide an overrun.
        std::memset(msgLen, kGuard, sizeof msgLen);
        std::memset(msg, kGuard, sizeof msg);
        std::memset(count, kGuard, sizeof count);
        // The return code is not checked here; just the buffers and the length are.
        VT_GetCouponList(type, 0, 256, text.c_str(), msgLen, msg, count);
        if (!tailIntact(msgLen, 4, sizeof msgLen) ||
            !tailIntact(msg, VT_DISPLAY_MSG_ROOM, sizeof msg) ||
            !tailIntact(count, 2, sizeof count))
            std::abort();
        if (std::strlen(msg) != static_cast<std::size_t>(std::atoi(msgLen))) std::abort();
    }
    return 0;
}
