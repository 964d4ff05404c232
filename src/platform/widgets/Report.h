#pragma once
// A printable report as plain values: title block, a column table with one row per record,
// the legend and the signature lines. Built once at the click; the renderer only reads it.

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace talvero {

struct ReportColumn {
    QString header;  // "\n" breaks a header into lines
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wide = false;  // takes the width left over (the name column)
};

struct Report {
    QString name;                                     // "d_nota11-2"
    QStringList title;                                // centred lines, the first one larger
    std::vector<std::pair<QString, QString>> fields;  // label, value: the header data
    std::vector<ReportColumn> columns;
    std::vector<QStringList> rows;                        // one text per column
    QStringList legend;                                   // lines under the table
    std::vector<std::pair<QString, QString>> signatures;  // name, role
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

}  // namespace talvero
