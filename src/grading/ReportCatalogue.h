#pragma once
// The 39 printable reports of the class grade table, by name (the names and the print
// buttons' choice of name are in rules/ReportNames.h). A report shows the values stored at
// the click: nothing is recomputed first.

#include "platform/widgets/Report.h"
#include "rules/ReportNames.h"

#include <optional>

class QWidget;

namespace talvero {

class Session;

// The report over the open class (work area 2, every record in stored order, deleted ones
// included); nullopt for a name outside the catalogue.
std::optional<Report> buildReport(Session& session, const QString& name);

// Shows the report in the report host window ("Ver Reporte - " and the name, maximised).
void ver_reporte(Session& session, const QString& name, QWidget* parent);
// Shows the report in the preview's own window.
void plainPreview(Session& session, const QString& name, QWidget* parent);

}  // namespace talvero
