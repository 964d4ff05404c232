#pragma once
// The names of the 39 printable reports: the print buttons' choice of name, and what a name
// says (its family, term and partial) for the report's own title.

#include "data/Variables.h"

#include <QStringList>
#include <optional>

namespace talvero {

enum class ReportFamily { Two, Three, TypedLetter, AbsencesTwo, AbsencesThree, DirectAverage, Exam1, Exam2, Promoted };

struct ReportName {
    ReportFamily family;
    int term = 0;     // 1 or 2; 0 for the year's report
    int partial = 0;  // 1 to 3; 0 for a term's or the year's report
};

// "Notas, Comportam." of the partial grade sheet: d_nota{T}{P}-2, -3 or c-3.
QString gradesReportName(const Variables& vars, int term, int partial);
// "Notas, Comp, Faltas": d_nota{T}{P}f-2 or f-3.
QString absencesReportName(const Variables& vars, int term, int partial);
// Every name of the catalogue, in the order of its families.
const QStringList& reportNames();
// nullopt for a name outside the catalogue.
std::optional<ReportName> parseReportName(const QString& name);

// What the report covers, from its name: "2do. Quimestre  3er. Parcial", "2do. Quimestre",
// or the school year `it_anolec` for the year's report.
QString reportPeriod(const ReportName& name, const Variables& vars);

}  // namespace talvero
