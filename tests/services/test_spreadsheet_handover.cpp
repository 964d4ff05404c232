// Handing a workbook to the spreadsheet opener.

#include "platform/services/SpreadsheetHandOver.h"
#include "support/OpenerScript.h"
#include "support/XlsxDump.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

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

    // An executable script in the test folder; its output goes nowhere, so that one still
    // running holds no pipe of the test's.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString path = m_dir + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body.startsWith("#!") ? body : "#!/bin/sh\nexec >/dev/null 2>&1\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString m_dir;
};

// Sets the modification time of `path` itself (a link is not followed).
void setAge(const QString& path, qint64 secondsAgo)
{
    const timespec t[2] = {{time(nullptr) - secondsAgo, 0}, {time(nullptr) - secondsAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, AT_SYMLINK_NOFOLLOW), 0)
        << path.toStdString();
}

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
        {{QStringLiteral("/usr/bin/libreoffice")}, {QStringLiteral("/usr/bin/libreoffice"), QStringLiteral("-n"), f}},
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
    const auto sh = SpreadsheetHandOver::resolveOpener({QStringLiteral("sh"), QStringLiteral("-c"),
                                                        QStringLiteral("true")});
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
    f.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out.part\"\nmv \"$0.out.part\" \"$0.out\"\n");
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

TEST_F(HandOverTest, AnOpenerThatFailsHasNotOpenedTheWorkbook)
{
    const int wait = SpreadsheetHandOver::kOpenerWaitMs;
    const struct {
        const char* name;
        QByteArray body;
        bool opened;
        qint64 minMs, maxMs;  // time the hand-over waits
    } cases[] = {
        {"ends at once with an error, as when no program opens workbooks", "echo no >&2\nexit 3\n", false, 0, wait},
        {"cannot start: its interpreter is missing", "#!/no/such/interpreter\n", false, 0, wait},
        {"killed", "kill -9 $$\n", false, 0, wait},
        {"ends without an error", "exit 0\n", true, 0, wait},
        {"ends with an error after the wait", "sleep 3\nexit 1\n", true, wait - 50, wait + 1000},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto opener = SpreadsheetHandOver::resolveOpener({script(QStringLiteral("o%1.sh").arg(++n), c.body)});
        ASSERT_TRUE(opener);
        Workbook wb;
        wb.sheet().setText(1, 1, QStringLiteral("x"));
        QString error, path;
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(SpreadsheetHandOver::handOver(wb, *opener, &error, &path), c.opened);
        EXPECT_GE(t.elapsed(), c.minMs);
        EXPECT_LT(t.elapsed(), c.maxMs);
        // A workbook nobody opened is not left behind.
        const QDir books(m_dir + QStringLiteral("/cache/talvero/libros"));
        EXPECT_EQ(books.entryList(QDir::Files).size(), c.opened ? 1 : 0);
        if (c.opened)
            QFile::remove(path);
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(HandOverTest, AnOpenerStillRunningAfterTheWaitGoesOnByItself)
{
    const QString done = m_dir + QStringLiteral("/done");
    const QString path = m_dir + QStringLiteral("/libro.xlsx");
    QFile(path).open(QIODevice::WriteOnly);
    const auto opener =
        SpreadsheetHandOver::resolveOpener({script(QStringLiteral("slow.sh"), "sleep 2.5\ntouch \"$2\"\n"),
                                            QStringLiteral("%f"), done});
    ASSERT_TRUE(opener);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(SpreadsheetHandOver::open(*opener, path));
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_FALSE(QFile::exists(done));
    // Neither waited for nor stopped: it ends its work after the hand-over returned.
    while (!QFile::exists(done) && t.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(done));
}

// With an application the wait runs the event loop: a timer every 10 ms keeps ticking while
// the opener is waited for, and the outcome is the same as without one.
TEST_F(HandOverTest, TheWaitForTheOpenerLetsTheEventLoopRun)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const int wait = SpreadsheetHandOver::kOpenerWaitMs;
    const struct {
        const char* name;
        QByteArray body;
        bool opened;
        qint64 minMs, maxMs;
    } cases[] = {
        {"stays running, as a spreadsheet application that does not fork", "sleep 5\n", true, wait - 50, wait + 1000},
        {"fails within the wait", "sleep 0.3\nexit 3\n", false, 250, wait},
        {"cannot start", "#!/no/such/interpreter\n", false, 0, 250},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir + QStringLiteral("/libro.xlsx");
        QFile(path).open(QIODevice::WriteOnly);
        const auto opener = SpreadsheetHandOver::resolveOpener({script(QStringLiteral("e%1.sh").arg(++n), c.body)});
        ASSERT_TRUE(opener);
        QElapsedTimer t;
        qint64 last = 0, longestGap = 0;
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, t.elapsed() - last);
            last = t.elapsed();
            ++ticks;
        });
        tick.start(10);
        t.start();
        EXPECT_EQ(SpreadsheetHandOver::open(*opener, path), c.opened);
        const qint64 took = t.elapsed();
        tick.stop();
        longestGap = std::max(longestGap, took - last);
        EXPECT_GE(took, c.minMs);
        EXPECT_LT(took, c.maxMs);
        if (took >= 100) {
            EXPECT_GT(ticks, 0);
            EXPECT_LT(longestGap, 50) << "the event loop stood still for " << longestGap << " ms of " << took;
        }
        std::printf("[ %s ] waited %lld ms, longest stretch without events %lld ms\n", c.name,
                    static_cast<long long>(took), static_cast<long long>(longestGap));
    }
}

