// Single instance across processes, and the replaceable PC clock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/SingleInstance.h"
#include "platform/SystemClock.h"

namespace {

const QString kProbe = QStringLiteral(QUORIN_BIN_DIR "/single_instance_probe");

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
    ASSERT_TRUE(first.waitForReadyRead(10000));
    EXPECT_EQ(first.readLine().trimmed(), "held");

    EXPECT_EQ(runProbe(path), 3);
    EXPECT_EQ(runProbe(path), 3);  // still held: the refusal did not disturb it
    EXPECT_EQ(first.state(), QProcess::Running);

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
    first.kill();
    first.waitForFinished(10000);
    EXPECT_EQ(runProbe(path), 0);
}

TEST(SingleInstance, InProcessHolderAndUnopenableFile) {
    QTemporaryDir dir;
    qplatform::SingleInstance a("Quorin-xMutex", dir.path() + "/q.lock");
    ASSERT_TRUE(a.tryAcquire());
    EXPECT_TRUE(a.tryAcquire());
    EXPECT_EQ(runProbe(dir.path() + "/q.lock"), 3);
    qplatform::SingleInstance bad("x", dir.path() + "/missing/folder/q.lock");
    EXPECT_FALSE(bad.tryAcquire());
}

TEST(SingleInstance, DefaultPathUsesTheMutexName) {
    qputenv("QUORIN_LOCK_DIR", QFile::encodeName(QDir::tempPath()));
    qplatform::SingleInstance s("Quorin-xMutex");
    EXPECT_EQ(s.lockPath(), QDir::tempPath() + "/Quorin-xMutex.lock");
    qunsetenv("QUORIN_LOCK_DIR");
}

TEST(SystemClock, FakeReplacesTheRealClock) {
    const QDateTime t(QDate(2026, 12, 17), QTime(10, 30, 0));
    qplatform::FakeClock fake(t);
    qplatform::SystemClock::install(&fake);
    EXPECT_EQ(qplatform::SystemClock::instance().now(), t);
    qplatform::SystemClock::install(nullptr);
    EXPECT_NE(qplatform::SystemClock::instance().now(), t);
}

}  // namespace
