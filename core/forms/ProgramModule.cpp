/*
 * Turns a short module name into a library path beside the executable, loads it at most once and
 * looks up symbols in it.
 */
#include "core/forms/ProgramModule.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// The module's full file name, in the folder of the running program.
QString modulePath(const char* name) {
    const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    return folder + QStringLiteral("/lib") + QLatin1String(name) + QStringLiteral(".so");
}

}  // namespace

void* ProgramModuleSymbol(const char* name, const char* symbol) {
    static QHash<QByteArray, void*> loaded;
    const QByteArray key(name);
    auto it = loaded.find(key);
    if (it == loaded.end()) {
        const QString path = modulePath(name);
        void* lib = QFile::exists(path)
                        ? dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)
                        : nullptr;
        // A null handle is stored too, so a module that was absent or failed to load is not tried
        // again in this run.
        it = loaded.insert(key, lib);
    }
    return *it ? dlsym(*it, symbol) : nullptr;
}
