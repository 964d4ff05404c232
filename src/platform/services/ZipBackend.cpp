#include "platform/services/ZipBackend.h"

#include "platform/services/LazyLibrary.h"

#include "data/StoredText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace talvero {

namespace {

// clang-format off
#define TALVERO_ZIP_FUNCTIONS(X) \
    X(zip_close) X(zip_dir_add) X(zip_discard) X(zip_encryption_method_supported) X(zip_fclose) \
    X(zip_file_add) X(zip_file_get_external_attributes) X(zip_file_set_encryption) X(zip_fopen_index) \
    X(zip_fopen_index_encrypted) X(zip_fread) X(zip_get_name) X(zip_get_num_entries) X(zip_open) \
    X(zip_set_archive_comment) X(zip_set_file_compression) X(zip_source_file) X(zip_source_free) \
    X(zip_stat_index) X(zip_stat_init)
// clang-format on

// The archive library, opened at the first archive.
TALVERO_LAZY_LIBRARY(ZipFunctions, zipApi, zipLibrary, TALVERO_ZIP_LIBRARY, TALVERO_ZIP_FUNCTIONS)

ZipBackend* g_current = nullptr;

QString normalised(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QStringList listEntries(const QString& list)
{
    QStringList out;
    for (const QString& part : list.split(QLatin1Char('|'))) {
        const QString e = normalised(withoutSurroundingBlanks(part));
        if (!e.isEmpty())
            out << e;
    }
    return out;
}

bool hasWildcard(const QString& s)
{
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

QString absoluteEntry(const QString& entry)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(entry));
}

// True when `joined`, pieces of a list put back together around their "|", names something
// that exists: a file or folder of that very name, or a pattern inside a folder whose own
// path holds the "|".
bool namesExistingPath(const QString& joined)
{
    const QString e = normalised(withoutSurroundingBlanks(joined));
    const QString abs = absoluteEntry(e);
    if (!hasWildcard(e))
        return QFileInfo::exists(abs);
    const qsizetype slash = abs.lastIndexOf(QLatin1Char('/'));
    const QString dir = abs.left(slash);
    return !abs.mid(slash + 1).contains(QLatin1Char('|')) && dir.contains(QLatin1Char('|')) && QFileInfo(dir).isDir();
}

// The entries of a list of paths to pack or leave out. A "|" inside an existing path (a
// folder "a|b") does not split it: such a path is one entry, and no part of it names
// anything on its own.
QStringList pathEntries(const QString& list)
{
    const QStringList pieces = list.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        qsizetype last = i;
        for (qsizetype j = pieces.size() - 1; j > i; --j) {
            if (namesExistingPath(pieces.mid(i, j - i + 1).join(QLatin1Char('|')))) {
                last = j;
                break;
            }
        }
        const QString e = normalised(withoutSurroundingBlanks(pieces.mid(i, last - i + 1).join(QLatin1Char('|'))));
        if (!e.isEmpty())
            out << e;
        i = last;
    }
    return out;
}

bool globMatch(QStringView p, QStringView n, Qt::CaseSensitivity cs)
{
    const auto same = [cs](QChar a, QChar b) {
        return cs == Qt::CaseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
    };
    // Iterative match with one backtrack point for the last "*".
    qsizetype pi = 0, ni = 0, star = -1, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            star = pi++;
            mark = ni;
        } else if (pi < p.size() && (p[pi] == QLatin1Char('?') || same(p[pi], n[ni]))) {
            ++pi;
            ++ni;
        } else if (star >= 0) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == QLatin1Char('*'))
        ++pi;
    return pi == p.size();
}

// Paths and names are kept as the system's bytes: a name that is not text in this
// locale (a file named in another code page) is still found, read and stored.
struct Candidate {
    QByteArray absPath;
    QByteArray entryName;  // as stored in the archive, "/" separated; ends in "/" for folders
    bool isDir = false;
};

struct FolderEntry {
    QByteArray name;
    mode_t mode = 0;  // of the entry itself, links not followed
};

// The entries of a folder, sorted by their bytes.
std::vector<FolderEntry> listFolder(const QByteArray& dir)
{
    std::vector<FolderEntry> out;
    DIR* d = ::opendir(dir.isEmpty() ? "/" : dir.constData());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            out.push_back({name, st.st_mode});
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return out;
}

