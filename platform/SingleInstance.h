#pragma once
// One running copy per machine: an exclusive flock on a lock file. The lock
// lives as long as the object (and so as long as the process that holds it);
// the kernel drops it when the process dies, so a crash never leaves a stale
// lock behind.
#include <QString>

namespace qplatform {

class SingleInstance {
public:
    // name is the system's mutex name; the lock file is
    // <runtime folder>/<name>.lock unless lockPath is given.
    explicit SingleInstance(const QString& name, const QString& lockPath = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this object now holds the lock (or already held it). False
    // when another holder has it or the file cannot be opened.
    bool tryAcquire();
    bool held() const { return m_fd >= 0; }
    QString lockPath() const { return m_path; }

    // $QUORIN_LOCK_DIR, else the machine's /run/lock, else /tmp: one
    // folder for all users.
    static QString defaultLockDir();

private:
    QString m_path;
    int m_fd = -1;
};

}  // namespace qplatform
