#pragma once
// Reads a workbook back through Debian's python3-openpyxl (tests/support/xlsx_dump.py).

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace talvero::test {

struct XlsxDump {
    QJsonObject root;
    QString error;  // empty when the workbook was read

    static XlsxDump read(const QString& path);
    bool ok() const { return error.isEmpty(); }

    bool has(const QString& cell) const { return root[u"cells"].toObject().contains(cell); }
    QJsonObject cell(const QString& cell) const { return root[u"cells"].toObject()[cell].toObject(); }
    // The cell's value (null when the cell is empty or absent).
    QJsonValue value(const QString& c) const { return cell(c)[u"v"]; }
    QString text(const QString& c) const { return value(c).toString(); }
    double number(const QString& c) const { return value(c).toDouble(); }
    QJsonObject font(const QString& c) const { return cell(c)[u"font"].toObject(); }
    QString fill(const QString& c) const { return cell(c)[u"fill"].toString(); }
    // [style, rgb] of one side ("left", "right", "top", "bottom"); style empty when none.
    QString borderStyle(const QString& c, const QString& side) const
    {
        return cell(c)[u"border"].toObject()[side].toArray().at(0).toString();
    }
    QString borderColor(const QString& c, const QString& side) const
    {
        return cell(c)[u"border"].toObject()[side].toArray().at(1).toString();
    }
    QStringList merges() const;
    // Column width in characters, as the spreadsheet shows it (the file stores 5 pixels more).
    double width(const QString& column) const
    {
        const double stored = root[u"widths"].toObject()[column].toDouble(-1);
        return stored < 0 ? -1 : stored - 5.0 / 7.0;
    }
    double height(int row) const { return root[u"heights"].toObject()[QString::number(row)].toDouble(-1); }
};

// Folder of the running test's own files, made fresh under the system's temp folder.
QString freshTempDir(const QString& tag);

}  // namespace talvero::test
