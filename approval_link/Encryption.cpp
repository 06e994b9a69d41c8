#include "approval_link/Encryption.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace draskel {

namespace {

class DlEncryptor : public Encryptor {
public:
    int GetIndexKey() override
    {
        if (!load())
            return -1;
        return m_getIndexKey();
    }
    int TvEnc(const char* in, int length, char* out, int key) override
    {
        if (!load())
            return -1;
        return m_tvEnc(in, length, out, key);
    }

private:
    using GetIndexKeyFn = int (*)();
    using TvEncFn = int (*)(const char*, int, char*, int);

    // The path is read at each use until a library loads, so a setting made
    // after start-up takes effect; a loaded library stays for the process.
    bool load()
    {
        if (m_getIndexKey && m_tvEnc)
            return true;
        const char* path = std::getenv(kEncryptionPathVariable);
        if (!path || !*path)
            return false;
        void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return false;
        auto g = reinterpret_cast<GetIndexKeyFn>(dlsym(h, "GetIndexKey"));
        auto t = reinterpret_cast<TvEncFn>(dlsym(h, "TvEnc"));
        if (!g || !t) {
            dlclose(h);
            return false;
        }
        m_getIndexKey = g;
        m_tvEnc = t;
        return true;
    }

    GetIndexKeyFn m_getIndexKey = nullptr;
    TvEncFn m_tvEnc = nullptr;
};

}  // namespace

Encryptor& SharedLibraryEncryptor()
{
    static DlEncryptor instance;
    return instance;
}

}  // namespace draskel
