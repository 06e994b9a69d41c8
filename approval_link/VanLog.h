#pragma once
// The one log file of the library, shared by every link. Lines are
// "[%Y-%m-%d %H:%M:%S] " + text + LF in local time, flushed line by line;
// the bytes are written unchanged (CP949 texts, raw message dumps).
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>

namespace draskel {

class VanLog {
public:
    VanLog();
    ~VanLog();
    VanLog(const VanLog&) = delete;
    VanLog& operator=(const VanLog&) = delete;

    // The exports' behaviour: 1 / -1.
    int SetLogFile(int on, const char* path);
    int SetLogFile2(const char* dir, int dirMode, const char* name, int nameMode);
    int CloseLogFile2();

    // 0 written (or nothing to write to), -1 the dated reopen failed.
    int WriteLogLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int WriteLogBytes(const char* bytes, std::size_t count);

    int OpenLogFile();
    int CloseLogFile();
    // Closes the file after a flow that must not hold it open; unlike
    // CloseLogFile the next write opens it again, so later calls still log.
    int CloseUntilNextWrite();

    bool isOpen() const { return m_fd >= 0; }
    std::string path() const { return m_fullDir + m_fullName; }

    // Tests replace the wall clock to cross midnight.
    void setClock(std::function<std::time_t()> now) { m_now = std::move(now); }

    static constexpr std::size_t kMaxText = 4096;

private:
    int checkLogDate();
    int writeRaw(const char* body, std::size_t count);
    std::string today() const;

    int m_fd = -1;
    bool m_configured = false;
    bool m_reopenOnWrite = false;
    std::string m_baseDir;
    std::string m_baseName;
    int m_dirMode = 0;
    int m_nameMode = 0;
    std::string m_fullDir;
    std::string m_fullName;
    std::string m_openDate;  // YYYYMMDD of the last open
    std::function<std::time_t()> m_now;
};

// Creates every missing folder of path; 0 done, -1 a parent could not be made.
int MakeLogDirectory(const std::string& path);

}  // namespace draskel
