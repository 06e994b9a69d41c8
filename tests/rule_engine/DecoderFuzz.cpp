// libFuzzer entry: any bytes through the rule-file decoder and the storing
// walk. The tables must come back consistent whatever the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "rule_engine/EngineState.h"
#include "rule_engine/RuleFileTlv.h"
#include "rule_engine/RuleWalk.h"

// A broken rule ends in abort, which libFuzzer reports as a crash and saves with its input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantri;
    if (size >= kRuleFileBuffer) return 0;
    Engine& e = engine();
    // The engine survives from one input to the next, so leftovers would make a result depend on
    // earlier inputs.
    std::memset(&e.rules, 0, sizeof e.rules);
    std::memset(&e.campaigns, 0, sizeof e.campaigns);
    e.load.idType = 0;
    std::strcpy(e.load.storeId, "1234567890");
    auto root = ParseRuleFileTlv(data, size);
    if (!root) return 0;
    T_VT_CAMPAIGN campaign;
    const int result = VT_Tlv2Rule(*root, "A123456789_2010090101.vtf", campaign);
    if (result != 0 && result != 1 && result != 3) std::abort();
    if (e.rules.count < 0 || e.rules.count > kMaxRules) std::abort();
    // A file that is not accepted must leave no rule behind, even if the walk had already stored
    // some.
    if (result != 0 && e.rules.count != 0) std::abort();
    // Slots past the count must be blank, or a half-stored rule could show through once the count
    // grows.
    for (int i = e.rules.count; i < kMaxRules; ++i) {
        if (e.rules.rec[i].CAMP_RULE_NO[0] != '\0' || e.rules.rec[i].OFR_COND[4].TAG != 0)
            std::abort();
    }
    return 0;
}