QByteArray joinPath(const QByteArray& dir, const QByteArray& name)
{
    return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

// The existing paths that an absolute path names, each step as written: by its bytes, or
// else by its text, so that a folder named in another code page is still found.
QList<QByteArray> resolved(const QString& abs)
{
    QList<QByteArray> found{QByteArray("/")};
    for (const QString& step : abs.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        const QByteArray exact = QFile::encodeName(step);
        QList<QByteArray> next;
        for (const QByteArray& dir : found) {
            struct stat st;
            const QByteArray asWritten = joinPath(dir, exact);
            if (::lstat(asWritten.constData(), &st) == 0) {
                next << asWritten;
                continue;
            }
            for (const FolderEntry& f : listFolder(dir))
                if (QFile::decodeName(f.name) == step)
                    next << joinPath(dir, f.name);
        }
        found = next;
    }
    return found;
}

bool hidden(const QByteArray& name)
{
    return name.startsWith('.');
}

class Packer {
public:
    explicit Packer(const PackJob& job) : m_job(job)
    {
        m_archiveAbs = QFile::encodeName(absoluteEntry(normalised(withoutSurroundingBlanks(job.archiveName))));
        for (const QString& e : pathEntries(job.exclude))
            m_excludes << e;
    }

    void collect()
    {
        for (const QString& entry : pathEntries(m_job.include))
            collectEntry(entry);
    }

    const std::vector<Candidate>& candidates() const { return m_items; }

private:
    bool excluded(const QByteArray& abs, const QByteArray& name) const
    {
        for (const QString& e : m_excludes) {
            if (e.contains(QLatin1Char('/'))) {
                if (ZipBackend::matches(absoluteEntry(e), QFile::decodeName(abs), Qt::CaseSensitive))
                    return true;
            } else if (ZipBackend::matches(e, QFile::decodeName(name), Qt::CaseSensitive)) {
                return true;
            }
        }
        return false;
    }

    QByteArray entryName(const QByteArray& base, const QByteArray& abs, const QByteArray& name) const
    {
        switch (m_job.saveStructure) {
        case 0: return name;
        case 2: {
            QByteArray p = abs;
            while (p.startsWith('/'))
                p.remove(0, 1);
            return p;
        }
        default: {
            const QByteArray prefix = base.endsWith('/') ? base : base + '/';
            return abs.startsWith(prefix) ? abs.mid(prefix.size()) : name;
        }
        }
    }

    void addFile(const QByteArray& base, const QByteArray& dir, const FolderEntry& f)
    {
        const QByteArray abs = joinPath(dir, f.name);
        if (abs == m_archiveAbs || m_seen.contains(abs))
            return;
        if (m_job.includeHidden <= 0 && hidden(f.name))
            return;
        if (m_job.includeReadOnly <= 0 && !(f.mode & S_IWUSR))
            return;
        if (excluded(abs, f.name))
            return;
        m_seen.insert(abs);
        m_items.push_back({abs, entryName(base, abs, f.name), false});
    }

    void addDir(const QByteArray& base, const QByteArray& abs, const QByteArray& name, bool empty)
    {
        if (m_job.saveStructure == 0)
            return;
        if ((empty ? m_job.emptyDirectoryEntries : m_job.directoryEntries) <= 0)
            return;
        const QByteArray key = abs + '/';
        if (m_seen.contains(key))
            return;
        m_seen.insert(key);
        m_items.push_back({key, entryName(base, abs, name) + '/', true});
    }

    void walk(const QByteArray& base, const QByteArray& dir, const QString& mask)
    {
        for (const FolderEntry& f : listFolder(dir)) {
            if (S_ISLNK(f.mode))
                continue;  // links are never followed nor packed
            if (S_ISDIR(f.mode)) {
                if (m_job.recurse <= 0)
                    continue;
                if (m_job.includeHidden <= 0 && hidden(f.name))
                    continue;
                const QByteArray abs = joinPath(dir, f.name);
                addDir(base, abs, f.name, listFolder(abs).empty());
                walk(base, abs, mask);
            } else if (S_ISREG(f.mode)) {
                if (ZipBackend::matches(mask, QFile::decodeName(f.name), Qt::CaseSensitive))
                    addFile(base, dir, f);
            }
        }
    }

    void collectEntry(const QString& entry)
    {
        const QString abs = absoluteEntry(entry);
        if (!hasWildcard(entry)) {
            bool folder = false;
            for (const QByteArray& path : resolved(abs)) {
                struct stat st;
                if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
                    walk(path, path, QStringLiteral("*"));
                    folder = true;
                }
            }
            if (folder)
                return;
        }
        const qsizetype slash = abs.lastIndexOf(QLatin1Char('/'));
        const QString mask = abs.mid(slash + 1);
        for (const QByteArray& dir : resolved(slash <= 0 ? QStringLiteral("/") : abs.left(slash))) {
            if (!hasWildcard(mask)) {
                // One named file, at its own level only.
                for (const FolderEntry& f : listFolder(dir))
                    if (S_ISREG(f.mode) && QFile::decodeName(f.name) == mask)
                        addFile(dir, dir, f);
            } else {
                walk(dir, dir, mask);
            }
        }
    }

    const PackJob& m_job;
    QByteArray m_archiveAbs;
    QStringList m_excludes;
    QSet<QByteArray> m_seen;
    std::vector<Candidate> m_items;
};

