#include "registers/ExportFrame.h"

#include "platform/services/Session.h"
#include "platform/services/SpreadsheetHandOver.h"

namespace talvero {

std::optional<SpreadsheetExport> abrir_excel(Session& session)
{
    auto opener = SpreadsheetHandOver::resolveOpener(session.settings().spreadsheetOpener);
    if (!opener) {
        session.messages().stop(QStringLiteral("Aparentemente no tiene EXCEL instalado en este equipo.\r"
                                               "No será posible volcar esta consulta hacia EXCEL."),
                                QStringLiteral("Falta de Software"));
        return std::nullopt;
    }
    session.areas().current().goTop();
    SpreadsheetExport out;
    out.opener = std::move(*opener);
    return out;
}

bool entregar_excel(Session& session, SpreadsheetExport& out, bool listo)
{
    QString error;
    if (!SpreadsheetHandOver::handOver(out.workbook, out.opener, &error)) {
        session.messages().stop(error);
        return false;
    }
    if (listo)
        session.messages().status(QStringLiteral("Listo"));
    return true;
}

}  // namespace talvero
