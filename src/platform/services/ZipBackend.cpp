#include "platform/services/ZipBackend.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <zip.h>

namespace talvero {

namespace {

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
        const QString e = normalised(ZipBackend::trimBlanks(part));
        if (!e.isEmpty())
            out << e;
    }
    return out;
}

bool hasWildcard(const QString& s)
{
    return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?'));
}

bool globMatch(QStringView p, QStringView n)
{
    // Iterative match with one backtrack point for the last "*".
    qsizetype pi = 0, ni = 0, star = -1, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == QLatin1Char('*')) {
            star = pi++;
            mark = ni;
        } else if (pi < p.size()
                   && (p[pi] == QLatin1Char('?') || p[pi].toCaseFolded() == n[ni].toCaseFolded())) {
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

struct Candidate {
    QString absPath;
    QString entryName;  // as stored in the archive, "/" separated; ends in "/" for folders
    bool isDir = false;
};

class Packer {
public:
    explicit Packer(const PackJob& job) : m_job(job)
    {
        m_archiveAbs = QFileInfo(normalised(ZipBackend::trimBlanks(job.archiveName))).absoluteFilePath();
        for (const QString& e : listEntries(job.exclude))
            m_excludes << e;
    }

    void collect()
    {
        for (const QString& entry : listEntries(m_job.include))
            collectEntry(entry);
    }

    const std::vector<Candidate>& candidates() const { return m_items; }

private:
    bool excluded(const QFileInfo& fi) const
    {
        for (const QString& e : m_excludes) {
            if (e.contains(QLatin1Char('/'))) {
                const QString abs = QDir::cleanPath(QDir::current().absoluteFilePath(e));
                if (ZipBackend::matches(abs, fi.absoluteFilePath()))
                    return true;
            } else if (ZipBackend::matches(e, fi.fileName())) {
                return true;
            }
        }
        return false;
    }

    bool attributesAllow(const QFileInfo& fi) const
    {
        if (m_job.includeHidden <= 0 && fi.fileName().startsWith(QLatin1Char('.')))
            return false;
        if (m_job.includeReadOnly <= 0 && !(fi.permissions() & QFileDevice::WriteOwner))
            return false;
        return true;
    }

    QString entryName(const QString& base, const QFileInfo& fi) const
    {
        switch (m_job.saveStructure) {
        case 0:
            return fi.fileName();
        case 2: {
            QString p = fi.absoluteFilePath();
            while (p.startsWith(QLatin1Char('/')))
                p.remove(0, 1);
            return p;
        }
        default:
            return QDir(base).relativeFilePath(fi.absoluteFilePath());
        }
    }

    void addFile(const QString& base, const QFileInfo& fi)
    {
        const QString abs = fi.absoluteFilePath();
        if (abs == m_archiveAbs || m_seen.contains(abs))
            return;
        if (!attributesAllow(fi) || excluded(fi))
            return;
        m_seen.insert(abs);
        m_items.push_back({abs, entryName(base, fi), false});
    }

    void addDir(const QString& base, const QFileInfo& fi, bool empty)
    {
        if (m_job.saveStructure == 0)
            return;
        if ((empty ? m_job.emptyDirectoryEntries : m_job.directoryEntries) <= 0)
            return;
        const QString abs = fi.absoluteFilePath() + QLatin1Char('/');
        if (m_seen.contains(abs))
            return;
        if (m_job.includeHidden <= 0 && fi.fileName().startsWith(QLatin1Char('.')))
            return;
        m_seen.insert(abs);
        m_items.push_back({abs, entryName(base, fi) + QLatin1Char('/'), true});
    }

    void walk(const QString& base, const QString& dir, const QString& mask)
    {
        QDir d(dir);
        const QFileInfoList infos = d.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& fi : infos) {
            if (fi.isSymLink())
                continue;  // links are never followed nor packed
            if (fi.isDir()) {
                if (m_job.recurse <= 0)
                    continue;
                if (m_job.includeHidden <= 0 && fi.fileName().startsWith(QLatin1Char('.')))
                    continue;
                const bool empty = QDir(fi.absoluteFilePath())
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                  | QDir::NoDotAndDotDot)
                                       .isEmpty();
                addDir(base, fi, empty);
                walk(base, fi.absoluteFilePath(), mask);
            } else if (fi.isFile()) {
                if (ZipBackend::matches(mask, fi.fileName()))
                    addFile(base, fi);
            }
        }
    }

    void collectEntry(const QString& entry)
    {
        const QString abs = QDir::cleanPath(QDir::current().absoluteFilePath(entry));
        const QFileInfo fi(abs);
        if (!hasWildcard(entry) && fi.isDir() && !fi.isSymLink()) {
            walk(abs, abs, QStringLiteral("*"));
            return;
        }
        const qsizetype slash = abs.lastIndexOf(QLatin1Char('/'));
        const QString dir = slash <= 0 ? QStringLiteral("/") : abs.left(slash);
        const QString mask = abs.mid(slash + 1);
        if (!hasWildcard(mask)) {
            // One named file (its name without regard to case), at its own level only.
            const QFileInfoList infos = QDir(dir).entryInfoList(
                QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QFileInfo& f : infos)
                if (!f.isSymLink() && f.isFile() && ZipBackend::matches(mask, f.fileName()))
                    addFile(dir, f);
            return;
        }
        walk(dir, dir, mask);
    }

    const PackJob& m_job;
    QString m_archiveAbs;
    QStringList m_excludes;
    QSet<QString> m_seen;
    std::vector<Candidate> m_items;
};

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
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attr) != 0)
        return false;
    return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

