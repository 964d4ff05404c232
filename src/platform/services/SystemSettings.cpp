#include "platform/services/SystemSettings.h"

#include <QDir>
#include <QSettings>

namespace talvero {

namespace {

// A single string taken as a program and its arguments: blanks separate, '...' and "..."
// group, a backslash outside single quotes takes the next character as it is.
QStringList splitCommand(const QString& text)
{
    QStringList out;
    QString current;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == u'\\' && quote == u'"' && i + 1 < text.size())
                current += text[++i];
            else
                current += c;
            continue;
        }
        if (c.isSpace()) {
            if (inWord)
                out << current;
            current.clear();
            inWord = false;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            inWord = true;
        } else if (c == u'\\' && i + 1 < text.size()) {
            current += text[++i];
            inWord = true;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        out << current;
    return out;
}

// The INI reader turns an unquoted value with commas into a list: take it back as text.
QString textOf(const QSettings& s, const QString& key, const QString& fallback)
{
    if (!s.contains(key))
        return fallback;
    const QVariant v = s.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

}  // namespace

QString SystemSettings::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/talvero/talvero.ini");
}

SystemSettings SystemSettings::defaults()
{
    SystemSettings s;
    // A neutral public web address; a school sets its own probe in the settings file.
    s.probeAddress = QStringLiteral("example.org:80");
    s.supportPort = 465;
    s.spreadsheetOpener = {QStringLiteral("xdg-open"), QStringLiteral("%f")};
    return s;
}

SystemSettings SystemSettings::load(const QString& path)
{
    SystemSettings out = defaults();
    if (path.isEmpty() || !QFile::exists(path))
        return out;
    const QSettings s(path, QSettings::IniFormat);

    out.probeAddress = textOf(s, QStringLiteral("probe/address"), out.probeAddress).trimmed();
    if (out.probeAddress.isEmpty())
        out.probeAddress = defaults().probeAddress;
    out.productAccount = textOf(s, QStringLiteral("mail/product_account"), out.productAccount).trimmed();
    out.productPassword = textOf(s, QStringLiteral("mail/product_password"), out.productPassword);
    out.supportServer = textOf(s, QStringLiteral("support/server"), out.supportServer).trimmed();
    out.supportAddress = textOf(s, QStringLiteral("support/address"), out.supportAddress).trimmed();
    out.caFile = textOf(s, QStringLiteral("tls/ca_file"), out.caFile).trimmed();

    if (s.contains(QStringLiteral("support/port"))) {
        bool ok = false;
        const int port = s.value(QStringLiteral("support/port")).toString().trimmed().toInt(&ok);
        if (ok && port > 0 && port < 65536)
            out.supportPort = port;
    }

    const QString openerKey = QStringLiteral("spreadsheet/opener");
    if (s.contains(openerKey)) {
        const QVariant v = s.value(openerKey);
        QStringList opener;
        if (v.typeId() == QMetaType::QStringList) {
            for (const QString& part : v.toStringList()) {
                if (!part.trimmed().isEmpty())
                    opener << part.trimmed();
            }
        } else {
            opener = splitCommand(v.toString());
        }
        if (!opener.isEmpty())
            out.spreadsheetOpener = opener;
    }
    return out;
}

}  // namespace talvero
