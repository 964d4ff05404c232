#include "platform/services/SpreadsheetHandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace talvero {
namespace {

const QString kFileArg = QStringLiteral("%f");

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
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    const QString dir = base + QStringLiteral("/talvero/libros");
    QDir().mkpath(base + QStringLiteral("/talvero"));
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
    const QString dir = privateFolder(error);
    if (dir.isEmpty())
        return false;
    QString path;
    {
        // Made with O_EXCL and mode 0600; the writer then fills it in place.
        QTemporaryFile tmp(dir + QStringLiteral("/libro-XXXXXX.xlsx"));
        if (!tmp.open()) {
            *error = QStringLiteral("No se pudo crear el libro en %1: %2").arg(dir, tmp.errorString());
            return false;
        }
        tmp.setAutoRemove(false);
        path = tmp.fileName();
    }
    if (!book.save(path, error)) {
        QFile::remove(path);
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QStringList cmd = commandFor(opener, path);
    if (!QProcess::startDetached(cmd.first(), cmd.mid(1))) {
        QFile::remove(path);
        *error = QStringLiteral("No se pudo abrir la hoja de cálculo (%1)").arg(cmd.first());
        return false;
    }
    if (writtenPath)
        *writtenPath = path;
    return true;
}

}  // namespace talvero
