#include "payments/routes/OutsideLibrary.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QStringList>

#include "core/session/Globals.h"

namespace payments::routes {

OutsideLibrary::~OutsideLibrary() {
    unload();
}

bool OutsideLibrary::load() {
    if (m_handle) return true;
    const QString file = QStringLiteral("lib") + m_module + QStringLiteral(".so");
    const QStringList places = {AppPath, QCoreApplication::applicationDirPath() + QLatin1Char('/')};
    for (const QString& dir : places) {
        if (dir.size() <= 1) continue;
        m_handle = dlopen((dir + file).toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle) return true;
    }
    return false;
}

void* OutsideLibrary::symbol(const char* name) {
    return load() ? dlsym(m_handle, name) : nullptr;
}

void OutsideLibrary::unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
}

}  // namespace payments::routes
