/*
 * Opens a module's shared object on first use, looks up its exports and closes it on unload or
 * destruction, so function pointers taken from it are valid only until then.
 */
#include "payments/routes/OutsideLibrary.h"

#include <dlfcn.h>

#include "core/MsgBox.h"
#include "core/OutsideModules.h"

namespace payments::routes {

OutsideLibrary::~OutsideLibrary() {
    unload();
}

bool OutsideLibrary::load() {
    if (m_handle) return true;
    m_handle = OpenOutsideLibrary(QStringLiteral("lib") + m_module + QStringLiteral(".so"));
    return m_handle != nullptr;
}

void* OutsideLibrary::symbol(const char* name) {
    return load() ? dlsym(m_handle, name) : nullptr;
}

void OutsideLibrary::unload() {
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
}

bool PadControlThere(const QString& control, const QString& missingText) {
    void* handle = OpenOutsideLibrary(QStringLiteral("lib") + control + QStringLiteral(".so"));
    const bool standIn = handle && dlsym(handle, kStandInMarker);
    // The handle served only to look for the marker, so it is closed again whatever the answer.
    if (handle) dlclose(handle);
    if (!standIn) ShowMsgBox(missingText, kMsgNotice);
    return standIn;
}

}  // namespace payments::routes
