#pragma once
// An outside VAN client library loaded by name from the program folder (or
// the folder the terminal settings name, see core/OutsideModules.h), as the
// system loads the vendor's libraries.
// The file name is the vendor's module name as a Linux shared object:
// "KSNet_ADSL" -> libKSNet_ADSL.so.
#include <QString>

namespace payments::routes {

class OutsideLibrary {
public:
    explicit OutsideLibrary(QString module) : m_module(std::move(module)) {}
    ~OutsideLibrary();
    OutsideLibrary(const OutsideLibrary&) = delete;
    OutsideLibrary& operator=(const OutsideLibrary&) = delete;

    // Loads the file when it is not loaded yet; false when it is missing.
    bool load();
    // The address of an export, nullptr when the file or the name is missing.
    void* symbol(const char* name);
    template <typename Fn>
    Fn function(const char* name) {
        return reinterpret_cast<Fn>(symbol(name));
    }
    // Drops the loaded file (a library loaded per transaction is freed after
    // it).
    void unload();
    const QString& module() const { return m_module; }

private:
    QString m_module;
    void* m_handle = nullptr;
};

// The pad controls (KSNET, NICE, KOVAN, NCVAN, KIS, KICC, SVK) are driven by
// the program's own stand-ins (platform/), and only where the control's
// stand-in library ("lib" + control + ".so") lies in the module folders;
// a vendor's file the program has no binding for counts as missing. False
// after showing missingText when it is not there.
bool PadControlThere(const QString& control, const QString& missingText);

}  // namespace payments::routes
