#include "support/XlsxDump.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace talvero::test {

XlsxDump XlsxDump::read(const QString& path)
{
    XlsxDump d;
    QProcess p;
    p.start(QStringLiteral(TALVERO_PYTHON), {QStringLiteral(TALVERO_SOURCE_DIR "/tests/support/xlsx_dump.py"), path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        d.error = QStringLiteral("xlsx_dump failed: ") + QString::fromUtf8(p.readAllStandardError());
        return d;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &pe);
    if (pe.error != QJsonParseError::NoError) {
        d.error = QStringLiteral("bad JSON from xlsx_dump: ") + pe.errorString();
        return d;
    }
    d.root = doc.object();
    return d;
}

QStringList XlsxDump::merges() const
{
    QStringList out;
    for (const QJsonValue& v : root[u"merges"].toArray())
        out << v.toString();
    return out;
}

QString freshTempDir(const QString& tag)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/talvero-") + tag + QStringLiteral("-XXXXXX"));
    // Otherwise the folder would be deleted when `dir` goes out of scope, before the caller could
    // use the path.
    dir.setAutoRemove(false);
    return dir.path();
}

}  // namespace talvero::test
