// Handing a workbook to the spreadsheet opener.

#include "platform/services/SpreadsheetHandOver.h"
#include "support/OpenerScript.h"
#include "support/XlsxDump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace talvero;

namespace {

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = talvero::test::freshTempDir(QStringLiteral("handover"));
        ASSERT_TRUE(QDir(m_dir).exists());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir + QStringLiteral("/cache")));
    }
    void TearDown() override { QDir(m_dir).removeRecursively(); }
    QString m_dir;
};

TEST(HandOverCommand, FileArgumentAndLibreOfficeNewDocument)
{
    const QString f = QStringLiteral("/p/libro-ab12.xlsx");
    const struct {
        QStringList opener;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("/usr/bin/xdg-open"), QStringLiteral("%f")}, {QStringLiteral("/usr/bin/xdg-open"), f}},
        {{QStringLiteral("/usr/bin/soffice"), QStringLiteral("--calc"), QStringLiteral("%f")},
         {QStringLiteral("/usr/bin/soffice"), QStringLiteral("--calc"), QStringLiteral("-n"), f}},
        {{QStringLiteral("/usr/bin/libreoffice")},
         {QStringLiteral("/usr/bin/libreoffice"), QStringLiteral("-n"), f}},
        {{QStringLiteral("/usr/bin/soffice"), QStringLiteral("-n"), QStringLiteral("%f")},
         {QStringLiteral("/usr/bin/soffice"), QStringLiteral("-n"), f}},
        {{QStringLiteral("/opt/x"), QStringLiteral("--file=%f"), QStringLiteral("out")},
         {QStringLiteral("/opt/x"), QStringLiteral("--file=") + f, QStringLiteral("out")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpreadsheetHandOver::commandFor(c.opener, f), c.expected) << c.opener.join(u' ').toStdString();
}

TEST_F(HandOverTest, OpenerIsFoundOrReportedMissing)
{
    EXPECT_FALSE(SpreadsheetHandOver::resolveOpener({m_dir + QStringLiteral("/missing.sh"), QStringLiteral("%f")}));
    EXPECT_FALSE(SpreadsheetHandOver::resolveOpener({QStringLiteral("no-such-spreadsheet-program-here")}));
    // A file that is not executable is no opener.
    QFile plain(m_dir + QStringLiteral("/plain.sh"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(SpreadsheetHandOver::resolveOpener({plain.fileName()}));
    const auto sh = SpreadsheetHandOver::resolveOpener({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("true")});
    ASSERT_TRUE(sh);
    EXPECT_TRUE(QFileInfo(sh->first()).isAbsolute());
    EXPECT_EQ(sh->mid(1), (QStringList{QStringLiteral("-c"), QStringLiteral("true")}));
    // Without a setting: the desktop's handler, when the system has one.
    const auto def = SpreadsheetHandOver::resolveOpener({});
    if (def) {
        EXPECT_TRUE(def->first().endsWith(QStringLiteral("/xdg-open")));
    }
}

TEST_F(HandOverTest, WritesAPrivateFileAndStartsTheOpener)
{
    Workbook wb;
    wb.sheet().setText(1, 1, QStringLiteral("hola"));
    const auto opener = SpreadsheetHandOver::resolveOpener(talvero::test::copyingOpener(m_dir));
    ASSERT_TRUE(opener);
    QString error, path1, path2;
    ASSERT_TRUE(SpreadsheetHandOver::handOver(wb, *opener, &error, &path1)) << error.toStdString();
    const QString copy = talvero::test::waitForOpened(m_dir, 1);
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_TRUE(SpreadsheetHandOver::handOver(wb, *opener, &error, &path2)) << error.toStdString();
    ASSERT_FALSE(talvero::test::waitForOpened(m_dir, 2).isEmpty());

    EXPECT_NE(path1, path2);
    const QFileInfo fi(path1);
    EXPECT_EQ(fi.absolutePath(), m_dir + QStringLiteral("/cache/talvero/libros"));
    EXPECT_EQ(fi.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(fi.absolutePath()).permissions() & 0x0077, 0);
    EXPECT_TRUE(QFileInfo(fi.absolutePath()).permissions() & QFile::ExeOwner);
    const auto d = talvero::test::XlsxDump::read(copy);
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.text(QStringLiteral("A1")), QStringLiteral("hola"));
}

TEST_F(HandOverTest, TheOpenerGetsItsArgumentsAsTheyStandWithoutAShell)
{
    // The opener writes each argument on a line of its own.
    const QString script = m_dir + QStringLiteral("/args.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out.part\"\nmv \"$0.out.part\" \"$0.out\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString marker = m_dir + QStringLiteral("/injected");
    const QStringList tricky{QStringLiteral("$(touch ") + marker + u')', QStringLiteral("a;touch ") + marker,
                             QStringLiteral("`touch ") + marker + u'`', QStringLiteral("dos palabras")};
    const auto opener = SpreadsheetHandOver::resolveOpener(QStringList{script, QStringLiteral("%f")} + tricky);
    ASSERT_TRUE(opener);
    Workbook wb;
    wb.sheet().setText(1, 1, QStringLiteral("x"));
    QString error, path;
    ASSERT_TRUE(SpreadsheetHandOver::handOver(wb, *opener, &error, &path)) << error.toStdString();
    QFile out(script + QStringLiteral(".out"));
    for (int i = 0; i < 500 && !out.exists(); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(out.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(got, QStringList{path} + tricky);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(HandOverTest, AFolderThatCannotBeMadeLeavesNoFileAndSaysWhy)
{
    // The cache folder is a plain file: nothing can be written below it.
    QFile blocker(m_dir + QStringLiteral("/cache"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Workbook wb;
    wb.sheet().setText(1, 1, QStringLiteral("x"));
    const auto opener = SpreadsheetHandOver::resolveOpener(talvero::test::copyingOpener(m_dir));
    ASSERT_TRUE(opener);
    QString error;
    EXPECT_FALSE(SpreadsheetHandOver::handOver(wb, *opener, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(talvero::test::openedCount(m_dir), 0);
}

}  // namespace
