#include "core/DesktopOpen.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

// Browsers with a window of their own, under the names xdg-open tries when
// the desktop names none (a text browser shows the cashier nothing).
constexpr const char* kUsualBrowsers[] = {
    "x-www-browser", "firefox",   "firefox-esr", "iceweasel",        "seamonkey",     "mozilla",
    "epiphany",      "konqueror", "chromium",    "chromium-browser", "google-chrome", "opera"};

enum class Default { Named, None, Unknown };

// What the desktop's own table names for mimeType.
Default desktopDefault(const QString& mimeType) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) return Default::Unknown;
    QProcess query;
    query.setStandardInputFile(QProcess::nullDevice());
    query.setStandardErrorFile(QProcess::nullDevice());
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return Default::Unknown;
    }
    if (query.exitStatus() != QProcess::NormalExit) return Default::Unknown;
    const bool named = query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
    return named ? Default::Named : Default::None;
}

// The first entry of a BROWSER-style list whose program is there.
QStringList browserFromEnvironment() {
    for (const char* name : {"DEFAULT_BROWSER", "BROWSER"}) {
        const QString list = qEnvironmentVariable(name);
        for (const QString& entry : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            QStringList command = QProcess::splitCommand(entry);
            if (command.isEmpty()) continue;
            const QString program = QStandardPaths::findExecutable(command[0]);
            if (program.isEmpty()) continue;
            command[0] = program;
            return command;
        }
    }
    return {};
}

// Starts command with argument where it has "%s", else after it; on its
// own and without any of its output.
bool startOnItsOwn(const QStringList& command, const QString& argument) {
    QStringList arguments = command.mid(1);
    bool placed = false;
    for (QString& a : arguments) {
        if (!a.contains(QLatin1String("%s"))) continue;
        a.replace(QLatin1String("%s"), argument);
        placed = true;
    }
    if (!placed) arguments << argument;
    QProcess process;
    process.setProgram(command[0]);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

// The browser OpenInBrowser starts; empty when there is none.
QStringList webBrowserCommand() {
    QStringList command = browserFromEnvironment();
    if (!command.isEmpty()) return command;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty() &&
        desktopDefault(QStringLiteral("x-scheme-handler/http")) == Default::Named)
        return {opener};
    for (const char* name : kUsualBrowsers) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) return {program};
    }
    return {};
}

}  // namespace

bool OpenInBrowser(const QUrl& url) {
    const QStringList command = webBrowserCommand();
    return !command.isEmpty() && startOnItsOwn(command, QString::fromLatin1(url.toEncoded()));
}

bool OpenWithDesktop(const QString& path, const QString& mimeType) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without the table the opening itself has the last word.
    if (opener.isEmpty() || desktopDefault(mimeType) == Default::None) return false;
    return startOnItsOwn({opener}, path);
}
