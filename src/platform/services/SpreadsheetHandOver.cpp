#include "platform/services/SpreadsheetHandOver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace talvero {
namespace {

const QString kFileArg = QStringLiteral("%f");
const QString kNamePrefix = QStringLiteral("libro-");
const QString kNameSuffix = QStringLiteral(".xlsx");
constexpr int kRandomChars = 6;        // the XXXXXX of the temporary file's pattern
constexpr int kWatcherSlackMs = 2000;  // beyond the wait, for a watcher slow to end

QString folderPath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/talvero/libros");
}

// A name that writePrivate gives: "libro-", six letters or digits, ".xlsx".
bool isWorkbookName(const QString& name)
{
    if (name.size() != kNamePrefix.size() + kRandomChars + kNameSuffix.size() || !name.startsWith(kNamePrefix)
        || !name.endsWith(kNameSuffix))
        return false;
    for (qsizetype i = kNamePrefix.size(); i < kNamePrefix.size() + kRandomChars; ++i) {
        const QChar c = name[i];
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

qint64 msSince(const timespec& start)
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Runs in the forked watcher, so it calls only async-signal-safe functions: starts the
// opener in a child of its own and ends with 0 when the opener is still running after
// `waitMs` or ended without an error, else 1. The opener outlives the watcher and is then
// no child of the program: nothing waits for it and nothing is left to reap.
[[noreturn]] void watchOpener(char* const* argv, int waitMs)
{
    ::setsid();
    const pid_t opener = ::_Fork();  // no fork handlers in a forked child
    if (opener < 0)
        ::_exit(1);
    if (opener == 0) {
        ::execve(argv[0], argv, environ);
        ::_exit(127);
    }
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    const timespec step{0, 5 * 1000 * 1000};
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(opener, &status, WNOHANG);
        if (done == opener)
            ::_exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
        if ((done < 0 && errno != EINTR) || msSince(start) >= waitMs)
            ::_exit(0);
        ::nanosleep(&step, nullptr);
    }
}

bool isLibreOffice(const QString& program)
{
    const QString name = QFileInfo(program).fileName().toLower();
    return name.startsWith(u"soffice") || name.startsWith(u"libreoffice") || name == u"localc";
}

std::optional<QString> findProgram(const QString& program)
{
    if (program.isEmpty())
        return std::nullopt;
    if (program.contains(u'/')) {
        const QFileInfo fi(program);
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
        return std::nullopt;
    }
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? std::nullopt : std::optional<QString>(found);
}

}  // namespace

std::optional<QStringList> SpreadsheetHandOver::resolveOpener(const QStringList& setting)
{
    QStringList opener = setting;
    while (!opener.isEmpty() && opener.first().trimmed().isEmpty())
        opener.removeFirst();
    if (opener.isEmpty())
        opener = {QStringLiteral("xdg-open"), kFileArg};
    const auto program = findProgram(opener.first());
    if (!program)
        return std::nullopt;
    opener.first() = *program;
    return opener;
}

QStringList SpreadsheetHandOver::commandFor(const QStringList& opener, const QString& path)
{
    if (opener.isEmpty())
        return {};
    QStringList cmd{opener.first()};
    const bool office = isLibreOffice(opener.first());
    const bool hasNew = opener.contains(QStringLiteral("-n"));
    bool placed = false;
    for (qsizetype i = 1; i < opener.size(); ++i) {
        QString arg = opener[i];
        if (arg.contains(kFileArg)) {
            if (office && !hasNew && !placed)
                cmd << QStringLiteral("-n");
            arg.replace(kFileArg, path);
            placed = true;
        }
        cmd << arg;
    }
    if (!placed) {
        if (office && !hasNew)
            cmd << QStringLiteral("-n");
        cmd << path;
    }
    return cmd;
}

QString SpreadsheetHandOver::privateFolder(QString* error)
{
    const QString dir = folderPath();
    QDir().mkpath(QFileInfo(dir).path());
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("No se pudo crear la carpeta %1").arg(dir);
        return {};
    }
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        *error = QStringLiteral("La carpeta %1 no es una carpeta propia").arg(dir);
        return {};
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        *error = QStringLiteral("No se pudo proteger la carpeta %1").arg(dir);
        return {};
    }
    return dir;
}

QString SpreadsheetHandOver::writePrivate(const Workbook& book, QString* error)
{
    const QString dir = privateFolder(error);
    if (dir.isEmpty())
        return {};
    QString path;
    {
        // Made with O_EXCL and mode 0600; the writer then fills it in place.
        QTemporaryFile tmp(dir + u'/' + kNamePrefix + QStringLiteral("XXXXXX") + kNameSuffix);
        if (!tmp.open()) {
            *error = QStringLiteral("No se pudo crear el libro en %1: %2").arg(dir, tmp.errorString());
            return {};
        }
        tmp.setAutoRemove(false);
        path = tmp.fileName();
    }
    if (!book.save(path, error)) {
        QFile::remove(path);
        return {};
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

bool SpreadsheetHandOver::open(const QStringList& opener, const QString& path, int waitMs)
{
    const QStringList cmd = commandFor(opener, path);
    if (cmd.isEmpty())
        return false;
    std::vector<QByteArray> args;
    args.reserve(size_t(cmd.size()));
    for (const QString& a : cmd)
        args.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The watcher holds the pipe's writing end until it ends (the opener loses it at its
    // exec), so the reading end says when the answer is there.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    const pid_t watcher = ::fork();
    if (watcher < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (watcher == 0) {
        ::close(ends[0]);
        watchOpener(argv.data(), waitMs);
    }
    ::close(ends[1]);
    if (QCoreApplication::instance()) {
        // The event loop goes on meanwhile: the windows answer input and repaint.
        QEventLoop loop;
        QSocketNotifier ended(ends[0], QSocketNotifier::Read);
        QObject::connect(&ended, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        QTimer::singleShot(waitMs + kWatcherSlackMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    ::close(ends[0]);
    // The watcher ends by itself within the wait, also when the loop above was left early.
    int status = 0;
    while (::waitpid(watcher, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SpreadsheetHandOver::handOver(const Workbook& book, const QStringList& opener, QString* error,
                                   QString* writtenPath)
{
    QString localError;
    if (!error)
        error = &localError;
    if (opener.isEmpty()) {
        *error = QStringLiteral("No se encontró la hoja de cálculo");
        return false;
    }
    const QString path = writePrivate(book, error);
    if (path.isEmpty())
        return false;
    if (!open(opener, path)) {
        QFile::remove(path);
        *error = QStringLiteral("No se pudo abrir la hoja de cálculo (%1)").arg(opener.first());
        return false;
    }
    if (writtenPath)
        *writtenPath = path;
    return true;
}

int SpreadsheetHandOver::removeOldWorkbooks(qint64 maxAgeSecs)
{
    const QByteArray dirName = QFile::encodeName(folderPath());
    const int dirFd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return 0;
    struct stat dirSt {};
    if (::fstat(dirFd, &dirSt) != 0 || dirSt.st_uid != ::getuid()) {
        ::close(dirFd);
        return 0;
    }
    DIR* dir = ::fdopendir(dirFd);  // owns dirFd from here
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    const time_t limit = ::time(nullptr) - time_t(maxAgeSecs);
    std::vector<QByteArray> old;
    while (const dirent* e = ::readdir(dir)) {
        if (!isWorkbookName(QFile::decodeName(e->d_name)))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()
            && st.st_mtime < limit)
            old.emplace_back(e->d_name);
    }
    int removed = 0;
    for (const QByteArray& name : old) {
        if (::unlinkat(dirFd, name.constData(), 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace talvero
