// Vantri_TIME: the clock only; chip-card calls succeed and change nothing.

#include "rule_engine_terminal/LocalTime.h"
#include "rule_engine_terminal/VantriTerminal.h"

extern "C" int VT_EXT_GetDateTime(char* pcp_DateTime) {
    return vtterm::writeDateTime(pcp_DateTime);
}

extern "C" int VT_EXT_CmdApdu(int, int, const unsigned char*, char*, unsigned char*, int,
                              const char*) {
    return 0;
}

extern "C" int VT_EXT_IcInit(void) {
    return 0;
}
