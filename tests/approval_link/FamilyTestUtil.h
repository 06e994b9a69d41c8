#pragma once
// Expected records written from the layout tables, and a readable diff.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "approval_link/Encryption.h"
#include "approval_link/RequestHeader.h"

namespace famtest {

inline constexpr char kTime[] = "20261217103000";

// 2026-12-17 10:30:00 local time, the time kTime spells.
inline std::time_t fixedTime() {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 17;
    tm.tm_hour = 10;
    tm.tm_min = 30;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// A blank record of len bytes with the given fields placed and CR last.
inline std::string record(std::size_t len,
                          const std::vector<std::pair<std::size_t, std::string>>& fields) {
    std::string s(len, ' ');
    for (const auto& [off, text] : fields) s.replace(off, text.size(), text);
    s[len - 1] = '\r';
    return s;
}

// The 65-byte header as its table gives it.
inline std::string header(const std::string& mode, const std::string& group,
                          const std::string& trd2, const std::string& termId10,
                          const std::string& mch20 = std::string(20, ' ')) {
    return mode + group + trd2 + "S" + termId10 + kTime + "0000000001" + mch20 + "    ";
}

// Byte-by-byte comparison that names the first differing offsets.
inline ::testing::AssertionResult sameBytes(const std::string& want, const std::string& got) {
    if (want == got) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    if (want.size() != got.size()) r << "length " << got.size() << " != " << want.size() << "\n";
    int shown = 0;
    for (std::size_t i = 0; i < want.size() && i < got.size() && shown < 12; ++i) {
        if (want[i] != got[i]) {
            char buf[80];
            std::snprintf(
                buf, sizeof buf, "  @%zu want %02x '%c' got %02x '%c'\n", i,
                static_cast<unsigned char>(want[i]), want[i] >= 32 && want[i] < 127 ? want[i] : '.',
                static_cast<unsigned char>(got[i]), got[i] >= 32 && got[i] < 127 ? got[i] : '.');
            r << buf;
            ++shown;
        }
    }
    return r;
}

// A reversible stand-in for the encryption library: each byte moves by the
// key within the printable range, so the output differs from the input and
// holds no NUL or CR.
class FakeCipher : public draskel::Encryptor {
public:
    int key = 7;
    int failOnCall = 0;  // the n-th encrypt call fails (0: never)
    int widthDelta = 0;  // reports a wrong output length
    int keyCalls = 0, encCalls = 0;

    int GetIndexKey() override {
        ++keyCalls;
        return key;
    }
    int TvEnc(const char* in, int len, char* out, int k) override {
        ++encCalls;
        if (failOnCall && encCalls == failOnCall) return -1;
        for (int i = 0; i < len; ++i) out[i] = shift(in[i], k);
        return len + widthDelta;
    }
    static char shift(char c, int k) {
        int v = static_cast<unsigned char>(c);
        if (v < 32 || v > 126) return c;
        return static_cast<char>(32 + (v - 32 + k + 1) % 95);
    }
    static std::string enc(const std::string& s, int k = 7) {
        std::string o = s;
        for (char& c : o) c = shift(c, k);
        return o;
    }
};

}  // namespace famtest
