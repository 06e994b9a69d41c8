// Test stand-in for the VAN's field encryption library. It is NOT a cipher:
// it maps each byte to a printable letter so tests can see that a field went
// through it, with the same length, deterministically. The key index comes
// from TV3DES_KEY (default 7); failures and call counts are driven through
// Tv3desTestControl or TV3DES_FAIL.
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> g_key{-1000};  // -1000: not set through the control call
std::atomic<int> g_failMode{-1};
std::atomic<int> g_indexCalls{0};
std::atomic<int> g_encCalls{0};
std::atomic<int> g_failCall{0};  // the failure mode hits only this call (from 1); 0: every call

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::atoi(v) : fallback;
}

int currentKey() {
    int k = g_key.load();
    return k == -1000 ? envInt("TV3DES_KEY", 7) : k;
}

int currentFailMode() {
    int m = g_failMode.load();
    return m < 0 ? envInt("TV3DES_FAIL", 0) : m;
}

}  // namespace

extern "C" {

int GetIndexKey(void) {
    ++g_indexCalls;
    return currentKey();
}

// Failure modes: 1 negative result, 2 one byte short, 3 a NUL inside, 4 a CR inside.
int TvEnc(const char* in, int length, char* out, int key) {
    const int call = ++g_encCalls;
    if (!in || !out || length <= 0 || length > 3072) return -1;
    const int only = g_failCall.load();
    int mode = only == 0 || only == call ? currentFailMode() : 0;
    if (mode == 1) return -5;
    for (int i = 0; i < length; ++i) {
        unsigned v = static_cast<unsigned char>(in[i]) + static_cast<unsigned>(key) * 7u +
                     static_cast<unsigned>(i) * 13u;
        out[i] = static_cast<char>('A' + v % 26);
    }
    if (mode == 2) return length - 1;
    if (mode == 3) out[length / 2] = '\0';
    if (mode == 4) out[length / 2] = '\r';
    return length;
}

// op 0: reset counts and switches; 1: set the key index; 2: set the failure
// mode; 3: GetIndexKey calls; 4: TvEnc calls; 5: apply the failure mode only
// to the n-th TvEnc call after the reset (0: to every call).
int Tv3desTestControl(int op, int value) {
    switch (op) {
        case 0:
            g_key = -1000;
            g_failMode = -1;
            g_indexCalls = 0;
            g_encCalls = 0;
            g_failCall = 0;
            return 0;
        case 1:
            g_key = value;
            return 0;
        case 2:
            g_failMode = value;
            return 0;
        case 3:
            return g_indexCalls.load();
        case 4:
            return g_encCalls.load();
        case 5:
            g_failCall = value;
            return 0;
        default:
            return -1;
    }
}

}  // extern "C"
