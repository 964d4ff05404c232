/*
 * Lets tests inspect archives with the zipinfo and unzip programs, and read and write plain files.
 * The archive helpers and runPython go through runProgram, which collects exit code, output and
 * error text.
 */
#include "support/zip_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace talvero::testing {

ProcessResult runProgram(const QString& program, const QStringList& args, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    ProcessResult r;
    if (!p.waitForStarted(timeoutMs))
        return r;
    // A program that asks a question then meets the end of its input instead of waiting for an
    // answer.
    p.closeWriteChannel();
    p.waitForFinished(timeoutMs);
    // A crash is reported as -1, so it cannot pass for a normal exit code.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

ProcessResult runPython(const QString& script, const QStringList& args)
{
    return runProgram(QStringLiteral(TALVERO_PYTHON), QStringList{QStringLiteral("-c"), script} + args);
}

QStringList zipEntries(const QString& archive)
{
    const ProcessResult r = runProgram(QStringLiteral("zipinfo"), {QStringLiteral("-1"), archive});
    // An empty list can therefore mean a failed run as well as an archive without entries.
    if (r.exitCode != 0)
        return {};
    return QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray unzipEntry(const QString& archive, const QString& entry)
{
    // -p sends the bare content to standard output. unzip treats `entry` as a pattern, so * and [
    // are special in it.
    return runProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, entry}).out;
}

QString zipComment(const QString& archive)
{
    const ProcessResult r = runProgram(QStringLiteral("zipinfo"), {QStringLiteral("-z"), archive});
    // zipinfo -z prints the header line, then the comment, then the listing.
    const QStringList lines = QString::fromUtf8(r.out).split(QLatin1Char('\n'));
    return lines.size() > 1 ? lines.at(1).trimmed() : QString();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened looks the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace talvero::testing
