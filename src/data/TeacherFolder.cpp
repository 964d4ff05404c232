#include "data/TeacherFolder.h"

#include "data/CodePage.h"
#include "data/NativeName.h"

#include <QFile>

#include <algorithm>
#include <vector>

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

enum class Kind { Any, Folder, File };

bool isKind(const QString& path, Kind kind)
{
    struct stat st {};
    if (::stat(nativeName(path).constData(), &st) != 0)
        return false;
    switch (kind) {
    case Kind::Folder: return S_ISDIR(st.st_mode);
    case Kind::File: return S_ISREG(st.st_mode);
    case Kind::Any: break;
    }
    return true;
}

// Whether the stored name `raw` is `name` without regard to case, read as UTF-8 or, as the
// secretary's platform writes names, as Windows-1252.
bool sameName(const QByteArray& raw, const QString& name)
{
    return fromNativeName(raw).compare(name, Qt::CaseInsensitive) == 0
           || decodeCodePage(raw, 1252).compare(name, Qt::CaseInsensitive) == 0;
}

// Path of the entry of `dirPath` named `name` without regard to case, of the given kind.
std::optional<QString> entryIn(const QString& dirPath, const QString& name, Kind kind)
{
    const QString exact = QDir(dirPath).filePath(name);
    if (isKind(exact, kind))
        return exact;
    DIR* dir = ::opendir(nativeName(dirPath).constData());
    if (!dir)
        return std::nullopt;
    std::vector<QByteArray> matches;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        if (raw != "." && raw != ".." && sameName(raw, name))
            matches.push_back(raw);
    }
    ::closedir(dir);
    // The same answer however the folder lists its entries.
    std::sort(matches.begin(), matches.end());
    for (const QByteArray& raw : matches) {
        const QString path = QDir(dirPath).filePath(fromNativeName(raw));
        if (isKind(path, kind))
            return path;
    }
    return std::nullopt;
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
    return entryIn(m_root, name, Kind::Any);
}

std::optional<QString> TeacherFolder::findIn(const QString& subfolder, const QString& name) const
{
    if (!safeName(subfolder) || !safeName(name))
        return std::nullopt;
    const auto dir = entryIn(m_root, subfolder, Kind::Folder);
    return dir ? entryIn(*dir, name, Kind::File) : std::nullopt;
}

std::optional<QString> TeacherFolder::pathFor(const QString& name) const
{
    if (!safeName(name))
        return std::nullopt;
    // Reusing the spelling on disk avoids a second file that differs only in case.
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
