#pragma once
// A one-sheet workbook and its .xlsx writer.

#include "platform/services/WorkbookSheet.h"

#include <QString>

namespace talvero {

class Workbook {
public:
    WorkbookSheet& sheet() { return m_sheet; }
    const WorkbookSheet& sheet() const { return m_sheet; }
    QString sheetName() const { return m_sheetName; }
    void setSheetName(const QString& name) { m_sheetName = name; }

    // Writes the workbook as an .xlsx file at `path`. Every formula carries its computed
    // result (or the division-by-zero error), since not every spreadsheet application
    // recalculates on load. On failure returns false with a Spanish message in `error`.
    [[nodiscard]] bool save(const QString& path, QString* error) const;

private:
    WorkbookSheet m_sheet;
    QString m_sheetName = QStringLiteral("Hoja1");
};

}  // namespace talvero
