#include "data/ClassTableFields.h"
#include "grading/ReportLayouts.h"
#include "platform/services/Session.h"

namespace talvero {

void directAverageLayout(ReportBuilder& b)
{
    const ReportName& n = b.name();
    b.numberAndName();
    b.gradeColumn(QStringLiteral("Prom.\nNota"), partialField(n.term, n.partial));
    b.textColumn(QStringLiteral("Comp."), letterField(n.term, n.partial));
    if (b.session().vars().logical(QStringLiteral("em_falt"))) {
        b.numberColumn(QStringLiteral("Falta\nInjus"), absenceField(n.term, n.partial, false));
        b.numberColumn(QStringLiteral("Falta\nJust"), absenceField(n.term, n.partial, true));
    }
    b.addBehaviourLegend();
}

}  // namespace talvero
