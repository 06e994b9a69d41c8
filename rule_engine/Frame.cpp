// VT_GetLastError and VT_GetVersion.
#include <cstdio>
#include <cstring>

#include "rule_engine/Errors.h"
#include "rule_engine/Vantri.h"

using namespace vantri;

// Does not call BeginExport, as that would set the record back to code 0 before it is read. A null
// output is skipped.
extern "C" int VT_GetLastError(char* pcp_Func, char* pcp_Msg, int* pi_Code) {
    const LastError& e = lastError();
    if (pcp_Func != nullptr) std::snprintf(pcp_Func, VT_LAST_ERROR_FUNC_ROOM, "%.40s", e.func);
    if (pcp_Msg != nullptr) std::snprintf(pcp_Msg, VT_LAST_ERROR_MSG_ROOM, "%.254s ", e.msg);
    if (pi_Code != nullptr) *pi_Code = e.code;
    return e.code;
}

extern "C" int VT_GetVersion(char* pcp_VersionLen, char* pcp_Version) {
    BeginExport("VT_GetVersion");
    if (pcp_VersionLen == nullptr) return failCheck(siteCode(kFidGetVersion, 1));
    if (pcp_Version == nullptr) return failCheck(siteCode(kFidGetVersion, 2));
    // Two bytes: the digit and its NUL. The version below is copied as 8 bytes without a NUL, so
    // the caller has to use this length.
    std::memcpy(pcp_VersionLen, "8", 2);
    std::memcpy(pcp_Version, "2.00.008", 8);
    return 0;
}
