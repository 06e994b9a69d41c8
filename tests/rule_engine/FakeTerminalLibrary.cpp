// A terminal library for tests: the clock reads VT_FAKE_NOW (14 digits) at
// each call and fails when it is not set; chip-card calls succeed with no
// data, like the time-only library.
#include <cstdlib>
#include <cstring>

extern "C" int VT_EXT_GetDateTime(char* out) {
    const char* now = std::getenv("VT_FAKE_NOW");
    if (now == nullptr || std::strlen(now) != 14) return -1;
    std::memcpy(out, now, 14);
    return 0;
}

extern "C" int VT_EXT_CmdApdu(int, int, const unsigned char*, char*, unsigned char*, int,
                              const char*) {
    return 0;
}

extern "C" int VT_EXT_IcInit() {
    return 0;
}
