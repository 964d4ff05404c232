#pragma once
// One column of a grid: bound to a field or computed from the row's record.

#include "data/Decimal.h"
#include "data/Table.h"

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
    // What a number typed into the column is stored as (a grade above its ceiling: 0), from
    // the whole typed value. Without a rule the number is stored as typed. Either way a value
    // that the field cannot hold is refused and the cell keeps its value.
    std::function<Decimal(const Decimal& typed, const FieldInfo& field)> numberRule;
    std::optional<QColor> background;
    int width = 0;  // pixels; 0 keeps the default
    Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignLeft;
};

}  // namespace talvero
