#include "data/ClassTableFields.h"
#include "grading/ReportLayouts.h"

namespace talvero {

void partialLayout(ReportBuilder& b)
{
    const ReportName& n = b.name();
    const int t = n.term;
    const int p = n.partial;
    const bool three = n.family == ReportFamily::Three || n.family == ReportFamily::TypedLetter
                       || n.family == ReportFamily::AbsencesThree;
    const bool absences = n.family == ReportFamily::AbsencesTwo || n.family == ReportFamily::AbsencesThree;
    b.numberAndName();
    const int inputs = three ? 3 : 2;
    for (int k = 1; k <= inputs; ++k)
        b.gradeColumn(QStringLiteral("Insumo\n%1").arg(QString::number(k)), gradeField(t, p, k));
    for (int k = 1; k <= inputs; ++k)
        b.gradeColumn(QStringLiteral("Ref.\nAcad. %1").arg(QString::number(k)), gradeField(t, p, k + 3));
    b.gradeColumn(QStringLiteral("Prom."), partialField(t, p));
    b.qualityColumn(partialField(t, p));
    if (n.family == ReportFamily::Two || n.family == ReportFamily::Three) {
        b.textColumn(QStringLiteral("Ambiente\nfísico"), componentField(t, p, 1));
        b.textColumn(QStringLiteral("Relaciones\ninterpers."), componentField(t, p, 2));
    }
    b.textColumn(QStringLiteral("Comp."), letterField(t, p));
    if (absences) {
        b.numberColumn(QStringLiteral("Faltas\nInjust."), absenceField(t, p, false));
        b.numberColumn(QStringLiteral("Faltas\nJustif."), absenceField(t, p, true));
    }
    b.addBehaviourLegend();
    b.setOrientation(QPageLayout::Landscape);
}

}  // namespace talvero
