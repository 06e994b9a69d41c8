#pragma once
// The engine's process-wide state. One caller at a time, no locks: the
// library has no instance objects and every export works on this state.
#include <cstdint>

#include "rule_engine/RuleRecords.h"

namespace vantri {

// State-flag word (the names are the engine's own, spelling included).
enum StateFlag : std::uint32_t {
    LOAD_ZEOR_RULE_FILE = 1,
    LOAD_ED = 2,
    GET_COUPON_LIST_ED = 4,
    PROC_TRAN_ED = 8,
    PROC_BEFORE_ED = 16,
    PROC_DECIDE_ED = 32,
    PROC_AFTER_ED = 64,
};

inline constexpr int kConfigIdWidth = 20;
inline constexpr int kDumpNameRoom = 80;
inline constexpr int kLogNameRoom = 56;
inline constexpr int kRuleDirWidth = 255;
inline constexpr int kStoreNameWidth = 40;
inline constexpr int kDllPathWidth = 255;
inline constexpr int kDefaultNamesLength = 810;

// Settings of VT_SetConfigData; they live across VT_Load calls.
struct EngineSettings {
    char configId[kConfigIdWidth + 1];  // type 0
    char dumpName[kDumpNameRoom];       // type 1
    bool dumpOn;
    char logName[kLogNameRoom];  // type 2; the log is off while empty
    int lineWidth;               // type 3: 1..100, else 0
    int ruleInfoLines;           // type 4: 1 or 0
    int namesLength;             // type 5: the caller's buffer for the loaded names; 0 = 810
};

// What the last VT_Load was given.
struct LoadConfig {
    int idType;  // 0 business registration number, 1 merchant number
    char storeId[10 + 1];
    char ruleDir[kRuleDirWidth + 1];
    char storeName[kStoreNameWidth + 1];
    char dllPath[kDllPathWidth + 1];
};

// The newest loaded campaign, for the loyalty transaction field.
struct LoadSummary {
    int count;
    char campaignId[10 + 1];  // "%-10.10s" of the file name
    char fileDate[8 + 1];     // "%-8.8s" of positions 12-19
};

struct Engine {
    EngineSettings settings;
    LoadConfig load;
    void* terminal;  // dlopen handle of the terminal library, never closed
    CampaignTable campaigns;
    RuleTable rules;
    LoadSummary summary;
    std::uint32_t flags;
    bool couponStatesReady;  // the coupon-state names are there after the first VT_Load
};

Engine& engine();

// Applies a state flag: 1 and 2 replace the word, 4..32 are added, 64 clears
// the work areas and sets LOAD_ED; other values change nothing.
void VT_SetStatus(std::uint32_t flag);

// Per-transaction work areas belong to the decision code; each keeps its own
// and registers how to clear it (at VT_Load, at type 99 and with flag 64).
using WorkAreaReset = void (*)();
void RegisterWorkAreaReset(WorkAreaReset reset);
void ClearWorkAreas();

// Empties the tables and the summary and forgets the previous load.
void ResetLoadState();

// Type 99: zeroes tables, the load configuration, the config id, the names
// length, the last error, the work areas and the terminal handle (the
// library stays mapped). Log name, dump name and types 3 and 4 stay.
void ResetEngine();

// Summary reset: count 0, both texts blank.
void ResetLoadSummary();

// Display name of a coupon state given as decimal text; 0 and the name, or
// site code -8042015 when the state has no row.
int CouponStateName(const char* codeText, char* out, int outRoom);

}  // namespace vantri
