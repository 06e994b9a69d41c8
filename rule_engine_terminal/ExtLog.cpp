/*
 * Appends time-stamped lines to a daily log and turns card bytes into masked hex for it. Callers
 * mask first and pass the finished text to logLine, which writes it as given. The file is opened
 * and closed for each line, so no state is kept between calls.
 */
#include "rule_engine_terminal/ExtLog.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "rule_engine_terminal/LocalTime.h"

namespace vtterm {

std::string logFolder() {
    // An empty variable counts as unset.
    if (const char* dir = std::getenv("VANTRI_EXT_LOG_DIR"); dir != nullptr && dir[0] != '\0') {
        std::string folder = dir;
        if (folder.back() != '/') folder += '/';
        return folder;
    }
    Dl_info info{};
    // Asks the loader which file holds this function: /opt/x/lib.so gives /opt/x/RZLog/.
    if (dladdr(reinterpret_cast<void*>(&logFolder), &info) != 0 && info.dli_fname != nullptr) {
        std::string lib = info.dli_fname;
        const std::size_t slash = lib.rfind('/');
        if (slash != std::string::npos) return lib.substr(0, slash + 1) + "RZLog/";
    }
    return "RZLog/";
}

void logLine(const std::string& text) {
    const std::time_t now = std::time(nullptr);
    char stamp[15];
    localTimeText(now, stamp);
    const std::string folder = logFolder();
    // The result is ignored because the folder usually exists; a real failure shows when the file
    // is opened.
    mkdir(folder.c_str(), 0750);
    const std::string path = folder + "rzlog_" + std::string(stamp, 8) + ".log";
    // Owner only, like every log that may carry card data.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::FILE* f = ::fdopen(fd, "a");
    if (f == nullptr) {
        ::close(fd);
        return;
    }
    std::string line = std::string(stamp, 14) + ":" + text;
    // Cut before the newline is added, so a long line still ends properly.
    if (line.size() > kLogLineMax) line.resize(kLogLineMax);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

std::string maskedHex(const unsigned char* bytes, std::size_t length, std::size_t clearFrom,
                      std::size_t clearTo) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        if (i >= clearFrom && i < clearTo) {
            out += kHex[bytes[i] >> 4];
            out += kHex[bytes[i] & 0x0F];
        } else {
            out += "**";
        }
    }
    return out;
}

std::string maskedCommand(const unsigned char* bytes, std::size_t length) {
    return maskedHex(bytes, length, 0, 5);
}

std::string maskedResponse(const unsigned char* bytes, std::size_t length) {
    // For example 6F 90 00 becomes "**9000"; a single byte is shown whole.
    return maskedHex(bytes, length, length >= 2 ? length - 2 : 0, length);
}

}  // namespace vtterm
