#include "platform/services/FolderCopy.h"

#include "data/CodePage.h"
#include "platform/services/ZipBackend.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace talvero {

namespace {

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies one file byte for byte, with the source's modification time and plain permissions
// (a read-only or hidden source must not keep its copy out of the archive).
bool copyFile(const QByteArray& from, const QByteArray& to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, buf, n)) {
            ok = false;
            break;
        }
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ok && ::fchmod(out, 0644) == 0 && ::futimens(out, times) == 0;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok)
        ::unlink(to.constData());
    return ok;
}

// The names in an open folder, "." and ".." left out; *ok false when it cannot be read.
// The descriptor stays open.
std::vector<QByteArray> namesIn(int dirFd, bool* ok)
{
    std::vector<QByteArray> names;
    const int own = ::dup(dirFd);
    DIR* d = own < 0 ? nullptr : ::fdopendir(own);
    *ok = d != nullptr;
    if (!d) {
        if (own >= 0)
            ::close(own);
        return names;
    }
    while (const dirent* e = ::readdir(d)) {
        const QByteArray n(e->d_name);
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(d);
    return names;
}

// Removes everything inside an open folder; sub-folders are opened without following links.
bool emptyFolder(int dirFd)
{
    bool ok = true;
    for (const QByteArray& name : namesIn(dirFd, &ok)) {
        struct stat st;
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int sub = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                ok = false;
                continue;
            }
            ok = emptyFolder(sub) && ok;
            ::close(sub);
            ok = ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0 && ok;
        } else {
            ok = ::unlinkat(dirFd, name.constData(), 0) == 0 && ok;
        }
    }
    return ok;
}

}  // namespace

CopyResult copyMatchingFiles(const QString& folder, const QString& pattern, const QString& dest)
{
    const QByteArray from = QFile::encodeName(folder);
    const QByteArray to = QFile::encodeName(dest);
    std::vector<QByteArray> names;
    const int dirFd = ::open(from.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        bool listed = false;
        for (QByteArray& name : namesIn(dirFd, &listed)) {
            struct stat st;
            if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                && ZipBackend::matches(pattern, QFile::decodeName(name)))
                names.push_back(std::move(name));
        }
        ::close(dirFd);
    }
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names)
        if (!copyFile(from + '/' + name, to + '/' + name))
            return {false, textAsWritten(name)};
    return {!names.empty(), QString()};
}

bool removeFolder(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0)
        return errno == ENOENT;
    if (S_ISLNK(st.st_mode))
        return ::unlink(p.constData()) == 0;
    if (!S_ISDIR(st.st_mode))
        return false;
    const int fd = ::open(p.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool emptied = emptyFolder(fd);
    ::close(fd);
    return emptied && ::rmdir(p.constData()) == 0;
}

bool isEmptyFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = false;
    const bool empty = namesIn(fd, &ok).empty();
    ::close(fd);
    return ok && empty;
}

QString textAsWritten(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? decodeCodePage(bytes, 1252) : text;
}

}  // namespace talvero
