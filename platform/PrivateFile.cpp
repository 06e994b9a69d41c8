#include "platform/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace qplatform {

namespace {

constexpr mode_t kOwnerOnly = 0600;
constexpr mode_t kOwnerOnlyFolder = 0700;
constexpr mode_t kOtherBits = S_IRWXO;

bool dropOtherBits(const QByteArray& p) {
    struct stat st {};
    if (::stat(p.constData(), &st) != 0) return false;
    if ((st.st_mode & kOtherBits) == 0) return true;
    return ::chmod(p.constData(), st.st_mode & 07777 & ~kOtherBits) == 0;
}

}  // namespace

bool MakePrivateFile(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno != EEXIST) return false;
    return dropOtherBits(p);
}

bool KeepPrivateIfPresent(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    if (::access(p.constData(), F_OK) != 0) return true;
    return dropOtherBits(p);
}

bool MakePrivateFolder(const QString& path) {
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent)) return false;
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), kOwnerOnlyFolder) == 0) return true;
    if (errno != EEXIST || !QFileInfo(path).isDir()) return false;
    return dropOtherBits(p);
}

}  // namespace qplatform
