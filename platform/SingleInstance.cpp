#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>

namespace qplatform {

SingleInstance::SingleInstance(const QString& name, const QString& lockPath)
    : m_path(lockPath.isEmpty() ? defaultLockDir() + QLatin1Char('/') + name + ".lock" : lockPath) {
}

SingleInstance::~SingleInstance() {
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

bool SingleInstance::tryAcquire() {
    if (m_fd >= 0) return true;
    const QByteArray path = QFile::encodeName(m_path);
    // One copy per machine: the file is shared by every user. flock needs no
    // write access, so it is opened for reading (a file another user made
    // stays usable) and made readable by all when it is new; opening an
    // existing file without O_CREAT also passes the protection of files in
    // sticky folders.
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::fchmod(fd, 0644);  // whatever the umask
        else if (errno == EEXIST)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

QString SingleInstance::defaultLockDir() {
    const QString dir = qEnvironmentVariable("QUORIN_LOCK_DIR");
    if (!dir.isEmpty() && QDir(dir).exists()) return dir;
    // The machine's lock folder, the same for every user (never the user's
    // runtime folder).
    if (::access("/run/lock", W_OK | X_OK) == 0) return QStringLiteral("/run/lock");
    return QStringLiteral("/tmp");
}

}  // namespace qplatform
