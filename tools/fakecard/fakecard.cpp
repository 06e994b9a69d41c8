// fakecard: a chip card of our own for the vpcd virtual reader. It connects
// to the reader's port on loopback and answers the reader's messages: each
// message in either direction is a 2-byte big-endian length and a payload;
// a 1-byte payload is a control (0 power off, 1 power on, 2 reset, 4 get
// ATR), a longer one a command APDU, answered with the response APDU taken
// from a script. Every command received is appended to a record file.
//
//   fakecard --port N [--host 127.0.0.1] --atr HEX [--script FILE] [--record FILE]
//
// Script lines: "COMMAND-PREFIX-HEX => RESPONSE-HEX" ('*' matches any
// command). The first matching line answers; a line ending in " once" is
// used a single time. Without a match the card answers 6D00.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Rule {
    Bytes prefix;
    bool any = false;
    Bytes answer;
    bool once = false;
    bool used = false;
};

bool fromHex(std::string text, Bytes& out) {
    std::string digits;
    for (char c : text)
        if (c != ' ') digits += c;
    if (digits.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = digits.substr(i, 2);
        const long v = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return false;
        out.push_back(static_cast<unsigned char>(v));
    }
    return true;
}

std::string toHex(const Bytes& b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (unsigned char c : b) {
        s += kHex[c >> 4];
        s += kHex[c & 15];
    }
    return s;
}

bool loadScript(const std::string& path, std::vector<Rule>& rules) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t arrow = line.find("=>");
        if (arrow == std::string::npos) return false;
        Rule r;
        std::string left = line.substr(0, arrow);
        std::string right = line.substr(arrow + 2);
        const std::size_t oncePos = right.find(" once");
        if (oncePos != std::string::npos) {
            r.once = true;
            right.erase(oncePos);
        }
        while (!left.empty() && left.back() == ' ') left.pop_back();
        while (!left.empty() && left.front() == ' ') left.erase(0, 1);
        if (left == "*")
            r.any = true;
        else if (!fromHex(left, r.prefix))
            return false;
        if (!fromHex(right, r.answer)) return false;
        rules.push_back(r);
    }
    return true;
}

bool readAll(int fd, unsigned char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::recv(fd, p, n, 0);
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool sendMessage(int fd, const Bytes& payload) {
    Bytes msg = {static_cast<unsigned char>(payload.size() >> 8),
                 static_cast<unsigned char>(payload.size())};
    msg.insert(msg.end(), payload.begin(), payload.end());
    return ::send(fd, msg.data(), msg.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(msg.size());
}

int connectTo(const std::string& host, int port, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return fd;
        }
        ::close(fd);
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 0;
    Bytes atr;
    std::string script;
    std::string record;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const std::string v = argv[i + 1];
        if (a == "--port")
            port = std::atoi(v.c_str());
        else if (a == "--host")
            host = v;
        else if (a == "--atr") {
            if (!fromHex(v, atr)) return 2;
        } else if (a == "--script")
            script = v;
        else if (a == "--record")
            record = v;
        else
            return 2;
    }
    if (port <= 0 || atr.empty()) {
        std::cerr
            << "usage: fakecard --port N [--host H] --atr HEX [--script FILE] [--record FILE]\n";
        return 2;
    }
    std::vector<Rule> rules;
    if (!script.empty() && !loadScript(script, rules)) {
        std::cerr << "fakecard: bad script " << script << "\n";
        return 2;
    }
    const int fd = connectTo(host, port, 10);
    if (fd < 0) {
        std::cerr << "fakecard: cannot reach " << host << ":" << port << "\n";
        return 1;
    }
    for (;;) {
        unsigned char head[2];
        if (!readAll(fd, head, 2)) break;
        Bytes payload(static_cast<std::size_t>(head[0] << 8 | head[1]));
        if (!payload.empty() && !readAll(fd, payload.data(), payload.size())) break;
        if (payload.size() == 1) {
            if (payload[0] == 4 && !sendMessage(fd, atr)) break;
            continue;  // power off, power on and reset need no answer
        }
        if (!record.empty()) {
            std::ofstream out(record, std::ios::app);
            out << toHex(payload) << "\n";
        }
        Bytes answer = {0x6D, 0x00};
        for (Rule& r : rules) {
            if (r.used) continue;
            if (r.any || (payload.size() >= r.prefix.size() &&
                          std::equal(r.prefix.begin(), r.prefix.end(), payload.begin()))) {
                answer = r.answer;
                if (r.once) r.used = true;
                break;
            }
        }
        if (!sendMessage(fd, answer)) break;
    }
    ::close(fd);
    return 0;
}
