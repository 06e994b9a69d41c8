/*
 * Appends time-stamped lines to one file whose folder and name may carry the local date. The
 * setters store a base folder, a base name and two modes; OpenLogFile turns them into the real
 * path, makes the folders and takes a lock. Both write calls end in writeRaw, which first lets
 * checkLogDate move to a new day's file and then reopens a file that was closed only until the
 * next write. If no file is open and no reopen is due, a write does nothing and returns 0.
 */
#include "approval_link/VanLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace draskel {

namespace {

// Paths may come in the Windows form; folders are '/' here.
std::string normalise(const char* p) {
    std::string s = p ? p : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

struct tm localDate(std::time_t t) {
    struct tm tmv {};
    localtime_r(&t, &tmv);
    return tmv;
}

}  // namespace

VanLog::VanLog() : m_now([] { return std::time(nullptr); }) {}

VanLog::~VanLog() {
    if (m_fd >= 0) ::close(m_fd);
}

std::string VanLog::today() const {
    struct tm t = localDate(m_now());
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", (t.tm_year + 1900) % 10000, t.tm_mon + 1,
                  t.tm_mday);
    return buf;
}

int VanLog::SetLogFile(int on, const char* path) {
    // Zero leaves a file that is already open, and its settings, as they are.
    if (on == 0) return 1;
    std::string p = normalise(path);
    // The folder part keeps its slash: "C:\log\van.txt" becomes "C:/log/" and "van.txt". A path
    // without a slash leaves both parts empty, and OpenLogFile then fails for want of a name.
    auto cut = p.find_last_of('/');
    if (cut == std::string::npos) {
        m_baseDir.clear();
        m_baseName.clear();
    } else {
        m_baseDir = p.substr(0, cut + 1);
        m_baseName = p.substr(cut + 1);
    }
    m_dirMode = 0;
    m_nameMode = 0;
    m_configured = true;
    return OpenLogFile() == 0 ? 1 : -1;
}

int VanLog::SetLogFile2(const char* dir, int dirMode, const char* name, int nameMode) {
    std::string d = normalise(dir);
    std::string n = normalise(name);
    if (d.empty() || n.empty()) return -1;
    m_baseDir = d + "/";
    m_baseName = n;
    m_configured = true;
    if (dirMode < 0 || dirMode > 2 || nameMode < 0 || nameMode > 1) return -1;
    m_dirMode = dirMode;
    m_nameMode = nameMode;
    return OpenLogFile() == 0 ? 1 : -1;
}

int VanLog::CloseLogFile2() {
    return CloseLogFile() == 0 ? 1 : -1;
}

int VanLog::OpenLogFile() {
    m_reopenOnWrite = false;
    if (!m_configured) return -1;
    std::string date = today();
    // For "20250309", folder mode 2 turns "/log/" into "/log/2025/03/09/", and name mode 1 turns
    // "van" into "van.20250309".
    std::string yyyy = date.substr(0, 4), mm = date.substr(4, 2), dd = date.substr(6, 2);
    std::string fullDir = m_baseDir;
    if (m_dirMode == 1)
        fullDir += yyyy + "/" + mm + "/";
    else if (m_dirMode == 2)
        fullDir += yyyy + "/" + mm + "/" + dd + "/";
    std::string fullName = m_baseName;
    if (m_nameMode == 1) fullName += "." + date;
    // Folders come before the close below, so when they can't be made, a file still open at this
    // point stays in use.
    if (MakeLogDirectory(fullDir) != 0) return -1;

    // The old descriptor has to go first: flock belongs to each separate open, so our own lock
    // would refuse a second open of the same path.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_fullDir = fullDir;
    m_fullName = fullName;
    // Set before the open is tried, so checkLogDate doesn't retry a failed open on every write of
    // the same day.
    m_openDate = date;
    std::string path = fullDir + fullName;
    if (fullName.empty()) return -1;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd < 0) return -1;
    // Readers may look in while we write; a second writer may not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    return 0;
}

int VanLog::CloseUntilNextWrite() {
    if (m_fd < 0) return -1;
    ::close(m_fd);
    m_fd = -1;
    m_reopenOnWrite = m_configured;
    return 0;
}

int VanLog::CloseLogFile() {
    m_configured = false;
    m_reopenOnWrite = false;
    if (m_fd < 0) return -1;
    ::close(m_fd);
    m_fd = -1;
    return 0;
}

int VanLog::checkLogDate() {
    if (m_dirMode == 0 || m_nameMode == 0) return 0;
    if (today() == m_openDate) return 0;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_configured = true;
    return OpenLogFile();
}

int VanLog::writeRaw(const char* body, std::size_t count) {
    if (checkLogDate() != 0) return -1;
    if (m_fd < 0 && m_reopenOnWrite && OpenLogFile() != 0) return -1;
    if (m_fd < 0) return 0;
    struct tm t = localDate(m_now());
    char prefix[80];
    int n = std::snprintf(prefix, sizeof prefix, "[%04d-%02d-%02d %02d:%02d:%02d] ",
                          (t.tm_year + 1900) % 10000, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                          t.tm_sec);
    std::string line;
    line.reserve(static_cast<std::size_t>(n) + count + 1);
    line.append(prefix, static_cast<std::size_t>(n));
    // Appended by count, so NUL bytes inside a raw message reach the file.
    line.append(body, count);
    line.push_back('\n');
    // One write per line keeps lines whole; a failed write is not the caller's concern.
    std::size_t done = 0;
    // write may take only part of the line, so the loop goes on from done. An interrupted call is
    // repeated; another error drops the rest of the line.
    while (done < line.size()) {
        ssize_t w = ::write(m_fd, line.data() + done, line.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    return 0;
}

int VanLog::WriteLogLine(const char* format, ...) {
    char text[kMaxText + 1];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(text, sizeof text, format ? format : "", ap);
    va_end(ap);
    if (n < 0) n = 0;
    // vsnprintf returns the length the full text would need. A 5000-character text returns 5000
    // while the buffer holds 4096, so the count is cut to what is really there.
    std::size_t len =
        static_cast<std::size_t>(n) > kMaxText ? kMaxText : static_cast<std::size_t>(n);
    return writeRaw(text, len);
}

int VanLog::WriteLogBytes(const char* bytes, std::size_t count) {
    // Not limited to kMaxText, unlike WriteLogLine. A null pointer logs a line with the time
    // prefix alone, whatever count says.
    return writeRaw(bytes ? bytes : "", bytes ? count : 0);
}

int MakeLogDirectory(const std::string& pathIn) {
    if (pathIn.empty()) return 0;
    std::string path = pathIn;
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    if (::mkdir(path.c_str(), 0750) == 0) return 0;
    // Starting at 1 keeps a leading slash from giving an empty part: "/a/b" tries "/a", then
    // "/a/b". Errors such as a folder that already exists are passed over, because the stat below
    // decides the result.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0750) != 0 && errno == ENOENT) return -1;
        }
    }
    struct stat st {};
    return (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
}

}  // namespace draskel
