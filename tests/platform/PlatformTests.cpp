// Single instance across processes, the replaceable PC clock, and files
// kept from other users.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/PrivateFile.h"
#include "platform/SingleInstance.h"
#include "platform/SystemClock.h"
#include "platform/ThreadPlacement.h"

namespace {

const QString kProbe = QStringLiteral(QUORIN_BIN_DIR "/single_instance_probe");

// Without a second argument the probe ends at once and its lock ends with it, so a call leaves
// nothing held. A probe that does not finish in 10 seconds gives -1, which matches neither 0 (got
// the lock) nor 3 (refused).
int runProbe(const QString& lockPath) {
    QProcess p;
    p.start(kProbe, {lockPath});
    if (!p.waitForFinished(10000)) return -1;
    return p.exitCode();
}

TEST(SingleInstance, SecondProcessIsRefusedAndFirstKeepsTheLock) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Quorin-xMutex.lock";
    QProcess first;
    first.start(kProbe, {path, "hold"});
    // The probe prints its line after it has the lock, so waiting for output here keeps the next
    // probes from racing it to the file.
    ASSERT_TRUE(first.waitForReadyRead(10000));
    EXPECT_EQ(first.readLine().trimmed(), "held");

    EXPECT_EQ(runProbe(path), 3);
    EXPECT_EQ(runProbe(path), 3);  // still held: the refusal did not disturb it
    EXPECT_EQ(first.state(), QProcess::Running);

    // End of input is what ends the holding probe's read loop; it then returns 0 in the normal
    // way.
    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(runProbe(path), 0);  // free again once the first copy ended
}

TEST(SingleInstance, LockDiesWithAKilledHolder) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/x.lock";
    QProcess first;
    first.start(kProbe, {path, "hold"});
    ASSERT_TRUE(first.waitForReadyRead(10000));
    // A killed process runs no destructor, so the lock has to go with the process itself, and a
    // lock file left behind must not count as held.
    first.kill();
    // Wait until the process is really gone; a probe started earlier could still find the lock
    // held.
    first.waitForFinished(10000);
    EXPECT_EQ(runProbe(path), 0);
}

TEST(SingleInstance, InProcessHolderAndUnopenableFile) {
    QTemporaryDir dir;
    qplatform::SingleInstance a("Quorin-xMutex", dir.path() + "/q.lock");
    ASSERT_TRUE(a.tryAcquire());
    // Asking again on the object that already holds the lock succeeds and does not count as a
    // second copy.
    EXPECT_TRUE(a.tryAcquire());
    EXPECT_EQ(runProbe(dir.path() + "/q.lock"), 3);
    // The parent folders do not exist, so the lock file cannot be created, and tryAcquire answers
    // false just as it does when another copy holds the lock.
    qplatform::SingleInstance bad("x", dir.path() + "/missing/folder/q.lock");
    EXPECT_FALSE(bad.tryAcquire());
}

TEST(SingleInstance, DefaultPathUsesTheMutexName) {
    // With the folder set through the environment the expected path is known on every machine:
    // folder, mutex name, then ".lock".
    qputenv("QUORIN_LOCK_DIR", QFile::encodeName(QDir::tempPath()));
    qplatform::SingleInstance s("Quorin-xMutex");
    EXPECT_EQ(s.lockPath(), QDir::tempPath() + "/Quorin-xMutex.lock");
    qunsetenv("QUORIN_LOCK_DIR");
}

// One copy per machine: the lock is where every user looks, not in a user's
// runtime folder, and a lock file another user made (readable, not
// writable) still locks.
TEST(SingleInstance, TheLockIsSharedByAllUsers) {
    QTemporaryDir runtime;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder is a real, usable one, so a default that still preferred it would return
    // it and be caught below.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("QUORIN_LOCK_DIR");
    const QString dir = qplatform::SingleInstance::defaultLockDir();
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    EXPECT_NE(dir, runtime.path());
    EXPECT_TRUE(dir == "/run/lock" || dir == "/tmp") << dir.toStdString();

    QTemporaryDir lockDir;
    const QString path = lockDir.path() + "/Quorin-xMutex.lock";
    // Under umask 077 a plainly created file would end as 0600. The 0644 expected below therefore
    // has to be set by the lock itself, whatever the user's umask is.
    const mode_t oldMask = ::umask(077);
    {
        // The block ends this holder before the same path is locked again below; its file stays on
        // disk.
        qplatform::SingleInstance first("Quorin-xMutex", path);
        ASSERT_TRUE(first.tryAcquire());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0644u) << "others must be able to open it";
        EXPECT_EQ(runProbe(path), 3);
    }
    ::umask(oldMask);
    // Mode 0444 stands in for a file owned by someone else: an ordinary user cannot open it for
    // writing, so the lock must also work on a file opened for reading.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    qplatform::SingleInstance again("Quorin-xMutex", path);
    EXPECT_TRUE(again.tryAcquire()) << "a read-only lock file still locks";
    EXPECT_EQ(runProbe(path), 3);
}

TEST(SystemClock, FakeReplacesTheRealClock) {
    const QDateTime t(QDate(2026, 12, 17), QTime(10, 30, 0));
    qplatform::FakeClock fake(t);
    // The clock is installed by pointer and the fake lives on this stack, so nullptr must put the
    // real clock back before the test returns.
    qplatform::SystemClock::install(&fake);
    EXPECT_EQ(qplatform::SystemClock::instance().now(), t);
    qplatform::SystemClock::install(nullptr);
    EXPECT_NE(qplatform::SystemClock::instance().now(), t);
}

