#pragma once
// Helpers for tests that check archives with outside tools.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvero::testing {

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with an argument list (no shell) and waits for it.
ProcessResult runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000);
// Debian's python on a script given as text.
ProcessResult runPython(const QString& script, const QStringList& args = {});

// The entry names of an archive as zipinfo -1 lists them.
QStringList zipEntries(const QString& archive);
// An entry's bytes as unzip -p gives them.
QByteArray unzipEntry(const QString& archive, const QString& entry);
// The archive comment as zipinfo -z shows it (trimmed).
QString zipComment(const QString& archive);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

}  // namespace talvero::testing