// Names that are UTF-8 are stored as such; any other bytes are stored as they are, without
// the UTF-8 mark.
zip_flags_t nameEncoding(const QByteArray& name)
{
    return QString::fromUtf8(name).toUtf8() == name ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
}

int deflateLevel(int level)
{
    switch (level) {
    case 1: return 1;
    case 3: return 9;
    default: return 6;
    }
}

// True when the entry name may be written below the destination.
bool safeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString& p : parts)
        if (p == QLatin1String("..") || p == QLatin1String("."))
            return false;
    return true;
}

// Makes every folder from `root` down to `rel` (a "/"-separated relative folder path),
// refusing any step that exists as a link or as something other than a folder.
bool makeFolders(const QString& root, const QString& rel)
{
    QString at = root;
    for (const QString& part : rel.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        const QFileInfo fi(at);
        if (fi.isSymLink())
            return false;
        if (fi.exists()) {
            if (!fi.isDir())
                return false;
            continue;
        }
        if (!QDir().mkdir(at))
            return false;
    }
    return true;
}

bool isLinkEntry(zip_t* za, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zipApi().zip_file_get_external_attributes(za, i, 0, &opsys, &attr) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

bool ZipBackend::available() const
{
    return zipLibrary().isOpen();
}

bool ZipBackend::matches(const QString& pattern, const QString& name, Qt::CaseSensitivity cs)
{
    if (globMatch(pattern, name, cs))
        return true;
    // DOS rule: "name.*" also takes names without an extension.
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.'))
           && globMatch(QStringView(pattern).chopped(2), name, cs);
}

int ZipBackend::pack(const PackJob& job)
{
    const QString archive = normalised(withoutSurroundingBlanks(job.archiveName));
    if (archive.isEmpty())
        return 0;
    Packer packer(job);
    packer.collect();
    int files = 0;
    for (const Candidate& c : packer.candidates())
        files += c.isDir ? 0 : 1;
    if (files == 0)
        return 0;  // nothing to pack: no archive is written

    if (!zipLibrary().isOpen())
        return 0;
    if (!job.password.isEmpty() && !zipApi().zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        return 0;

    int err = 0;
    zip_t* za = zipApi().zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return 0;
    const QByteArray password = job.password.toUtf8();
    for (const Candidate& c : packer.candidates()) {
        const QByteArray& name = c.entryName;
        zip_int64_t idx = -1;
        if (c.isDir) {
            idx = zipApi().zip_dir_add(za, name.constData(), nameEncoding(name));
            if (idx < 0) {
                zipApi().zip_discard(za);
                return 0;
            }
            continue;
        }
        zip_source_t* src = zipApi().zip_source_file(za, c.absPath.constData(), 0, -1);
        if (!src) {
            zipApi().zip_discard(za);
            return 0;
        }
        idx = zipApi().zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE | nameEncoding(name));
        if (idx < 0) {
            zipApi().zip_source_free(src);
            zipApi().zip_discard(za);
            return 0;
        }
        const bool stored = job.compressionLevel == 0;
        if (zipApi().zip_set_file_compression(za, zip_uint64_t(idx), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                              stored ? 0 : zip_uint32_t(deflateLevel(job.compressionLevel)))
            != 0) {
            zipApi().zip_discard(za);
            return 0;
        }
        if (!password.isEmpty()
            && zipApi().zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, password.constData()) != 0) {
            zipApi().zip_discard(za);
            return 0;
        }
    }
    if (!job.comment.isEmpty()) {
        const QByteArray comment = job.comment.toUtf8();
        if (comment.size() > 0xFFFF
            || zipApi().zip_set_archive_comment(za, comment.constData(), zip_uint16_t(comment.size())) != 0) {
            zipApi().zip_discard(za);
            return 0;
        }
    }
    // Written to a temporary file and renamed over the archive: a failure leaves the old one.
    if (zipApi().zip_close(za) != 0) {
        zipApi().zip_discard(za);
        return 0;
    }
    return files;
}

