#pragma once
// One column of a grid: bound to a field or computed from the row's record.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

namespace talvero {

struct GridColumn {
    QString header;
    QString field;                              // bound field; empty for a computed column
    std::function<QString(int recno)> compute;  // text of a computed column
    bool editable = false;                      // a column that is not editable takes no focus
    bool zeroBlank = false;                     // a number 0 shows blank
    bool upper = false;                         // letters upper-cased as typed
    std::optional<QColor> background;
    int width = 0;  // pixels; 0 keeps the default
    Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft;
};

}  // namespace talvero
