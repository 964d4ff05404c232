/*
 * Stands in for a spreadsheet program with a shell script that keeps numbered copies of what it is
 * told to open. The test learns of an opening by polling for the copy's file name.
 */
#include "support/OpenerScript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace talvero::test {

QStringList copyingOpener(const QString& dir)
{
    QDir().mkpath(dir + QStringLiteral("/opened"));
    const QString script = dir + QStringLiteral("/opener.sh");
    QFile f(script);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // The copy is renamed into place, so a waiting test never reads half a file.
    f.write("#!/bin/sh\n"
            "out=\"$2/opened\"\n"
            "n=$(ls \"$out\" | grep -c '\\.xlsx$')\n"
            "n=$((n + 1))\n"
            "cp \"$1\" \"$out/.part\" && mv \"$out/.part\" \"$out/$n.xlsx\"\n"
            "echo \"$1\" >> \"$2/paths.txt\"\n");
    // Closing flushes the buffered text, so the script is whole before it can be run.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The script takes the workbook as $1 and `dir` as $2, so this order matters.
    return {script, QStringLiteral("%f"), dir};
}

int openedCount(const QString& dir)
{
    return int(QDir(dir + QStringLiteral("/opened")).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size());
}

QString waitForOpened(const QString& dir, int n, int timeoutMs)
{
    const QString path = dir + QStringLiteral("/opened/%1.xlsx").arg(n);
    QElapsedTimer t;
    t.start();
    // With a timeout of 0 the loop ends before its first look.
    while (t.elapsed() < timeoutMs) {
        if (QFile::exists(path))
            return path;
        QThread::msleep(20);
    }
    return {};
}

}  // namespace talvero::test
