#pragma once
// Makes this process's open descriptor of a file behave as a full disk (writes fail with
// ENOSPC), so a test can see what a failed write does.

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <unistd.h>

namespace talvero::test {

inline bool actAsFullDisk(const QString& path)
{
    const QByteArray wanted = QFileInfo(path).canonicalFilePath().toLocal8Bit();
    for (int fd = 0; fd < 1024; ++fd) {
        char link[4096];
        const ssize_t n = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), link,
                                     sizeof link);
        if (n <= 0 || QByteArray(link, int(n)) != wanted)
            continue;
        const int full = ::open("/dev/full", O_RDWR);
        if (full < 0)
            return false;
        const bool ok = ::dup2(full, fd) == fd;
        ::close(full);
        return ok;
    }
    return false;
}

}  // namespace talvero::test
