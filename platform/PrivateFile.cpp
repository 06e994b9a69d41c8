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

// Takes every permission of the group and of other users from a file or
// folder; a link is left alone (its target may be anyone's).
bool ownerOnly(const QByteArray& p) {
    const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (ok && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ok = ::fchmod(fd, st.st_mode & 07777 & ~(S_IRWXG | S_IRWXO)) == 0;
    ::close(fd);
    return ok;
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
    // An older program left the folder open to its group and the exports in
    // it readable by all.
    bool ok = ownerOnly(p);
    for (const QString& name : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System))
        ok = ownerOnly(QFile::encodeName(path + QLatin1Char('/') + name)) && ok;
    return ok;
}

}  // namespace qplatform
