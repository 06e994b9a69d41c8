#pragma once
// The receipt composer bound to the engine: its settings and the one-shot
// receipt dump.
#include <string>
#include <string_view>

#include "rule_engine/MsgBasInfo.h"

namespace vantri {

// Line width, rule-info switch, web address and today's date as the engine
// holds them now.
ReceiptSettings engineReceiptSettings();

// The card company's web address: the setting VANTRI_WEB_ADDRESS (UTF-8),
// else a default.
std::string cardCompanyWebAddress();

// Writes the dump when a name of at least two characters is armed; a
// written ".html" disarms it.
void dumpReceiptIfArmed(std::string_view outputText, std::string_view comment);

}  // namespace vantri
