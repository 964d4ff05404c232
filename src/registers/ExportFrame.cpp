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
    if (!SpreadsheetHandOver::open(out.opener, path)) {
        QFile::remove(path);
        WorkArea& area = session.areas().current();
        if (!area.goTo(out.startRecno)) {
            area.goTo(area.recordCount());
            area.skip();
        }
        missingSpreadsheet(session);
        return false;
    }
    if (listo)
        session.messages().status(QStringLiteral("Listo"));
    return true;
}

}  // namespace talvero
