/*
 * Appends lines to the log file, which is opened and closed again for each line, so no handle is
 * held between calls and a changed name or directory takes effect with the next line.
 */
#include "rule_engine/EngineLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "rule_engine/EngineState.h"
#include "rule_engine/Texts.h"

namespace vantri {

void SetLogName(const char* name) {
    if (name == nullptr || name[0] == '\0') return;
    EngineSettings& s = engine().settings;
    std::snprintf(s.logName, sizeof s.logName, "%s", name);
}

bool logOn() {
    return engine().settings.logName[0] != '\0';
}

void LogLine(const char* formatUtf8, ...) {
    if (!logOn()) return;
    char line[kLogLineMax + 1];
    va_list ap;
    va_start(ap, formatUtf8);
    int n = std::vsnprintf(line, sizeof line, kr(formatUtf8), ap);
    va_end(ap);
    if (n < 0) return;
    // vsnprintf returns the length the full text would have had, so the length of a cut line is
    // measured here.
    const std::size_t len = std::strlen(line);
    const Engine& e = engine();
    std::string path = std::string(e.load.ruleDir) + e.settings.logName + ".Log";
    // Owner only, like every log that may carry card data.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::FILE* f = ::fdopen(fd, "ab");
    if (f == nullptr) {
        ::close(fd);
        return;
    }
    std::fwrite(line, 1, len, f);
    std::fwrite("\r\n", 1, 2, f);
    // fclose also closes fd, which is why the explicit close is needed just when fdopen fails.
    std::fclose(f);
}

}  // namespace vantri
