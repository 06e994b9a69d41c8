#pragma once
// What the stand-ins of the outside VAN client libraries share: the scenario
// file ("key=value" lines, read on every call from the file an environment
// variable names) and the capture file (one line per request, bytes below
// 0x20 and above 0x7E written as \xHH, card numbers starred in place so the
// byte positions stay comparable, signature data as its length only).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <utility>

namespace standin {

using Scenario = std::map<std::string, std::string>;

inline Scenario readScenario(const char* envName) {
    Scenario out;
    const char* path = std::getenv(envName);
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

inline std::string text(const Scenario& s, const char* key, const std::string& fallback) {
    auto it = s.find(key);
    return it == s.end() ? fallback : it->second;
}

inline int number(const Scenario& s, const char* key, int fallback) {
    auto it = s.find(key);
    return it == s.end() || it->second.empty() ? fallback : std::atoi(it->second.c_str());
}

// A scenario text with \xHH escapes turned into bytes.
inline std::string unescape(const std::string& t) {
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 3 < t.size() && t[i + 1] == 'x') {
            out.push_back(static_cast<char>(std::strtol(t.substr(i + 2, 2).c_str(), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(t[i]);
        }
    }
    return out;
}

// Card numbers are starred wherever a digit run may hold one, and the track
// data after an '=' that closes such a run. A run of 13 to 19 digits is taken
// as a card number: its digits after the first eight become '*'. A longer run
// holds other fields beside the card (NICE puts the terminal number, the time
// and the track in one run): closed by the track's '=', the card ends the
// run, and its last 11 digits (every digit from a card's ninth on, for any
// card length) become '*'; otherwise the card may lie anywhere, and every
// digit after the run's first eight becomes '*'.
inline std::string starCards(std::string s) {
    constexpr std::size_t kShown = 8, kCardMax = 19, kCardTail = kCardMax - kShown;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] < '0' || s[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        const std::size_t len = j - i;
        const bool track = j < s.size() && s[j] == '=';
        if (len >= 13) {
            const std::size_t from = len > kCardMax && track ? j - kCardTail : i + kShown;
            for (std::size_t k = from; k < j; ++k) s[k] = '*';
            if (track) {
                ++j;
                while (j < s.size() && s[j] >= '0' && s[j] <= '9') s[j++] = '*';
            }
        }
        i = j;
    }
    return s;
}

// Signature data never reaches a capture as it came: bytes [from, to) of a
// request become "<sign N>", N their count. Nothing changes when from lies
// beyond the text.
inline std::string countSignature(std::string s, std::size_t from, std::size_t to) {
    if (from >= s.size() || to <= from) return s;
    if (to > s.size()) to = s.size();
    return s.replace(from, to - from, "<sign " + std::to_string(to - from) + ">");
}

// The bounds of FS-separated field n (0-based) of s: from its first byte to
// its closing FS (or the end); from is npos when s has fewer fields.
inline std::pair<std::size_t, std::size_t> fsFieldBounds(const std::string& s, int n) {
    std::size_t from = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t fs = s.find('\x1c', from);
        if (fs == std::string::npos) return {std::string::npos, std::string::npos};
        from = fs + 1;
    }
    const std::size_t to = s.find('\x1c', from);
    return {from, to == std::string::npos ? s.size() : to};
}

inline std::string escape(const std::string& bytes) {
    std::string out;
    char hex[8];
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7E || b == '\\') {
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

inline void capture(const Scenario& s, const std::string& line) {
    auto it = s.find("capture");
    if (it == s.end() || it->second.empty()) return;
    std::ofstream out(it->second, std::ios::app | std::ios::binary);
    out << line << '\n';
}

// Copies a reply into the caller's buffer of room bytes, NUL-terminated.
inline void putReply(char* out, std::size_t room, const std::string& reply) {
    if (!out || room == 0) return;
    const std::size_t n = reply.size() < room - 1 ? reply.size() : room - 1;
    std::memcpy(out, reply.data(), n);
    out[n] = '\0';
}

}  // namespace standin
