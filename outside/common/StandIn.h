#pragma once
// What the stand-ins of the outside VAN client libraries share: the scenario
// file ("key=value" lines, read on every call from the file an environment
// variable names) and the capture file (one line per request, bytes below
// 0x20 and above 0x7E written as \xHH, card numbers starred in place so the
// byte positions stay comparable).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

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

// Digits of a card number after its first eight, and the track data after
// its '=', become '*'; a card number is a run of 13 to 19 digits.
inline std::string starCards(std::string s) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] < '0' || s[i] > '9') {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j - i >= 13 && j - i <= 19) {
            for (std::size_t k = i + 8; k < j; ++k) s[k] = '*';
            if (j < s.size() && s[j] == '=') {
                ++j;
                while (j < s.size() && s[j] >= '0' && s[j] <= '9') s[j++] = '*';
            }
        }
        i = j;
    }
    return s;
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
