// A pair of linked pseudo-terminals made with socat, for tests that talk to
// a serial port: the program opens one end, the test plays the device on the
// other. Header-only; link QtCore.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace testsupport {

class PtyPair {
public:
    // Links "a" and "b" in a temporary folder of its own.
    bool start() {
        return startAt(m_dir.filePath(QStringLiteral("a")), m_dir.filePath(QStringLiteral("b")));
    }
    // Links "ptyA" and "ptyB" in the given folder.
    bool start(const QString& dir) {
        return startAt(dir + QStringLiteral("/ptyA"), dir + QStringLiteral("/ptyB"));
    }
    ~PtyPair() {
        m_proc.terminate();
        m_proc.waitForFinished(3000);
    }

    QString a, b;

private:
    // False when socat is missing or the links do not appear within five seconds.
    bool startAt(const QString& linkA, const QString& linkB) {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) return false;
        a = linkA;
        b = linkB;
        m_proc.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + a,
                             QStringLiteral("pty,raw,echo=0,link=") + b});
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000) {
            if (QFile::exists(a) && QFile::exists(b)) return true;
            QThread::msleep(20);
        }
        return false;
    }

    QTemporaryDir m_dir;
    QProcess m_proc;
};

}  // namespace testsupport
