#pragma once
// Helpers of the table tests: tables written by tests/data/dbf_tool.py (struct, not our
// writer) and read back by dbfread.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tabletest {

inline QString toolPath()
{
    return QStringLiteral(TALVERO_SOURCE_DIR "/tests/data/dbf_tool.py");
}

inline QString goldenDir()
{
    return QStringLiteral(TALVERO_GOLDEN_DIR);
}

inline bool goldenPresent()
{
    return QFile::exists(goldenDir() + QStringLiteral("/dbase_03.dbf"));
}

// Runs python with `args`; returns stdout, or fails the test.
inline QByteArray runPython(const QStringList& args, bool* ok = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(TALVERO_PYTHON), args);
    const bool done = p.waitForFinished(60000);
    const bool good = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = good;
    else
        EXPECT_TRUE(good) << args.join(QLatin1Char(' ')).toStdString() << "\n"
                          << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Writes a table from a JSON description (see dbf_tool.py).
inline void writeTable(const QString& path, const QJsonObject& desc)
{
    runPython({toolPath(), QStringLiteral("write"), path,
               QString::fromUtf8(QJsonDocument(desc).toJson(QJsonDocument::Compact))});
}

// What dbfread reads: {"fields": [...], "records": [[deleted, {name: value}], ...]}.
inline QJsonObject dbfread(const QString& path, bool* ok = nullptr)
{
    const QByteArray out = runPython({toolPath(), QStringLiteral("read"), path}, ok);
    return QJsonDocument::fromJson(out).object();
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline void putBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QJsonArray field(const char* name, const char* type, int length, int decimals = 0, int flags = 0)
{
    return QJsonArray{QString::fromLatin1(name), QString::fromLatin1(type), length, decimals, flags};
}

}  // namespace tabletest
