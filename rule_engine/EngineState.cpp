/*
 * Holds the one Engine record that the exports share and the operations that change its state word
 * or clear parts of it. Loading results, settings and work areas are cleared separately because
 * they live for different spans: ResetLoadState leaves the settings alone, while ResetEngine
 * builds on it and adds the work areas. Code with a work area registers a reset once, and
 * ClearWorkAreas runs them in order of registration.
 */
#include "rule_engine/EngineState.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "rule_engine/Errors.h"
#include "rule_engine/Routines.h"
#include "rule_engine/Texts.h"

namespace vantri {
namespace {

std::vector<WorkAreaReset>& workAreaResets() {
    static std::vector<WorkAreaReset> resets;
    return resets;
}

}  // namespace

Engine& engine() {
    static Engine* state = [] {
        static Engine e;
        // Clearing by memset requires Engine to stay a plain struct without constructors or owning
        // members.
        std::memset(&e, 0, sizeof e);
        return &e;
    }();
    return *state;
}

void VT_SetStatus(std::uint32_t flag) {
    Engine& e = engine();
    switch (flag) {
        case LOAD_ZEOR_RULE_FILE:
        case LOAD_ED:
            e.flags = flag;
            break;
        case GET_COUPON_LIST_ED:
        case PROC_TRAN_ED:
        case PROC_BEFORE_ED:
        case PROC_DECIDE_ED:
            e.flags += flag;
            break;
        case PROC_AFTER_ED:
            ClearWorkAreas();
            e.flags = LOAD_ED;
            break;
        default:
            break;
    }
}

void RegisterWorkAreaReset(WorkAreaReset reset) {
    workAreaResets().push_back(reset);
}

void ClearWorkAreas() {
    for (WorkAreaReset reset : workAreaResets()) reset();
}

void ResetLoadSummary() {
    LoadSummary& s = engine().summary;
    s.count = 0;
    // Formatting an empty text to width 10 gives ten blanks, so the field keeps its full width.
    std::snprintf(s.campaignId, sizeof s.campaignId, "%-10.10s", "");
    std::snprintf(s.fileDate, sizeof s.fileDate, "%-8.8s", "");
}

void ResetLoadState() {
    Engine& e = engine();
    std::memset(&e.campaigns, 0, sizeof e.campaigns);
    std::memset(&e.rules, 0, sizeof e.rules);
    std::memset(&e.load, 0, sizeof e.load);
    ResetLoadSummary();
}

// The state word and couponStatesReady are left as they are.
void ResetEngine() {
    Engine& e = engine();
    ResetLoadState();
    std::memset(e.settings.configId, 0, sizeof e.settings.configId);
    e.settings.namesLength = 0;
    lastError() = LastError{};
    ClearWorkAreas();
    e.terminal = nullptr;
}

int CouponStateName(const char* codeText, char* out, int outRoom) {
    struct Row {
        int code;
        const char* name;
    };
    // Codes 2 and 5 share a name. Code 3 has no row and ends in the site code below.
    static constexpr Row kRows[] = {
        {1, "사용가능"}, {2, "기사용"}, {4, "만료"}, {5, "기사용"}, {6, "삭제"},
    };
    if (outRoom <= 0) return siteCode(kFidGetCouponList, 15);
    out[0] = '\0';
    const int code = leadingNumber(codeText);
    // Answered before the ready test, so code 0 gives an empty name even before the first load.
    if (code == 0) return 0;
    if (!engine().couponStatesReady) return siteCode(kFidGetCouponList, 15);
    for (const Row& row : kRows) {
        if (row.code == code) {
            std::snprintf(out, static_cast<std::size_t>(outRoom), "%s", kr(row.name));
            return 0;
        }
    }
    return siteCode(kFidGetCouponList, 15);
}

}  // namespace vantri
