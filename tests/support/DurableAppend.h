#pragma once
// The kill probes' own record of what a child was told: each line reaches
// the disk before the child goes on, so a kill -9 right after loses none.
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>

inline void appendDurably(const QString& path, const QString& text) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0) return;
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('|'));
    const QByteArray bytes = line.toUtf8() + '\n';
    if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size())
        ::fsync(fd);
    ::close(fd);
}
