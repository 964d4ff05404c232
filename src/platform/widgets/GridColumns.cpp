#include "platform/widgets/GridColumns.h"

#include "data/ClassTableFields.h"
#include "data/Table.h"
#include "data/WorkAreas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include <algorithm>

namespace talvero::columns {

namespace {

constexpr Qt::Alignment kNumeric = Qt::AlignVCenter | Qt::AlignRight;

GridColumn bound(QString header, QString field, bool editable, int width, Qt::Alignment alignment)
{
    GridColumn c;
    c.header = std::move(header);
    c.field = std::move(field);
    c.editable = editable;
    c.width = width;
    c.alignment = alignment;
    return c;
}

}  // namespace

GridColumn name(const WorkArea& area, QString header, QString separator, int width)
{
    const WorkArea* a = &area;
    return computed(
        std::move(header),
        [a, separator = std::move(separator)](int recno) { return studentName(*a->table(), recno, separator); }, width,
        Qt::AlignVCenter | Qt::AlignLeft);
}

GridColumn recordNumber(QString header, int width)
{
    return computed(
        std::move(header), [](int recno) { return QString::number(recno); }, width);
}

GridColumn grade(QString header, QString field, bool editable, int width)
{
    GridColumn c = bound(std::move(header), std::move(field), editable, width, kNumeric);
    c.zeroBlank = true;
    return c;
}

GridColumn letter(QString header, QString field, bool editable, int width)
{
    GridColumn c = bound(std::move(header), std::move(field), editable, width, Qt::AlignCenter);
    c.upper = true;
    return c;
}

GridColumn absence(QString header, QString field, bool editable, int width)
{
    return grade(std::move(header), std::move(field), editable, width);
}

GridColumn computed(QString header, std::function<QString(int recno)> text, int width, Qt::Alignment alignment)
{
    GridColumn c;
    c.header = std::move(header);
    c.compute = std::move(text);
    c.width = width;
    c.alignment = alignment;
    return c;
}

int fittingWidth(const QStringList& texts, int designed)
{
    // A cell's text keeps the focus frame's margin and one pixel on either side.
    const QFontMetrics metrics(QApplication::font());
    const int margin = 2 * (QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    int width = designed;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text) + margin);
    return width;
}

}  // namespace talvero::columns
