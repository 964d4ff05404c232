#pragma once
// A teacher folder written for a benchmark by a python script over tools/fixtures.py.

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace talvero::bench {

// Runs `writer` with the source folder, the teacher folder `root` and the class size.
// Empty when the folder was written, else what the writer said.
inline QString writeFixtureFolder(const char* writer, const QString& root, int students)
{
    const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/..");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(writer), source, root, QString::number(students)});
    if (!p.waitForFinished(120000))
        return QStringLiteral("the fixture writer did not finish");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(p.readAllStandardError());
        return said.isEmpty() ? QStringLiteral("the fixture writer failed") : said;
    }
    return {};
}

}  // namespace talvero::bench
