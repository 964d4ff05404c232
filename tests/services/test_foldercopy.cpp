#include "platform/services/FolderCopy.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvero;

namespace {

class FolderCopyTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }

    QByteArray raw(const QByteArray& rel) const { return QFile::encodeName(m_tmp.path()) + '/' + rel; }
    QString path(const QByteArray& rel) const { return QFile::decodeName(raw(rel)); }
    void mkdir(const QByteArray& rel) const { ASSERT_EQ(::mkdir(raw(rel).constData(), 0755), 0) << rel.constData(); }
    void write(const QByteArray& rel, const QByteArray& bytes) const
    {
        const int fd = ::open(raw(rel).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << rel.constData();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    void link(const QByteArray& target, const QByteArray& rel) const
    {
        ASSERT_EQ(::symlink(target.constData(), raw(rel).constData()), 0) << rel.constData();
    }
    bool exists(const QByteArray& rel) const
    {
        struct stat st;
        return ::lstat(raw(rel).constData(), &st) == 0;
    }
    QByteArray read(const QByteArray& rel) const
    {
        QFile f(path(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_tmp;
};

}  // namespace

// Names in another code page, a sub-folder, links to a file and to a folder outside: all go,
// the links' targets stay.
TEST_F(FolderCopyTest, RemovesEveryNameByItsBytesAndNeverFollowsALink)
{
    mkdir("fuera");
    write("fuera/0notas.dbf", "the teacher's table");
    mkdir("fuera/otra");
    write("fuera/otra/g_exten.dbf", "kept");
    mkdir("viejo");
    write("viejo/0\xe1rbol.dbf", "stale copy");
    mkdir("viejo/sub\xd1");
    write("viejo/sub\xd1/x\xe1.dbf", "stale");
    link("../fuera/0notas.dbf", "viejo/enlace.dbf");
    link("../fuera/otra", "viejo/carpeta");
    link("../../fuera", "viejo/sub\xd1/arriba");

    EXPECT_TRUE(removeFolder(path("viejo")));
    EXPECT_FALSE(exists("viejo"));
    EXPECT_EQ(read("fuera/0notas.dbf"), QByteArray("the teacher's table"));
    EXPECT_EQ(read("fuera/otra/g_exten.dbf"), QByteArray("kept"));

    // A link in the folder's place is removed, its target kept whole.
    link("fuera", "enlazada");
    EXPECT_TRUE(removeFolder(path("enlazada")));
    EXPECT_FALSE(exists("enlazada"));
    EXPECT_EQ(read("fuera/0notas.dbf"), QByteArray("the teacher's table"));

    // A plain file of that name is not a folder of ours: it stays.
    write("archivo", "own file");
    EXPECT_FALSE(removeFolder(path("archivo")));
    EXPECT_EQ(read("archivo"), QByteArray("own file"));
    EXPECT_TRUE(removeFolder(path("nada")));
}

TEST_F(FolderCopyTest, EmptyFolderIsARealFolderWithNothingInIt)
{
    mkdir("vacia");
    mkdir("llena");
    write("llena/.oculto", "x");
    link("vacia", "enlace");
    write("archivo", "x");
    EXPECT_TRUE(isEmptyFolder(path("vacia")));
    EXPECT_FALSE(isEmptyFolder(path("llena")));
    EXPECT_FALSE(isEmptyFolder(path("enlace")));
    EXPECT_FALSE(isEmptyFolder(path("archivo")));
    EXPECT_FALSE(isEmptyFolder(path("nada")));
}

TEST(FolderCopyText, UTF8OrElseTheWindowsCodePage)
{
    EXPECT_EQ(textAsWritten("MU\xC3\x91OZ"), QStringLiteral("MUÑOZ"));
    EXPECT_EQ(textAsWritten("MU\xD1OZ"), QStringLiteral("MUÑOZ"));
    EXPECT_EQ(textAsWritten("0\xe1rbol.dbf"), QStringLiteral("0árbol.dbf"));
    EXPECT_EQ(textAsWritten("\xE2\x82\xAC 5"), QStringLiteral("€ 5"));
    EXPECT_EQ(textAsWritten("\x80 5"), QStringLiteral("€ 5"));
    EXPECT_EQ(textAsWritten(""), QString());
}