// Modes under the common umask 022, which would leave a new file 0644.
TEST(PrivateFile, OtherUsersNeverKeepAccess) {
    // An existing file loses the bits for others and keeps those of owner and group: 0664 becomes
    // 0660, 0644 becomes 0640. A file that has to be created starts at 0600, without group access.
    const struct {
        const char* name;
        int before;  // -1: absent
        bool create;
        int after;  // -1: still absent
    } cases[] = {
        {"new file", -1, true, 0600},
        {"older world-readable file", 0644, true, 0640},
        {"owner only stays", 0600, true, 0600},
        {"group-writable keeps its group", 0664, true, 0660},
        {"journal absent is not created", -1, false, -1},
        {"journal present", 0666, false, 0660},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t oldMask = ::umask(022);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::number(++n));
        if (c.before >= 0) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The mode is set after creation because umask 022 would strip write bits from it:
            // 0666 would become 0644.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        }
        // Both calls report success in every row, also where KeepPrivateIfPresent finds no file:
        // absence is no failure.
        EXPECT_TRUE(c.create ? qplatform::MakePrivateFile(path)
                             : qplatform::KeepPrivateIfPresent(path));
        struct stat st {};
        if (c.after < 0) {
            EXPECT_NE(::stat(QFile::encodeName(path).constData(), &st), 0);
            continue;
        }
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, static_cast<mode_t>(c.after));
    }
    // MakePrivateFile does not create missing parent folders; it fails.
    EXPECT_FALSE(qplatform::MakePrivateFile(dir.filePath("no-such-folder/x")));
    ::umask(oldMask);
}

// The export folder under umask 022: other users can reach none of its
// files, however an older program made them; a link in it leaves its target
// alone.
TEST(PrivateFile, AnExportFolderAndItsExportsBecomeTheOwnersOnly) {
    // Folders are stricter than single files: group access goes too, so 0750 becomes 0700 and an
    // export at 0640 becomes 0600.
    const struct {
        const char* name;
        int before;      // -1: absent, its parent too
        int fileBefore;  // an export already in it; -1: none
        int after;
        int fileAfter;
    } cases[] = {
        {"new, with its parent", -1, -1, 0700, -1},
        {"older open folder", 0755, 0644, 0700, 0600},
        {"open to its group", 0750, 0640, 0700, 0600},
        {"owner only stays", 0700, 0600, 0700, 0600},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const mode_t oldMask = ::umask(022);
    // A file of another's that an older folder links to.
    QFile outside(dir.filePath("outside"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    ASSERT_EQ(::chmod(QFile::encodeName(outside.fileName()).constData(), 0644), 0);
    // lstat reports on the path itself and does not follow a link; -1 means nothing is there,
    // matching the -1 in the table.
    const auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::number(++n) + "/export");
        const QString sheet = path + "/sales_20251217093000.xlsx";
        if (c.before >= 0) {
            ASSERT_TRUE(QDir().mkpath(path));
            QFile file(sheet);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(::chmod(QFile::encodeName(sheet).constData(), c.fileBefore), 0);
            // chmod follows links, so a pass over the folder that did not skip this one would
            // change the mode of the outside file, checked below to be still 0644.
            ASSERT_TRUE(QFile::link(outside.fileName(), path + "/linked.xlsx"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        }
        // In the first row neither the folder nor its parent exists, so both have to be created.
        EXPECT_TRUE(qplatform::MakePrivateFolder(path));
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_EQ(modeOf(path), c.after);
        EXPECT_EQ(modeOf(sheet), c.fileAfter);
        EXPECT_EQ(modeOf(outside.fileName()), 0644);
    }
    QFile file(dir.filePath("a-file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A path already taken by an ordinary file cannot become a folder, and the call says so.
    EXPECT_FALSE(qplatform::MakePrivateFolder(file.fileName()));
    ::umask(oldMask);
}

// A helper thread placed beside its caller may run on every processor the
// caller may use but one (the caller's own at that moment); a caller bound to
// one processor leaves the helper where it is.
TEST(ThreadPlacement, AHelperRunsBesideItsCallerWhereThereIsRoom) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    // The helper blocks on the mutex, so it is still alive while it is placed and its processor
    // set is read. The mutex must be released before join, or both threads would wait forever.
    const auto helperSet = [] {
        std::mutex lock;
        lock.lock();
        std::thread helper([&lock] { std::lock_guard<std::mutex> wait(lock); });
        qplatform::RunBesideCaller(helper);
        cpu_set_t set;
        EXPECT_EQ(pthread_getaffinity_np(helper.native_handle(), sizeof set, &set), 0);
        lock.unlock();
        helper.join();
        return set;
    };
    if (CPU_COUNT(&before) >= 2) {
        cpu_set_t set = helperSet();
        // With 8 processors allowed to the caller the helper gets 7. On a machine with one this
        // part is skipped, as there is nothing to leave out.
        EXPECT_EQ(CPU_COUNT(&set), CPU_COUNT(&before) - 1);
        cpu_set_t outside;
        // The union equals the caller's set exactly when the helper's set adds nothing to it.
        CPU_OR(&outside, &set, &before);
        EXPECT_TRUE(CPU_EQUAL(&outside, &before)) << "only processors the caller may use";
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    // A new thread inherits the processor set of the thread that creates it, so the helper starts
    // on this one processor. Leaving out the caller's would leave it none, hence the set must stay
    // unchanged.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    cpu_set_t set = helperSet();
    EXPECT_TRUE(CPU_EQUAL(&set, &one));
    // The binding belongs to the test thread and would outlast this test, holding later ones to
    // one processor.
    EXPECT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
}

}  // namespace
