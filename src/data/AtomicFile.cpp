#include "data/AtomicFile.h"

#include "data/NativeName.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvero {

namespace {

AtomicWriteFault g_fault = nullptr;

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

constexpr char kSuffix[] = ".tmp";

}  // namespace

void setAtomicWriteFaultForTesting(AtomicWriteFault fault)
{
    g_fault = fault;
}

bool atomicWriteStepAllowed(const char* step)
{
    if (g_fault && !g_fault(step)) {
        errno = EIO;
        return false;
    }
    return true;
}

AtomicFile::AtomicFile(const QString& target)
{
    const QFileInfo info(target);
    m_folder = info.absolutePath();
    m_target = nativeName(info.absoluteFilePath());
    m_temp = nativeName(m_folder + QLatin1Char('/') + info.fileName() + QStringLiteral("-XXXXXX")) + kSuffix;
}

AtomicFile::~AtomicFile()
{
    if (!m_committed)
        abandon();
    else if (m_fd >= 0)
        ::close(m_fd);
}

bool AtomicFile::fail()
{
    m_reason = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    abandon();
    return false;
}

void AtomicFile::abandon()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.constData());
}

bool AtomicFile::create()
{
    // The new file gets the old one's permissions, or the usual ones for a new file.
    mode_t mode = 0;
    struct stat st {};
    if (::lstat(m_target.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            m_reason = QStringLiteral("es una carpeta");
            return false;
        }
        // Renaming over a link would put a file of our own where the link was.
        if (!S_ISREG(st.st_mode)) {
            m_reason = S_ISLNK(st.st_mode) ? QStringLiteral("es un enlace a otro archivo")
                                           : QStringLiteral("no es un archivo");
            return false;
        }
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    errno = 0;
    m_fd = atomicWriteStepAllowed("create") ? ::mkostemps(m_temp.data(), int(sizeof kSuffix - 1), O_CLOEXEC) : -1;
    if (m_fd < 0)
        return fail();
    if (::fchmod(m_fd, mode) != 0)
        return fail();
    return true;
}

bool AtomicFile::write(const QByteArray& data)
{
    if (!atomicWriteStepAllowed("write")) {
        writeAll(m_fd, data.constData(), data.size() / 2);  // a device that gives up half way
        errno = EIO;
        return fail();
    }
    return writeAll(m_fd, data.constData(), data.size()) || fail();
}

bool AtomicFile::sync()
{
    errno = 0;
    return (atomicWriteStepAllowed("sync") && ::fsync(m_fd) == 0) || fail();
}

bool AtomicFile::commit()
{
    errno = 0;
    if (!atomicWriteStepAllowed("rename") || ::rename(m_temp.constData(), m_target.constData()) != 0)
        return fail();
    m_committed = true;
    syncFolder(m_folder);
    return true;
}

int AtomicFile::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    AtomicFile file(path);
    if (file.create() && file.write(data) && file.sync() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("No se pudo grabar el archivo %1: %2").arg(path, file.reason());
    return false;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace talvero
