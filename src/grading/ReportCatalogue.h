#pragma once
// The 39 printable reports of the class grade table, by name, and the print buttons' choice
// of name. A report shows the values stored at the click: nothing is recomputed first.

#include "platform/widgets/Report.h"

#include <QStringList>
#include <optional>

class QWidget;

namespace talvero {

class Session;
class Variables;

// "Notas, Comportam." of the partial grade sheet: d_nota{T}{P}-2, -3 or c-3.
QString gradesReportName(const Variables& vars, int term, int partial);
// "Notas, Comp, Faltas": d_nota{T}{P}f-2 or f-3.
QString absencesReportName(const Variables& vars, int term, int partial);
// Every name of the catalogue, in the order of its families.
const QStringList& reportNames();

// The report over the open class (work area 2, every record in stored order, deleted ones
// included); nullopt for a name outside the catalogue.
std::optional<Report> buildReport(Session& session, const QString& name);

// Shows the report in the report host window ("Ver Reporte - " and the name, maximised).
void ver_reporte(Session& session, const QString& name, QWidget* parent);
// Shows the report in the preview's own window.
void plainPreview(Session& session, const QString& name, QWidget* parent);

}  // namespace talvero
