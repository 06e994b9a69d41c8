/*
 * Forwards key index and field encryption calls to functions found in a shared library at run
 * time. Each call first passes through load, which compares the configured path with the loaded
 * one and looks up both functions again when needed. One shared instance keeps the pointers
 * between calls.
 */
#include "approval_link/Encryption.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace draskel {

namespace {

class DlEncryptor : public Encryptor {
public:
    int GetIndexKey() override {
        if (!load()) return -1;
        return m_getIndexKey();
    }
    int TvEnc(const char* in, int length, char* out, int key) override {
        if (!load()) return -1;
        return m_tvEnc(in, length, out, key);
    }

private:
    using GetIndexKeyFn = int (*)();
    using TvEncFn = int (*)(const char*, int, char*, int);

    // The setting is read at each use: no path means no key, and a changed
    // path loads that library instead.
    bool load() {
        const char* path = std::getenv(kEncryptionPathVariable);
        if (!path || !*path) return false;
        if (m_getIndexKey && m_tvEnc && m_path == path) return true;
        // Clearing first means a failed load leaves no pointers from the previous library, so the
        // next call tries again.
        m_getIndexKey = nullptr;
        m_tvEnc = nullptr;
        void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!h) return false;
        // Both functions must be found before either is stored.
        auto g = reinterpret_cast<GetIndexKeyFn>(dlsym(h, "GetIndexKey"));
        auto t = reinterpret_cast<TvEncFn>(dlsym(h, "TvEnc"));
        if (!g || !t) {
            dlclose(h);
            return false;
        }
        m_getIndexKey = g;
        m_tvEnc = t;
        m_path = path;
        return true;
    }

    GetIndexKeyFn m_getIndexKey = nullptr;
    TvEncFn m_tvEnc = nullptr;
    std::string m_path;
};

}  // namespace

Encryptor& SharedLibraryEncryptor() {
    static DlEncryptor instance;
    return instance;
}

}  // namespace draskel
