/*
 * Gathers the receipt settings from the engine state, the environment and the current date, and
 * writes the armed receipt dump. A successful dump disarms itself, so one arming gives one
 * receipt.
 */
#include "rule_engine/ReceiptOutput.h"

#include <cstdlib>
#include <cstring>

#include "rule_engine/EngineState.h"
#include "rule_engine/ReceiptDump.h"
#include "rule_engine/Routines.h"
#include "text/Cp949.h"

namespace vantri {

std::string cardCompanyWebAddress() {
    const char* value = std::getenv("VANTRI_WEB_ADDRESS");
    return qtext::toCp949(value != nullptr ? value : "www.qzcard.example");
}

ReceiptSettings engineReceiptSettings() {
    const Engine& e = engine();
    ReceiptSettings s;
    s.lineWidth = e.settings.lineWidth;
    s.ruleInfo = e.settings.ruleInfoLines == 1;
    s.webAddress = cardCompanyWebAddress();
    char today[9] = {};
    // If TodayText fails, s.today keeps its default.
    if (TodayText(today) == 0) s.today = std::string(today, strnlen(today, 8));
    return s;
}

void dumpReceiptIfArmed(std::string_view outputText, std::string_view comment) {
    EngineSettings& s = engine().settings;
    const std::size_t nameLength = strnlen(s.dumpName, sizeof s.dumpName);
    // A name shorter than two characters counts as not set, and the dump stays armed.
    if (!s.dumpOn || nameLength < 2) return;
    if (writeReceiptDump(engine().load.ruleDir, std::string(s.dumpName, nameLength), outputText,
                         comment))
        s.dumpOn = false;
}

}  // namespace vantri
