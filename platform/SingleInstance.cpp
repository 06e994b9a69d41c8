#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>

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
    // 0644 and no truncation: the file is only a lock, its content is unused.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

QString SingleInstance::defaultLockDir() {
    for (const char* var : {"QUORIN_LOCK_DIR", "XDG_RUNTIME_DIR"}) {
        const QString dir = qEnvironmentVariable(var);
        if (!dir.isEmpty() && QDir(dir).exists()) return dir;
    }
    return QStringLiteral("/tmp");
}

}  // namespace qplatform
