#pragma once
// A terminal for the VAN route tests: the stand-ins' scenario files in the
// program folder, their capture files read back as lines, and the bytes of a
// capture line turned back from its \xHH form.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../PaymentTestSupport.h"

namespace routetest {

class RouteTerminal : public paytest::Terminal {
protected:
    void SetUp() override {
        Terminal::SetUp();
        QDir::setCurrent(AppPath);
    }
    void TearDown() override {
        for (const std::string& name : m_envs) unsetenv(name.c_str());
        Terminal::TearDown();
    }
    // Writes a stand-in's scenario (plus its capture file) and points the
    // stand-in's variable at it.
    void scenario(const std::string& env, const std::string& text) {
        const std::string path = (AppPath + QString::fromStdString(env) + ".txt").toStdString();
        std::ofstream(path) << text << "\ncapture=" << capturePath(env) << "\n";
        setenv(env.c_str(), path.c_str(), 1);
        m_envs.push_back(env);
    }
    void clearCaptured(const std::string& env) {
        QFile::remove(QString::fromStdString(capturePath(env)));
    }
    std::string capturePath(const std::string& env) const {
        return (AppPath + QString::fromStdString(env) + ".cap").toStdString();
    }
    QStringList captured(const std::string& env) const {
        QFile f(QString::fromStdString(capturePath(env)));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    std::vector<std::string> m_envs;
};

// The bytes of a capture line after its first `tokens` blank-separated
// words, \xHH undone.
inline std::string capturedBytes(const QString& line, int tokens) {
    qsizetype at = 0;
    for (int i = 0; i < tokens && at >= 0; ++i) at = line.indexOf(' ', at) + 1;
    const std::string t = line.mid(at).toStdString();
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

// A hex dump for byte mismatches.
inline std::string hex(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out.push_back(c);
        } else {
            out += "<";
            out.push_back(d[b >> 4]);
            out.push_back(d[b & 15]);
            out += ">";
        }
    }
    return out;
}

}  // namespace routetest
