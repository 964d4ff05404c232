#pragma once
// Builders of the grid columns that the forms share. Widths are pixels; each builder takes
// the header text (the forms' headers differ) and gives the column its usual display.

#include "platform/widgets/GridColumn.h"

#include <QStringList>

namespace talvero {

class WorkArea;

namespace columns {

// The student: apellid without trailing blanks, the separator, nombres ("Apellidos, Nombres"
// uses ", "). Takes no focus.
GridColumn name(const WorkArea& area, QString header = QStringLiteral("Apellidos / Nombres"),
                QString separator = QStringLiteral(" "), int width = 260);
// The record number of the row's record (the student's row number). Takes no focus.
GridColumn recordNumber(QString header = {}, int width = 36);
// A grade (or slot) bound to a number field: right-aligned, 0 shown blank.
GridColumn grade(QString header, QString field, bool editable = true, int width = 48);
// A letter bound to a text field: centred, letters upper-cased as typed.
GridColumn letter(QString header, QString field, bool editable = true, int width = 48);
// A count of absences bound to a number field: right-aligned, 0 shown blank.
GridColumn absence(QString header, QString field, bool editable = true, int width = 56);
// Text computed from the row's record number; never takes the focus.
GridColumn computed(QString header, std::function<QString(int recno)> text, int width,
                    Qt::Alignment alignment = Qt::AlignVCenter | Qt::AlignRight);

// A width of at least `designed` pixels in which each of `texts` is shown whole in the
// program's font.
int fittingWidth(const QStringList& texts, int designed);

}  // namespace columns
}  // namespace talvero
