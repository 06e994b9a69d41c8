#pragma once
// The outside stand-ins as every test meets them: found through the terminal
// setting that names their build folder (never beside a program), each
// answering from a scenario file its variable names and appending what it
// was sent to a capture file, read back here as lines; \xHH of a captured
// line undone for byte comparisons.
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings/TerminalSettings.h"

namespace standintest {

inline QString standInFolder() {
    return QStringLiteral(QUORIN_STANDIN_DIR);
}

// Scenario and capture files of the stand-ins in one folder (the program
// folder in the tests), the variables pointing at them unset at the end.
class StandIns {
public:
    StandIns() = default;
    ~StandIns() { reset(); }
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    // Keeps scenarios and captures in folder (the program folder) and points
    // its terminal settings at the stand-ins' build folder.
    void use(const QString& folder) {
        keepIn(folder);
        WriteTerminalSetting(QStringLiteral("ModulePath"), standInFolder());
    }
    // Keeps scenarios and captures in folder; the stand-ins are found only
    // if someone put them where the program looks.
    void keepIn(const QString& folder) { m_folder = folder.endsWith('/') ? folder : folder + '/'; }
    // Writes a stand-in's scenario (plus its capture file) and points the
    // stand-in's variable at it.
    void scenario(const std::string& env, const std::string& text) {
        const std::string path = (m_folder + QString::fromStdString(env) + ".txt").toStdString();
        std::ofstream(path) << text << "\ncapture=" << capturePath(env) << "\n";
        setenv(env.c_str(), path.c_str(), 1);
        m_envs.push_back(env);
    }
    void clearCaptured(const std::string& env) const {
        QFile::remove(QString::fromStdString(capturePath(env)));
    }
    std::string capturePath(const std::string& env) const {
        return (m_folder + QString::fromStdString(env) + ".cap").toStdString();
    }
    QStringList captured(const std::string& env) const {
        QFile f(QString::fromStdString(capturePath(env)));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void reset() {
        for (const std::string& name : m_envs) unsetenv(name.c_str());
        m_envs.clear();
    }

private:
    QString m_folder;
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

}  // namespace standintest
