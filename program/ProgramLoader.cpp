// The Quorin executable. The program itself (Qt and the store's code) lives
// in libquorin_program.so beside this file: loading and linking it and reading
// the system's font configuration are the two longest steps before the login,
// and neither needs the other, so the configuration is read on a second
// thread while the library is loaded.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ThreadPlacement.h"

namespace {

// Never destroyed: a program that ends while it still reads must not take
// the process down with it.
std::thread* fontConfiguration = nullptr;
std::once_flag fontConfigurationJoined;

void awaitFontConfiguration() {
    std::call_once(fontConfigurationJoined, [] {
        if (fontConfiguration && fontConfiguration->joinable()) fontConfiguration->join();
    });
}

// The folder of this executable, with its trailing slash.
std::string programFolder(const char* argv0) {
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string(argv0);
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    fontConfiguration = new std::thread([] { FcInit(); });
    qplatform::RunBesideCaller(*fontConfiguration);
    const std::string library = programFolder(argv[0]) + "libquorin_program.so";
    void* program = ::dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    using Entry = int (*)(int, char**, void (*)());
    const auto entry = program ? reinterpret_cast<Entry>(::dlsym(program, "QuorinMain")) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "Quorin: %s\n", ::dlerror());
        awaitFontConfiguration();
        return 1;
    }
    const int rc = entry(argc, argv, &awaitFontConfiguration);
    awaitFontConfiguration();
    return rc;
}
