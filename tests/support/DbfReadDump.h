#pragma once
// A table as python3-dbfread reads it: the outside check of what our data layer wrote.

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace talvero::test {

struct DbfField {
    QString name;  // lower case
    QString type;
    int length = 0;
    int decimals = 0;
};

struct DbfDump {
    bool ok = false;
    QString error;
    std::vector<DbfField> fields;
    // Raw field text (Latin-1) of the live and of the deleted records, in stored order each.
    std::vector<std::map<QString, QString>> records;
    std::vector<std::map<QString, QString>> deleted;

    const DbfField* field(const QString& name) const;
};

DbfDump dbfreadDump(const QString& path);

}  // namespace talvero::test
