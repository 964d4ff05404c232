/*
 * Replaces a file by filling a temporary one beside it, syncing that and renaming it over the
 * target, so a reader finds either the old contents or the new. Before creating, writing, syncing
 * and renaming, the code asks an optional hook, one global for all callers, which can make the
 * step fail. Any failure once the temporary file exists removes it. The folder is synced last, and
 * that result is not reported.
 */
#include "data/AtomicFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvero {

namespace {

AtomicWriteFault g_fault = nullptr;

bool stepAllowed(const char* step)
{
    if (g_fault && !g_fault(step)) {
        // Callers build their message from errno, so a simulated failure must set it too.
        errno = EIO;
        return false;
    }
    return true;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void setError(QString* error, const QString& path, const QString& what)
{
    if (error)
        *error = QStringLiteral("No se pudo grabar el archivo %1: %2").arg(path, what);
}

}  // namespace

void setAtomicWriteFaultForTesting(AtomicWriteFault fault)
{
    g_fault = fault;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // The template must end in six X characters, which mkostemp replaces. Staying in the target's
    // folder keeps the rename within one directory.
    QByteArray tmpl = QFile::encodeName(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".tmpXXXXXX"));

    // The new file gets the old one's permissions, or the usual ones for a new file.
    mode_t mode = 0;
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            setError(error, path, QStringLiteral("es una carpeta"));
            return false;
        }
        mode = st.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    int fd = stepAllowed("create") ? ::mkostemp(tmpl.data(), O_CLOEXEC) : -1;
    if (fd < 0) {
        setError(error, path, systemError());
        return false;
    }
    auto fail = [&](const QString& what) {
        ::close(fd);
        ::unlink(tmpl.constData());
        setError(error, path, what);
        return false;
    };
    // mkostemp creates the file as 0600.
    if (::fchmod(fd, mode) != 0)
        return fail(systemError());
    qsizetype done = 0;
    while (done < data.size()) {
        if (!stepAllowed("write"))
            return fail(systemError());
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemError());
        }
        // A write may take only part of the data; the loop continues from there.
        done += n;
    }
    if (!stepAllowed("sync") || ::fsync(fd) != 0)
        return fail(systemError());
    if (::close(fd) != 0) {
        ::unlink(tmpl.constData());
        // Does not go through fail, which would close the descriptor a second time.
        setError(error, path, systemError());
        return false;
    }
    if (!stepAllowed("rename") || ::rename(tmpl.constData(), target.constData()) != 0) {
        // Read before unlink, which may change errno.
        const QString what = systemError();
        ::unlink(tmpl.constData());
        setError(error, path, what);
        return false;
    }
    syncFolder(folder);
    return true;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace talvero
