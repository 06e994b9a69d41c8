// Stand-in for the pad library of the VAN reached through Draskel. There is
// no pad: each call answers from the scenario file named by
// TORVISIGNPAD_SCENARIO (read on every call), lines "key=value":
//   set=N      result of set_signpadA          (default 0)
//   sign=N     result of sign_callA            (default 0)
//   pin=N      result of pin_callA             (default 0)
//   pinblock=T PIN block text written on success
//   keypad=N   result of keypad_callA          (default 0)
//   number=T   number written by keypad_callA  (default 01012345678)
//   capture=P  file that gets one line per call (card numbers masked)
// sign_callA writes the signature picture under the file name it is given,
// in the current directory; a name with a path is refused.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "text/Mask.h"

namespace {

constexpr std::size_t kPadTextRoom = 17;
constexpr std::size_t kSignDataRoom = 1086;
constexpr std::size_t kSpareRoom = 33;
constexpr std::size_t kPinRoom = 41;
constexpr std::size_t kNumberRoom = 40;

std::map<std::string, std::string> scenario() {
    std::map<std::string, std::string> out;
    const char* path = std::getenv("TORVISIGNPAD_SCENARIO");
    if (!path || !*path) return out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
        out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

int number(const std::map<std::string, std::string>& s, const char* key, int fallback) {
    auto it = s.find(key);
    return it == s.end() || it->second.empty() ? fallback : std::atoi(it->second.c_str());
}

std::string text(const std::map<std::string, std::string>& s, const char* key,
                 const char* fallback) {
    auto it = s.find(key);
    return it == s.end() ? std::string(fallback) : it->second;
}

void capture(const std::map<std::string, std::string>& s, const std::string& line) {
    auto it = s.find("capture");
    if (it == s.end() || it->second.empty()) return;
    std::ofstream out(it->second, std::ios::app);
    out << line << '\n';
}

void copyText(char* out, std::size_t room, const std::string& value) {
    std::memset(out, 0, room);
    std::memcpy(out, value.data(), std::min(value.size(), room - 1));
}

// A 64x32 one-bit picture with a diagonal stroke.
bool writeBitmap(const char* name) {
    if (!name || !*name || std::strchr(name, '/') || std::strchr(name, '\\') ||
        std::strcmp(name, "..") == 0)
        return false;
    const int w = 64, h = 32, stride = 8;
    const unsigned pixels = static_cast<unsigned>(stride * h);
    const unsigned offset = 14 + 40 + 8;
    unsigned char head[62] = {'B', 'M'};
    auto put32 = [&](int at, unsigned v) {
        for (int i = 0; i < 4; ++i) head[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(2, offset + pixels);
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<unsigned>(w));
    put32(22, static_cast<unsigned>(h));
    head[26] = 1;
    head[28] = 1;
    put32(34, pixels);
    head[58] = head[59] = head[60] = 0xFF;  // palette: black, white
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    std::fwrite(head, 1, sizeof head, f);
    for (int y = 0; y < h; ++y) {
        unsigned char row[stride];
        std::memset(row, 0xFF, stride);
        const int x = y * 2;
        row[x / 8] = static_cast<unsigned char>(row[x / 8] & ~(0x80 >> (x % 8)));
        std::fwrite(row, 1, stride, f);
    }
    return std::fclose(f) == 0;
}

}  // namespace

extern "C" {

int set_signpadA(const char* model) {
    const auto s = scenario();
    capture(s, std::string("set_signpadA ") + (model ? model : ""));
    return number(s, "set", 0);
}

int sign_callA(int port, int baud, const char* amount, char* padText, char* signData, char* spare,
               const char* bitmapName) {
    const auto s = scenario();
    capture(s, "sign_callA " + std::to_string(port) + " " + std::to_string(baud) + " " +
                   (amount ? amount : "") + " " + (bitmapName ? bitmapName : ""));
    const int r = number(s, "sign", 0);
    if (r < 0) return r;
    if (!writeBitmap(bitmapName)) return -3;
    if (padText) copyText(padText, kPadTextRoom, text(s, "padtext", "PAD0000000000001"));
    if (signData) {
        std::memset(signData, 0, kSignDataRoom);
        for (std::size_t i = 0; i < 512; ++i) signData[i] = static_cast<char>('A' + (i % 26));
    }
    if (spare) std::memset(spare, 0, kSpareRoom);
    return r;
}

int pin_callA(const char* cardNo, int port, int baud, char* pinBlock) {
    const auto s = scenario();
    capture(s, "pin_callA " + qtext::maskCard(cardNo ? cardNo : "") + " " + std::to_string(port) +
                   " " + std::to_string(baud));
    const int r = number(s, "pin", 0);
    if (r == 0 && pinBlock) copyText(pinBlock, kPinRoom, text(s, "pinblock", "0123456789ABCDEF"));
    return r;
}

int keypad_callA(int port, int baud, char* out) {
    const auto s = scenario();
    capture(s, "keypad_callA " + std::to_string(port) + " " + std::to_string(baud));
    const int r = number(s, "keypad", 0);
    if (r == 0 && out) copyText(out, kNumberRoom, text(s, "number", "01012345678"));
    return r;
}

}  // extern "C"