int ZipBackend::unpack(const UnpackJob& job)
{
    const QString archive = normalised(withoutSurroundingBlanks(job.archiveName));
    if (!zipLibrary().isOpen())
        return 0;
    int err = 0;
    zip_t* za = zipApi().zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za)
        return 0;
    const QString dest = QDir::cleanPath(job.destination);
    if (!QDir().mkpath(dest)) {
        zipApi().zip_discard(za);
        return 0;
    }
    const QByteArray password = job.password.toUtf8();
    const QStringList patterns = listEntries(job.include.isEmpty() ? QStringLiteral("*.*") : job.include);

    int count = 0;
    const zip_int64_t n = zipApi().zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zipApi().zip_get_name(za, zip_uint64_t(i), 0);
        if (!raw)
            continue;
        const QString name = normalised(QString::fromUtf8(raw));
        const bool isDir = name.endsWith(QLatin1Char('/'));
        if (!safeEntryName(name) || isLinkEntry(za, zip_uint64_t(i)))
            continue;
        const QString clean = QDir::cleanPath(name);
        const QString base = clean.section(QLatin1Char('/'), -1);
        bool wanted = false;
        for (const QString& p : patterns)
            if (ZipBackend::matches(p, clean) || ZipBackend::matches(p, base))
                wanted = true;
        if (!wanted)
            continue;
        if (isDir) {
            if (job.restoreStructure == 1)
                makeFolders(dest, clean);
            continue;
        }
        const QString relDir = job.restoreStructure == 1 ? clean.section(QLatin1Char('/'), 0, -2) : QString();
        if (!makeFolders(dest, relDir))
            continue;
        const QString target = dest + QLatin1Char('/') + (job.restoreStructure == 1 ? clean : base);
        const QFileInfo tfi(target);
        if (tfi.isSymLink() || tfi.isDir())
            continue;
        zip_stat_t st;
        zipApi().zip_stat_init(&st);
        zipApi().zip_stat_index(za, zip_uint64_t(i), 0, &st);
        if (tfi.exists()) {
            if (job.overwrite == 12)
                continue;
            if (job.freshen == 2 && (st.valid & ZIP_STAT_MTIME)
                && tfi.lastModified().toSecsSinceEpoch() >= qint64(st.mtime))
                continue;
            if (job.overwrite == 10 && !(job.askOverwrite && job.askOverwrite(target)))
                continue;
        } else if (job.freshen == 2) {
            continue;
        }
        zip_file_t* zf = password.isEmpty()
                             ? zipApi().zip_fopen_index(za, zip_uint64_t(i), 0)
                             : zipApi().zip_fopen_index_encrypted(za, zip_uint64_t(i), 0, password.constData());
        if (!zf)
            continue;
        QSaveFile out(target);
        bool ok = out.open(QIODevice::WriteOnly);
        char buf[65536];
        while (ok) {
            const zip_int64_t got = zipApi().zip_fread(zf, buf, sizeof buf);
            if (got < 0)
                ok = false;
            else if (got == 0)
                break;
            else
                ok = out.write(buf, got) == got;
        }
        zipApi().zip_fclose(zf);
        if (!ok) {
            out.cancelWriting();
            continue;
        }
        if (!out.commit())
            continue;
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ReadOther);
        if (st.valid & ZIP_STAT_MTIME) {
            std::error_code ec;
            const auto when = std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(st.mtime));
            std::filesystem::last_write_time(QFile::encodeName(target).toStdString(), when, ec);
        }
        ++count;
    }
    zipApi().zip_discard(za);
    return count;
}

ZipBackend& ZipBackend::current()
{
    static ZipBackend builtIn;
    return g_current ? *g_current : builtIn;
}

void ZipBackend::setCurrent(ZipBackend* backend)
{
    g_current = backend;
}

}  // namespace talvero
