#include "data/TeacherFolder.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvero {

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

}  // namespace

TeacherFolder::TeacherFolder(QString root) : m_root(std::move(root)) {}

std::optional<QString> TeacherFolder::safeName(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    bool onlyDotsAndBlanks = true;
    for (QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c == u'/' || c == u'\\' || c == u':' || isControl(c))
            return std::nullopt;
        if (c != u'.' && c != u' ')
            onlyDotsAndBlanks = false;
    }
    // ".", "..", and names that Windows would shorten to them (". .", "... ").
    if (onlyDotsAndBlanks)
        return std::nullopt;
    return name;
}

std::optional<QString> TeacherFolder::find(const QString& name) const
{
    if (!safeName(name))
        return std::nullopt;
    const QDir dir(m_root);
    if (QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return std::nullopt;
}

std::optional<QString> TeacherFolder::pathFor(const QString& name) const
{
    if (!safeName(name))
        return std::nullopt;
    if (auto existing = find(name))
        return existing;
    return QDir(m_root).filePath(name);
}

int TeacherFolder::deleteByExtension(const QString& ext) const
{
    QString suffix = ext.startsWith(u'.') ? ext.mid(1) : ext;
    if (!safeName(suffix))
        return 0;
    suffix.prepend(u'.');

    const int dirFd = ::open(QFile::encodeName(m_root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    int deleted = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        // A name that is only the extension (".bak") is such a file too.
        if (!name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        // Only the folder's own regular files: a link is neither followed nor removed.
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++deleted;
    }
    ::closedir(dir);
    return deleted;
}

}  // namespace talvero
