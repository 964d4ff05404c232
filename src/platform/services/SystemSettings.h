#pragma once
// The program's own settings file: talvero/talvero.ini in the user's configuration folder.

#include <QString>
#include <QStringList>

namespace talvero {

struct SystemSettings {
    QString probeAddress;           // probe/address, "host:port" or a URL ("http://host[:port]/...")
    QString productAccount;         // mail/product_account
    QString productPassword;        // mail/product_password
    QString supportServer;          // support/server
    int supportPort = 465;          // support/port
    QString supportAddress;         // support/address
    QString caFile;                 // tls/ca_file (optional extra CA)
    QStringList spreadsheetOpener;  // spreadsheet/opener: program and arguments, %f = workbook

    // $XDG_CONFIG_HOME/talvero/talvero.ini, else ~/.config/talvero/talvero.ini
    static QString defaultPath();
    // A missing file or key takes its default.
    static SystemSettings load(const QString& path = defaultPath());
    static SystemSettings defaults();
};

}  // namespace talvero