QString ZipBackend::trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

bool ZipBackend::available() const
{
    return true;
}

bool ZipBackend::matches(const QString& pattern, const QString& name)
{
    if (globMatch(pattern, name))
        return true;
    // DOS rule: "name.*" also takes names without an extension.
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.'))
        && globMatch(QStringView(pattern).chopped(2), name);
}

int ZipBackend::pack(const PackJob& job)
{
    const QString archive = normalised(ZipBackend::trimBlanks(job.archiveName));
    if (archive.isEmpty())
        return 0;
    Packer packer(job);
    packer.collect();
    int files = 0;
    for (const Candidate& c : packer.candidates())
        files += c.isDir ? 0 : 1;
    if (files == 0)
        return 0;  // nothing to pack: no archive is written

    if (!job.password.isEmpty() && !zip_encryption_method_supported(ZIP_EM_AES_256, 1))
        return 0;

    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return 0;
    const QByteArray password = job.password.toUtf8();
    for (const Candidate& c : packer.candidates()) {
        const QByteArray name = c.entryName.toUtf8();
        zip_int64_t idx = -1;
        if (c.isDir) {
            idx = zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8);
            if (idx < 0) {
                zip_discard(za);
                return 0;
            }
            continue;
        }
        zip_source_t* src = zip_source_file(za, QFile::encodeName(c.absPath).constData(), 0, -1);
        if (!src) {
            zip_discard(za);
            return 0;
        }
        idx = zip_file_add(za, name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (idx < 0) {
            zip_source_free(src);
            zip_discard(za);
            return 0;
        }
        const bool stored = job.compressionLevel == 0;
        if (zip_set_file_compression(za, zip_uint64_t(idx), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     stored ? 0 : zip_uint32_t(deflateLevel(job.compressionLevel)))
            != 0) {
            zip_discard(za);
            return 0;
        }
        if (!password.isEmpty()
            && zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, password.constData()) != 0) {
            zip_discard(za);
            return 0;
        }
    }
    if (!job.comment.isEmpty()) {
        const QByteArray comment = job.comment.toUtf8();
        if (comment.size() > 0xFFFF
            || zip_set_archive_comment(za, comment.constData(), zip_uint16_t(comment.size())) != 0) {
            zip_discard(za);
            return 0;
        }
    }
    // Written to a temporary file and renamed over the archive: a failure leaves the old one.
    if (zip_close(za) != 0) {
        zip_discard(za);
        return 0;
    }
    return files;
}

int ZipBackend::unpack(const UnpackJob& job)
{
    const QString archive = normalised(ZipBackend::trimBlanks(job.archiveName));
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &err);
    if (!za)
        return 0;
    const QString dest = QDir::cleanPath(job.destination);
    if (!QDir().mkpath(dest)) {
        zip_discard(za);
        return 0;
    }
    const QByteArray password = job.password.toUtf8();
    const QStringList patterns = listEntries(job.include.isEmpty() ? QStringLiteral("*.*") : job.include);

    int count = 0;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za, zip_uint64_t(i), 0);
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
        zip_stat_init(&st);
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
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
                             ? zip_fopen_index(za, zip_uint64_t(i), 0)
                             : zip_fopen_index_encrypted(za, zip_uint64_t(i), 0, password.constData());
        if (!zf)
            continue;
        QSaveFile out(target);
        bool ok = out.open(QIODevice::WriteOnly);
        char buf[65536];
        while (ok) {
            const zip_int64_t got = zip_fread(zf, buf, sizeof buf);
            if (got < 0)
                ok = false;
            else if (got == 0)
                break;
            else
                ok = out.write(buf, got) == got;
        }
        zip_fclose(zf);
        if (!ok) {
            out.cancelWriting();
            continue;
        }
        if (!out.commit())
            continue;
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (st.valid & ZIP_STAT_MTIME) {
            std::error_code ec;
            const auto when = std::chrono::file_clock::from_sys(
                std::chrono::system_clock::from_time_t(st.mtime));
            std::filesystem::last_write_time(QFile::encodeName(target).toStdString(), when, ec);
        }
        ++count;
    }
    zip_discard(za);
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
