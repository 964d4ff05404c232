#include "data/TeacherFolder.h"

#include "data/MemFile.h"
#include "data/NativeName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using namespace talvero;

namespace {

// A fatal assertion leaves only this helper, not the calling test. The file is closed, and its
// bytes written out, when f goes out of scope.
void touch(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

}  // namespace

TEST(TeacherFolder, FindsFilesWithoutRegardToCase)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("G_INSTIT.MEM")));
    touch(dir.filePath(QStringLiteral("g_prof_tmp.DBF")));
    touch(dir.filePath(QStringLiteral("Año 2024.dbf")));
    const TeacherFolder folder(dir.path());

    EXPECT_EQ(folder.find(QStringLiteral("G_INSTIT.mem")), dir.filePath(QStringLiteral("G_INSTIT.MEM")));
    EXPECT_EQ(folder.find(QStringLiteral("g_prof_tmp.dbf")), dir.filePath(QStringLiteral("g_prof_tmp.DBF")));
    // Case folding has to reach beyond ASCII: Ñ in the request matches ñ on disk. The path
    // returned carries the spelling on disk, not the one asked for.
    EXPECT_EQ(folder.find(QStringLiteral("AÑO 2024.DBF")), dir.filePath(QStringLiteral("Año 2024.dbf")));
    EXPECT_FALSE(folder.find(QStringLiteral("g_memo.mem")));
    EXPECT_TRUE(folder.exists(QStringLiteral("g_instit.mem")));
    // A name with a directory part finds nothing, although its last part exists in the folder.
    EXPECT_FALSE(folder.find(QStringLiteral("../G_INSTIT.MEM")));

    EXPECT_EQ(folder.pathFor(QStringLiteral("g_instit.MEM")), dir.filePath(QStringLiteral("G_INSTIT.MEM")));
    // With no such file yet, the path is built from the name as given; the line before gets the
    // stored spelling instead.
    EXPECT_EQ(folder.pathFor(QStringLiteral("0801A.mem")), dir.filePath(QStringLiteral("0801A.mem")));
    EXPECT_FALSE(folder.pathFor(QStringLiteral("sub/0801A.mem")));
}

