/*
 * Forwards clock and card commands to a terminal library loaded at run time. The handle lives in
 * the shared engine state: VT_IMP_IsApduDllName has to set it first, and until then both call
 * wrappers return their site code; afterwards they pass the library function's own result through.
 */
#include "rule_engine/Terminal.h"

#include <dlfcn.h>

#include "rule_engine/EngineState.h"
#include "rule_engine/Errors.h"

namespace vantri {
namespace {

using GetDateTimeFn = int (*)(char*);
using CmdApduFn = int (*)(int, int, const unsigned char*, char*, unsigned char*, int, const char*);

void* lookUp(const char* name) {
    void* lib = engine().terminal;
    return lib != nullptr ? dlsym(lib, name) : nullptr;
}

}  // namespace

int VT_IMP_IsApduDllName(const char* path) {
    Engine& e = engine();
    // Once a library is loaded the path is not looked at, so a different or even null path also
    // returns 0.
    if (e.terminal != nullptr) return 0;
    if (path == nullptr || path[0] != '/') return siteCode(kFidImpIsApduDllName, 1);
    e.terminal = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    return e.terminal != nullptr ? 0 : siteCode(kFidImpIsApduDllName, 1);
}

int VT_IMP_GetDateTime(char* out) {
    auto fn = reinterpret_cast<GetDateTimeFn>(lookUp("VT_EXT_GetDateTime"));
    if (fn == nullptr) return siteCode(kFidImpGetDateTime, 1);
    return fn(out);
}

int VT_IMP_CmdApdu(int target, int length, const unsigned char* command, char* responseLength,
                   unsigned char* response, int cardType, const char* kind) {
    auto fn = reinterpret_cast<CmdApduFn>(lookUp("VT_EXT_CmdApdu"));
    if (fn == nullptr) return siteCode(kFidImpCmdApdu, 1);
    return fn(target, length, command, responseLength, response, cardType, kind);
}

}  // namespace vantri
