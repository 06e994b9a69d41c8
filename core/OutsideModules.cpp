#include "core/OutsideModules.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/session/Globals.h"
#include "core/settings/TerminalSettings.h"

namespace {

// Whether a stand-in was seen; resetGlobals() forgets it.
bool& standInSeen() {
    static bool seen = false;
    static const bool registered = (registerGlobalsReset([] { seen = false; }), true);
    (void)registered;
    return seen;
}

// A library bigger than this is not a stand-in; the probe does not read it.
constexpr qint64 kProbeLimit = 64 * 1024 * 1024;

bool carriesMarker(const QString& path) {
    QFile f(path);
    if (f.size() > kProbeLimit || !f.open(QIODevice::ReadOnly)) return false;
    // The exported name sits NUL-terminated in the dynamic string table.
    return f.readAll().contains(QByteArray(kStandInMarker) + '\0');
}

}  // namespace

QStringList OutsideLibraryFolders() {
    QStringList out;
    if (!AppPath.isEmpty()) out << AppPath;
    const QString named = ReadTerminalString(QStringLiteral("ModulePath")).trimmed();
    if (!named.isEmpty()) {
        QString dir = QDir::cleanPath(QDir(AppPath).absoluteFilePath(named));
        if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
        if (!out.contains(dir)) out << dir;
    }
    return out;
}

QString FindOutsideLibrary(const QString& fileName) {
    if (fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        fileName == QLatin1String("..") || fileName == QLatin1String("."))
        return {};
    for (const QString& dir : OutsideLibraryFolders()) {
        const QFileInfo file(dir + fileName);
        if (file.isFile()) return file.absoluteFilePath();
    }
    return {};
}

void* OpenOutsideLibrary(const QString& fileName) {
    const QString path = FindOutsideLibrary(fileName);
    if (path.isEmpty()) return nullptr;
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle && dlsym(handle, kStandInMarker)) standInSeen() = true;
    return handle;
}

bool StandInLoaded() {
    return standInSeen();
}

void ProbeStandIns() {
    // The encryption library of the approval link is named by its own
    // installation setting; its stand-in carries the marker too.
    const QString encryption = qEnvironmentVariable("DRASKEL_TV3DES_PATH");
    if (!encryption.isEmpty() && carriesMarker(encryption)) {
        standInSeen() = true;
        return;
    }
    for (const QString& dir : OutsideLibraryFolders()) {
        const QStringList files =
            QDir(dir).entryList({QStringLiteral("lib*.so")}, QDir::Files | QDir::Readable);
        for (const QString& name : files) {
            if (carriesMarker(dir + name)) {
                standInSeen() = true;
                return;
            }
        }
    }
}

QString TestModeText() {
    return QStringLiteral("시험용");
}
