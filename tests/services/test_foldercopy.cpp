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
    // Names in another code page are beyond the temporary folder's own removal.
    void TearDown() override { static_cast<void>(removeFolder(m_tmp.path())); }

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
        const int fd = ::open(raw(rel).constData(), O_RDONLY);
        if (fd < 0)
            return "<missing>";
        QByteArray bytes(4096, '\0');
        const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
        ::close(fd);
        return bytes.left(n < 0 ? 0 : n);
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

// The folder's own plain files that match, by the bytes of their names: a link, a sub-folder
// and what does not match stay behind; each copy is dated as its source and writable.
TEST_F(FolderCopyTest, CopiesTheMatchingPlainFilesByTheirBytesAndNeverThroughALink)
{
    mkdir("fuera");
    write("fuera/ajena.dbf", "not the teacher's");
    mkdir("prof");
    write("prof/0MU\xd1OZ.dbf", "code page name");
    write("prof/0b.DBF", "upper case");
    write("prof/0ro.dbf", "read-only");
    write("prof/g_exten.dbf", "no match");
    link("../fuera/ajena.dbf", "prof/0enlace.dbf");
    mkdir("prof/0sub.dbf");
    ASSERT_EQ(::chmod(raw("prof/0ro.dbf").constData(), 0444), 0);
    const timespec past[2] = {{1'600'000'000, 0}, {1'600'000'000, 500'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, raw("prof/0ro.dbf").constData(), past, 0), 0);
    mkdir("copia");

    const CopyResult r = copyMatchingFiles(path("prof"), QStringLiteral("0*.dbf"), path("copia"));
    EXPECT_TRUE(r.ok) << r.failed.toStdString();
    EXPECT_EQ(read("copia/0MU\xd1OZ.dbf"), QByteArray("code page name"));
    EXPECT_EQ(read("copia/0b.DBF"), QByteArray("upper case"));
    EXPECT_EQ(read("copia/0ro.dbf"), QByteArray("read-only"));
    EXPECT_FALSE(exists("copia/0enlace.dbf"));
    EXPECT_FALSE(exists("copia/0sub.dbf"));
    EXPECT_FALSE(exists("copia/g_exten.dbf"));
    struct stat st;
    ASSERT_EQ(::stat(raw("copia/0ro.dbf").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_mtim.tv_sec, past[1].tv_sec);
    EXPECT_EQ(st.st_mtim.tv_nsec, past[1].tv_nsec);
    EXPECT_EQ(read("fuera/ajena.dbf"), QByteArray("not the teacher's"));

    // None matches: nothing to copy is a failure that names no file.
    const CopyResult none = copyMatchingFiles(path("prof"), QStringLiteral("*.mem"), path("copia"));
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.failed.isEmpty());
}

// The first copy that fails stops the rest and is named as the teacher reads it; a file
// already in its place is kept as it was.
TEST_F(FolderCopyTest, AFailedCopyIsNamedAndWhatWasThereStays)
{
    mkdir("prof");
    write("prof/0A.dbf", "first");
    write("prof/0A\xd1.dbf", "second");
    write("prof/0B.dbf", "third");
    mkdir("copia");
    write("copia/0A\xd1.dbf", "already there");

    const CopyResult r = copyMatchingFiles(path("prof"), QStringLiteral("0*.dbf"), path("copia"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failed, QStringLiteral("0AÑ.dbf"));
    EXPECT_EQ(read("copia/0A.dbf"), QByteArray("first"));
    EXPECT_EQ(read("copia/0A\xd1.dbf"), QByteArray("already there"));
    EXPECT_FALSE(exists("copia/0B.dbf"));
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
