#include "grading/ReportCatalogue.h"

#include "grading/ReportLayouts.h"
#include "platform/services/Session.h"
#include "platform/widgets/ReportPreview.h"

namespace talvero {

namespace {

struct Family {
    const char* subject;
    void (*layout)(ReportBuilder&);
};

Family familyOf(ReportFamily f)
{
    switch (f) {
    case ReportFamily::Two:
    case ReportFamily::Three:
    case ReportFamily::TypedLetter: return {"Calificaciones y Comportamiento", partialLayout};
    case ReportFamily::AbsencesTwo:
    case ReportFamily::AbsencesThree: return {"Calificaciones, Comportamiento y Faltas", partialLayout};
    case ReportFamily::DirectAverage: return {"Promedios del Parcial", directAverageLayout};
    case ReportFamily::Exam1:
    case ReportFamily::Exam2: return {"Calificaciones del Quimestre", examLayout};
    case ReportFamily::Promoted: return {"Promoción del Año Lectivo", promotionLayout};
    }
    return {"", promotionLayout};
}

void showReport(Session& session, const QString& name, ReportPreview::Window window, QWidget* parent)
{
    const auto report = buildReport(session, name);
    if (!report) {
        session.messages().stop(QStringLiteral("No se pudo mostrar el reporte %1").arg(name));
        return;
    }
    ReportPreview::show(*report, window, parent, session.messages());
}

}  // namespace

std::optional<Report> buildReport(Session& session, const QString& name)
{
    const auto n = parseReportName(name);
    WorkArea* cls = session.areas().area(area::kClassTable);
    if (!n || !cls || !cls->isOpen())
        return std::nullopt;
    const Family family = familyOf(n->family);
    ReportBuilder builder(session, name, *n, QString::fromUtf8(family.subject));
    family.layout(builder);
    return builder.take();
}

void ver_reporte(Session& session, const QString& name, QWidget* parent)
{
    showReport(session, name, ReportPreview::Window::Host, parent);
}

void plainPreview(Session& session, const QString& name, QWidget* parent)
{
    showReport(session, name, ReportPreview::Window::Plain, parent);
}

}  // namespace talvero