// A name written in Windows-1252 is found by its characters, in either case, and the path
// found reaches that file again, to read and to replace.
TEST(TeacherFolder, FindsANameStoredInWindows1252)
{
    QTemporaryDir dir;
    const QByteArray raw = QFile::encodeName(dir.path()) + "/01MA\xd1 01A.mem";
    FILE* f = std::fopen(raw.constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("\x1a", f);
    std::fclose(f);
    const TeacherFolder folder(dir.path());
    for (const QString& name : {QStringLiteral("01MAÑ 01A.mem"), QStringLiteral("01mañ 01a.MEM")}) {
        const std::optional<QString> found = folder.find(name);
        ASSERT_TRUE(found) << name.toStdString();
        EXPECT_EQ(nativeName(*found), raw);
        EXPECT_EQ(shownName(*found), dir.filePath(QStringLiteral("01MAÑ 01A.mem")));
    }
    QString error;
    EXPECT_TRUE(readMemFile(*folder.find(QStringLiteral("01MAÑ 01A.mem")), &error)) << error.toStdString();
    EXPECT_TRUE(writeMemFile(*folder.find(QStringLiteral("01MAÑ 01A.mem")), {}, &error)) << error.toStdString();
    EXPECT_FALSE(folder.find(QStringLiteral("01MAN 01A.mem")));
    // Replaced in place, under its own name (which Qt cannot list, nor remove).
    EXPECT_EQ(::unlink(raw.constData()), 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // Names that are UTF-8 come back as they are.
    for (const char* utf8 : {"Año 2024.dbf", "plain.dbf", "\xf0\x9f\x93\x9a.mem"})
        EXPECT_EQ(nativeName(fromNativeName(QByteArray(utf8))), QByteArray(utf8));
    EXPECT_EQ(nativeName(fromNativeName(QByteArray("a\xc3\x28\xed\xa0\x80\xff"))),
              QByteArray("a\xc3\x28\xed\xa0\x80\xff"));
}

TEST(TeacherFolder, FindsAFileOfASubfolderWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Iconos/6-salir.bmp.d")));
    touch(dir.filePath(QStringLiteral("Iconos/6-SALIR.bmp")));
    touch(dir.filePath(QStringLiteral("Iconos/c8.cur")));
    touch(dir.filePath(QStringLiteral("iconos.txt")));
    touch(dir.filePath(QStringLiteral("secreto.mem")));
    const TeacherFolder folder(dir.path());

    EXPECT_EQ(folder.findIn(QStringLiteral("iconos"), QStringLiteral("6-salir.BMP")),
              dir.filePath(QStringLiteral("Iconos/6-SALIR.bmp")));
    EXPECT_EQ(folder.findIn(QStringLiteral("ICONOS"), QStringLiteral("c8.cur")),
              dir.filePath(QStringLiteral("Iconos/c8.cur")));
    // A folder is no file, a file is no folder, and a missing name is none.
    EXPECT_FALSE(folder.findIn(QStringLiteral("iconos"), QStringLiteral("6-salir.bmp.d")));
    EXPECT_FALSE(folder.findIn(QStringLiteral("iconos.txt"), QStringLiteral("c8.cur")));
    EXPECT_FALSE(folder.findIn(QStringLiteral("iconos"), QStringLiteral("c5.cur")));
    EXPECT_FALSE(folder.findIn(QStringLiteral("fotos"), QStringLiteral("c8.cur")));
    // Neither name reaches outside its folder.
    for (const char* name : {"../secreto.mem", "..", "", "a/c8.cur", "..\\secreto.mem"})
        EXPECT_FALSE(folder.findIn(QStringLiteral("iconos"), QString::fromLatin1(name))) << name;
    for (const char* sub : {"..", ".", "Iconos/..", "", "/"})
        EXPECT_FALSE(folder.findIn(QString::fromLatin1(sub), QStringLiteral("secreto.mem"))) << sub;
}

TEST(TeacherFolder, SafeNamesStayInsideTheFolder)
{
    for (const char* good : {"0801MA_01A.dbf", "1Q1P-JUAN-0042", "con blanco .dbf", " a ", "a..b", ".hidden", "x."})
        EXPECT_EQ(TeacherFolder::safeName(QString::fromLatin1(good)), QString::fromLatin1(good)) << good;
    EXPECT_EQ(TeacherFolder::safeName(QStringLiteral("Peña.dbf")), QStringLiteral("Peña.dbf"));
    const QString bad[] = {
        QString(),
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("..."),
        QStringLiteral(". ."),
        QStringLiteral(" .. "),
        QStringLiteral("a/b"),
        QStringLiteral("../x"),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("a\\b"),
        QStringLiteral("..\\x"),
        QStringLiteral("C:x.dbf"),
        QStringLiteral("x\ny"),
        QStringLiteral("x\ty"),
        QString(QChar(0)) + QStringLiteral("x"),
        QStringLiteral("x\u0085"),
        QStringLiteral("\u007f"),
    };
    for (const QString& b : bad)
        EXPECT_FALSE(TeacherFolder::safeName(b)) << '"' << b.toStdString() << '"';
}

TEST(TeacherFolder, DeletesOnlyTheFoldersOwnFilesOfTheExtension)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    touch(dir.filePath(QStringLiteral("0801A.bak")));
    touch(dir.filePath(QStringLiteral("0802B.BAK")));
    touch(dir.filePath(QStringLiteral("0801A.dbf")));
    touch(dir.filePath(QStringLiteral("notes.bak.txt")));
    touch(dir.filePath(QStringLiteral("bak")));
    touch(dir.filePath(QStringLiteral(".bak")));  // a name that is only the extension
    touch(dir.filePath(QStringLiteral(".BAK.")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    touch(dir.filePath(QStringLiteral("sub/inner.bak")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.bak")));
    const QString target = outside.filePath(QStringLiteral("precious.bak"));
    touch(target, "keep me");
    // A link named like a backup: neither its target nor the link itself is removed.
    ASSERT_TRUE(QFile::link(target, dir.filePath(QStringLiteral("link.bak"))));

    const TeacherFolder folder(dir.path());
    EXPECT_EQ(folder.deleteByExtension(QStringLiteral("bak")), 3);
    const QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral(".BAK."), QStringLiteral("0801A.dbf"), QStringLiteral("bak"),
                                 QStringLiteral("folder.bak"), QStringLiteral("link.bak"),
                                 QStringLiteral("notes.bak.txt"), QStringLiteral("sub")}));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("sub/inner.bak"))));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));

    touch(dir.filePath(QStringLiteral("g_exten.IDX")));
    touch(dir.filePath(QStringLiteral(".idx")));
    touch(dir.filePath(QStringLiteral(".Tmp")));
    EXPECT_EQ(folder.deleteByExtension(QStringLiteral(".idx")), 2);
    EXPECT_EQ(folder.deleteByExtension(QStringLiteral("tmp")), 1);
    EXPECT_EQ(folder.deleteByExtension(QString()), 0);
    EXPECT_EQ(folder.deleteByExtension(QStringLiteral("../bak")), 0);
    EXPECT_EQ(TeacherFolder(dir.filePath(QStringLiteral("missing"))).deleteByExtension(QStringLiteral("bak")), 0);
}
