#include "registers/ExportFrame.h"

#include "platform/services/Session.h"
#include "platform/services/SpreadsheetHandOver.h"

#include <QFile>

namespace talvero {

namespace {

void missingSpreadsheet(Session& session)
{
    session.messages().stop(QStringLiteral("Aparentemente no tiene EXCEL instalado en este equipo.\r"
                                           "No será posible volcar esta consulta hacia EXCEL."),
                            QStringLiteral("Falta de Software"));
}

}  // namespace

std::optional<SpreadsheetExport> abrir_excel(Session& session)
{
    auto opener = SpreadsheetHandOver::resolveOpener(session.settings().spreadsheetOpener);
    if (!opener) {
        missingSpreadsheet(session);
        return std::nullopt;
    }
    WorkArea& area = session.areas().current();
    SpreadsheetExport out;
    out.area = session.areas().selected();
    out.startRecno = area.recno();
    area.goTop();
    out.opener = std::move(*opener);
    return out;
}

bool entregar_excel(Session& session, SpreadsheetExport& out, bool listo)
{
    QString error;
    const QString path = SpreadsheetHandOver::writePrivate(out.workbook, &error);
    if (path.isEmpty()) {
        session.messages().stop(error);
        return false;
    }
    // Input is taken during the wait: the sheet may move its pointer, select another area
    // or close; the export's own area is named by its number.
    WorkArea* area = session.areas().area(out.area);
    const Table* table = area->table();
    const int filledRecno = area->recno();
    if (!SpreadsheetHandOver::open(out.opener, path)) {
        QFile::remove(path);
        if (area->table() == table && area->recno() == filledRecno && !area->goTo(out.startRecno)) {
            area->goTo(area->recordCount());
            area->skip();
        }
        if (!out.startStatus.isEmpty())
            session.messages().status(out.startStatus);
        missingSpreadsheet(session);
        return false;
    }
    if (listo)
        session.messages().status(QStringLiteral("Listo"));
    return true;
}

}  // namespace talvero
