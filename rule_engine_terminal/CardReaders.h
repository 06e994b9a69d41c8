#pragma once
// Vantri_EXT's process-wide reader pair: reader 1 holds the customer's card,
// reader 2 the security module.
#include <string>

#include "rule_engine_terminal/PcscApi.h"

namespace vtterm {

struct CardReaderPair {
    SCARDCONTEXT context = 0;
    SCARDHANDLE moduleCard = 0;  // reader 2
    SCARDHANDLE userCard = 0;    // reader 1
    DWORD moduleProtocol = 0;
    DWORD userProtocol = 0;
    std::string userReader;
    std::string moduleReader;
};

CardReaderPair& readers();

// Closes both connections (leaving the cards in place) and releases the
// context; used before a new VT_EXT_IcInit and when the library unloads.
void closeReaders();

// Operator text of a PC/SC result code (UTF-8).
std::string cardErrorText(LONG code);

inline constexpr int kTargetModule = 2;
inline constexpr int kMaxReaderNames = 10;
inline constexpr int kMaxResponseChains = 8;

}  // namespace vtterm
