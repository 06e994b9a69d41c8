/*
 * Resolves the spreadsheet library's functions by name into one table kept in a function-local
 * static. The first call's outcome, good or bad, answers every later call, so a failed load is not
 * tried again before the program restarts. Callers get a pointer into that static and must not
 * free it.
 */
#include "core/XlsxWriterLib.h"

#include <dlfcn.h>

namespace {

struct Loaded {
    XlsxWriterLib lib{};
    bool ok = false;
    QString error;
};

template <typename Fn>
bool bind(void* handle, const char* name, Fn* fn, QString* error) {
    *fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!*fn && error->isEmpty())
        *error = QStringLiteral(QUORIN_XLSXWRITER_LIBRARY ": ") + QString::fromLatin1(name) +
                 QStringLiteral(" is missing");
    return *fn != nullptr;
}

Loaded load() {
    Loaded l;
    // The library the program was built against, by its file name only: the
    // system's library folders, never the working or program folder.
    void* handle = dlopen(QUORIN_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message once read, so it is called a single time and the result kept.
        const char* why = dlerror();
        l.error = why ? QString::fromLocal8Bit(why)
                      : QStringLiteral("cannot load " QUORIN_XLSXWRITER_LIBRARY);
        return l;
    }
    XlsxWriterLib& f = l.lib;
    // The chain stops at the first missing name, leaving later fields null; LoadXlsxWriter
    // therefore hands out the table only when ok is set.
    l.ok = bind(handle, "workbook_new_opt", &f.workbook_new_opt, &l.error) &&
           bind(handle, "workbook_add_worksheet", &f.workbook_add_worksheet, &l.error) &&
           bind(handle, "worksheet_write_string", &f.worksheet_write_string, &l.error) &&
           bind(handle, "worksheet_write_number", &f.worksheet_write_number, &l.error) &&
           bind(handle, "workbook_close", &f.workbook_close, &l.error) &&
           bind(handle, "lxw_strerror", &f.lxw_strerror, &l.error);
    return l;
}

}  // namespace

const XlsxWriterLib* LoadXlsxWriter(QString* error) {
    static const Loaded loaded = load();
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.lib;
}
