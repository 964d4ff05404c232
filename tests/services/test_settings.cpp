#include "platform/services/SystemSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace talvero;

namespace {

QString writeIni(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("talvero.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

}  // namespace

TEST(SystemSettings, MissingFileOrKeysTakeTheDefaults)
{
    QTemporaryDir dir;
    const SystemSettings d = SystemSettings::defaults();
    EXPECT_EQ(d.probeAddress, QStringLiteral("example.org:80"));
    EXPECT_EQ(d.supportPort, 465);
    EXPECT_EQ(d.spreadsheetOpener, (QStringList{QStringLiteral("xdg-open"), QStringLiteral("%f")}));
    EXPECT_TRUE(d.productPassword.isEmpty());  // nothing secret is built in
    EXPECT_TRUE(d.productAccount.isEmpty());

    const SystemSettings missing = SystemSettings::load(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(missing.probeAddress, d.probeAddress);
    EXPECT_EQ(missing.spreadsheetOpener, d.spreadsheetOpener);

    const SystemSettings partial = SystemSettings::load(writeIni(dir,
                                                                 "[support]\nserver=smtp.example.org\nport=abc\n"));
    EXPECT_EQ(partial.supportServer, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(partial.supportPort, 465);
    EXPECT_EQ(partial.probeAddress, d.probeAddress);
}

TEST(SystemSettings, ReadsEveryKey)
{
    QTemporaryDir dir;
    const QString path = writeIni(dir, "[probe]\naddress=http://127.0.0.1:8080/ping\n"
                                       "[mail]\nproduct_account=producto@example.org\nproduct_password=\"s3cr,et\"\n"
                                       "[support]\nserver=smtp.example.org\nport=587\naddress=ayuda@example.org\n"
                                       "[tls]\nca_file=/tmp/ca.pem\n"
                                       "[spreadsheet]\nopener=soffice --calc \"%f\"\n");
    const SystemSettings s = SystemSettings::load(path);
    EXPECT_EQ(s.probeAddress, QStringLiteral("http://127.0.0.1:8080/ping"));
    EXPECT_EQ(s.productAccount, QStringLiteral("producto@example.org"));
    EXPECT_EQ(s.supportServer, QStringLiteral("smtp.example.org"));
    EXPECT_EQ(s.supportPort, 587);
    EXPECT_EQ(s.productPassword, QStringLiteral("s3cr,et"));
    EXPECT_EQ(s.supportAddress, QStringLiteral("ayuda@example.org"));
    EXPECT_EQ(s.caFile, QStringLiteral("/tmp/ca.pem"));
    EXPECT_EQ(s.spreadsheetOpener,
              (QStringList{QStringLiteral("soffice"), QStringLiteral("--calc"), QStringLiteral("%f")}));
}

TEST(SystemSettings, SpreadsheetOpenerForms)
{
    QTemporaryDir dir;
    struct Case {
        QByteArray line;
        QStringList expected;
    };
    const Case cases[] = {
        {"opener=xdg-open, %f", {QStringLiteral("xdg-open"), QStringLiteral("%f")}},  // an INI list
        {"opener=\"/opt/my office/bin/calc\", %f", {QStringLiteral("/opt/my office/bin/calc"), QStringLiteral("%f")}},
        {"opener=\"\\\"/opt/my office/calc\\\" %f\"", {QStringLiteral("/opt/my office/calc"), QStringLiteral("%f")}},
        {"opener='/opt/a b/calc' --view %f",
         {QStringLiteral("/opt/a b/calc"), QStringLiteral("--view"), QStringLiteral("%f")}},
        {"opener=/opt/a\\\\ b/calc %f", {QStringLiteral("/opt/a b/calc"), QStringLiteral("%f")}},
        {"opener=", SystemSettings::defaults().spreadsheetOpener},
    };
    for (const Case& c : cases) {
        const SystemSettings s = SystemSettings::load(writeIni(dir, "[spreadsheet]\n" + c.line + "\n"));
        EXPECT_EQ(s.spreadsheetOpener, c.expected) << c.line.constData();
    }
}

TEST(SystemSettings, DefaultPathFollowsTheConfigurationFolder)
{
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg-here");
    EXPECT_EQ(SystemSettings::defaultPath(), QStringLiteral("/tmp/cfg-here/talvero/talvero.ini"));
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_TRUE(SystemSettings::defaultPath().endsWith(QStringLiteral("/.config/talvero/talvero.ini")));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SystemSettings::defaultPath(), QDir::homePath() + QStringLiteral("/.config/talvero/talvero.ini"));
    if (!old.isNull())
        qputenv("XDG_CONFIG_HOME", old);
}