TEST_F(HandOverTest, OldWorkbooksOfEarlierRunsAreRemovedAndNothingElse)
{
    QString error;
    const QString books = SpreadsheetHandOver::privateFolder(&error);
    ASSERT_FALSE(books.isEmpty()) << error.toStdString();
    const QString outside = m_dir + QStringLiteral("/outside.xlsx");
    QFile(outside).open(QIODevice::WriteOnly);
    setAge(outside, 3 * 86400);
    const qint64 day = 86400;
    const struct {
        const char* name;
        qint64 age;
        bool removed;
    } files[] = {
        {"libro-aB3dE9.xlsx", 2 * day, true},     {"libro-000001.xlsx", day + 60, true},
        {"libro-fresh1.xlsx", day - 3600, false}, {"libro-abc.xlsx", 2 * day, false},  // not a name the hand-over gives
        {"notas.xlsx", 2 * day, false},           {"libro-aB3dE9.xlsx.bak", 2 * day, false},
    };
    for (const auto& f : files) {
        const QString p = books + u'/' + QLatin1String(f.name);
        QFile(p).open(QIODevice::WriteOnly);
        setAge(p, f.age);
    }
    // A link named like a workbook, and a folder: neither is removed nor followed.
    ASSERT_TRUE(QFile::link(outside, books + QStringLiteral("/libro-link01.xlsx")));
    setAge(books + QStringLiteral("/libro-link01.xlsx"), 3 * day);
    ASSERT_TRUE(QDir().mkdir(books + QStringLiteral("/libro-dir001.xlsx")));
    setAge(books + QStringLiteral("/libro-dir001.xlsx"), 3 * day);

    EXPECT_EQ(SpreadsheetHandOver::removeOldWorkbooks(), 2);
    for (const auto& f : files)
        EXPECT_NE(QFile::exists(books + u'/' + QLatin1String(f.name)), f.removed) << f.name;
    EXPECT_TRUE(QFileInfo(books + QStringLiteral("/libro-link01.xlsx")).isSymLink());
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFileInfo(books + QStringLiteral("/libro-dir001.xlsx")).isDir());

    // The private folder replaced by a link to another folder: nothing is removed there.
    const QString other = m_dir + QStringLiteral("/other");
    ASSERT_TRUE(QDir().mkpath(other));
    QFile(other + QStringLiteral("/libro-zzzzzz.xlsx")).open(QIODevice::WriteOnly);
    setAge(other + QStringLiteral("/libro-zzzzzz.xlsx"), 3 * day);
    ASSERT_TRUE(QDir(books).removeRecursively());
    ASSERT_TRUE(QFile::link(other, books));
    EXPECT_EQ(SpreadsheetHandOver::removeOldWorkbooks(), 0);
    EXPECT_TRUE(QFile::exists(other + QStringLiteral("/libro-zzzzzz.xlsx")));
}

}  // namespace
