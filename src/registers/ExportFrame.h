#pragma once
// The start and the end of every spreadsheet export.

#include "platform/services/Workbook.h"

#include <QStringList>
#include <optional>

namespace talvero {

class Session;

struct SpreadsheetExport {
    QStringList opener;   // the spreadsheet opener found by abrir_excel
    int area = 0;         // the work area selected at abrir_excel
    int startRecno = 0;   // where its table stood before abrir_excel
    QString startStatus;  // the status text shown before abrir_excel, if any
    Workbook workbook;
    WorkbookSheet& sheet() { return workbook.sheet(); }
};

// The start: without a spreadsheet opener, the "Falta de Software" box and nullopt, the
// record pointer untouched. Otherwise the selected table goes to its first record and a
// new, empty workbook is returned.
[[nodiscard]] std::optional<SpreadsheetExport> abrir_excel(Session& session);

// The end: writes the workbook to a new private file and opens it in the spreadsheet
// application; then "Listo" in the status window when `listo` is set. A failed write is
// shown in a stop box; an opener that fails is the missing application again (the box,
// the file removed, `startStatus` shown again, the record pointer back where abrir_excel
// found it unless the teacher moved it during the opener's wait). "Listo" is not shown
// after either. True when handed over. The windows take input while the opener is
// waited for.
[[nodiscard]] bool entregar_excel(Session& session, SpreadsheetExport& out, bool listo);

}  // namespace talvero
