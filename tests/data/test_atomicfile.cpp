#include "data/AtomicFile.h"
#include "data/TeacherFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace talvero;

namespace {

QString g_folder;
QStringList g_seen;  // the folder's entries while the new file is written

bool look(const char* step)
{
    if (std::strcmp(step, "sync") == 0)
        g_seen << QDir(g_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return true;
}

}  // namespace

// The new file lies beside the old one under an unpredictable name that the panel's clean-up
// of "*.tmp" removes, should a crash leave it behind.
TEST(AtomicFile, NewFileEndsInTmpBesideTheTarget)
{
    QTemporaryDir dir;
    g_folder = dir.path();
    g_seen.clear();
    const QString path = dir.filePath(QStringLiteral("0801A.mem"));
    setAtomicWriteFaultForTesting(&look);
    QString error;
    const bool first = writeFileAtomically(path, "uno", &error);
    const bool second = writeFileAtomically(path, "dos", &error);
    setAtomicWriteFaultForTesting(nullptr);
    ASSERT_TRUE(first && second) << error.toStdString();

    g_seen.removeAll(QStringLiteral("0801A.mem"));
    ASSERT_EQ(g_seen.size(), 2);
    const QRegularExpression name(QStringLiteral("^0801A\\.mem-[A-Za-z0-9]{6}\\.tmp$"));
    for (const QString& temp : g_seen)
        EXPECT_TRUE(name.match(temp).hasMatch()) << temp.toStdString();
    EXPECT_NE(g_seen[0], g_seen[1]);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("0801A.mem")});

    // What a crash would leave: the clean-up takes it and nothing else.
    QFile left(dir.filePath(g_seen[0]));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    EXPECT_EQ(TeacherFolder(dir.path()).deleteByExtension(QStringLiteral("tmp")), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("0801A.mem")});
}

// A link is not replaced by a file of our own, nor written through.
TEST(AtomicFile, ALinkIsNotReplaced)
{
    QTemporaryDir dir, outside;
    const QString target = outside.filePath(QStringLiteral("G_INSTIT.mem"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ajeno");
    }
    const QString link = dir.filePath(QStringLiteral("g_memo.mem"));
    ASSERT_TRUE(QFile::link(target, link));
    QString error;
    EXPECT_FALSE(writeFileAtomically(link, "nuevo", &error));
    EXPECT_TRUE(error.contains(link) && error.contains(QStringLiteral("enlace"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ajeno"));
}
