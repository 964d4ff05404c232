#include "shell/ClassOpening.h"

#include "data/NativeName.h"
#include "data/SlotDetails.h"
#include "data/WholeNumber.h"
#include "grading/DirectAverage.h"
#include "grading/ExamSheet.h"
#include "grading/PartialSheet.h"
#include "platform/services/Session.h"
#include "shell/ClassOpeningRules.h"
#include "shell/ClassOpeningRun.h"

#include <optional>

namespace talvero {

namespace {

const QString kMissingTable =
    QStringLiteral("No existe este paralelo\rAcudir a Secretaría\resta mal cargada su memoria");
const QString kEmptyTable = QStringLiteral("Nomina en blanco mal cargado el paralelo");
const QString kNoCeiling = QStringLiteral("El archivo G_INSTIT.MEM no tiene la nota máxima it_pt como número\r"
                                          "Acudir a Secretaría");

// The variables of one class opening, released on every way out of it.
class OpeningVariables {
public:
    explicit OpeningVariables(Variables& vars) : m_vars(vars) {}
    ~OpeningVariables()
    {
        m_vars.remove(QStringLiteral("filtro"));
        m_vars.remove(QStringLiteral("filtro1"));
        if (m_slotDetails)
            SlotDetails::release(m_vars);
    }
    OpeningVariables(const OpeningVariables&) = delete;
    OpeningVariables& operator=(const OpeningVariables&) = delete;
    void holdSlotDetails() { m_slotDetails = true; }

private:
    Variables& m_vars;
    bool m_slotDetails = false;
};

// The teacher-folder path of a file named from table data; none when the name is not one
// plain file name or no such file exists.
std::optional<QString> existingFile(Session& session, const QString& name)
{
    if (!TeacherFolder::safeName(name))
        return std::nullopt;
    return session.folder().find(name);
}

void stopAtArea1(Session& session, const QString& text)
{
    session.messages().stop(text);
    session.areas().select(area::kAssignments);
}

// Steps shared by both buttons. Returns false when the opening stopped (its message shown,
// area 1 selected).
bool openClass(Session& session, ClassButton button, const ClassFormRunner& runner)
{
    Variables& vars = session.vars();
    WorkAreas& areas = session.areas();
    OpeningVariables opening(vars);

    // Without a ceiling every grade typed would become 0.
    const Value ceiling = vars.get(QStringLiteral("it_pt"));
    if (ceiling.kind() != ValueKind::Number) {
        stopAtArea1(session, kNoCeiling);
        return false;
    }
    vars.set(QStringLiteral("puntos"), ceiling);

    WorkArea& assignment = *areas.area(area::kAssignments);
    const int tr = assignmentNumber(assignment, QStringLiteral("tr"));
    const int parcial = assignmentNumber(assignment, QStringLiteral("parcial"));
    const QString filtro = classTableName(assignment.text(QStringLiteral("cod_ext")),
                                          assignment.text(QStringLiteral("cod_mat")),
                                          assignment.text(QStringLiteral("paral")));
    vars.set(QStringLiteral("filtro"), Value::text(filtro));

    const std::optional<QString> tablePath = existingFile(session, filtro + QStringLiteral(".dbf"));
    if (!tablePath) {
        stopAtArea1(session, kMissingTable);
        return false;
    }

    // The table is opened before the slot details are prepared, so that a table lacking a
    // field the form reads is refused before anything is written; an empty table still
    // gets its slot details before it is refused.
    areas.select(area::kClassTable);
    QString error;
    if (!areas.open(area::kClassTable, *tablePath, OpenMode::Exclusive, &error)) {
        stopAtArea1(session, error);
        return false;
    }
    WorkArea& classArea = *areas.area(area::kClassTable);
    Table& table = *classArea.table();
    QStringList required = requiredClassFields(button == ClassButton::Notas, tr, parcial,
                                               !vars.isEmpty(QStringLiteral("it_n3")));
    const QStringList missing = missingFields(table, required);
    if (button == ClassButton::Notas)
        required << presentReinforcementFields(table);
    const QStringList misfits = misfitFields(table, required, ceiling.asNumber());
    if (table.recordCount() > 0 && (!missing.isEmpty() || !misfits.isEmpty())) {
        const QString text =
            !missing.isEmpty()
                ? QStringLiteral("La tabla %1 no tiene los campos:\r%2\rAcudir a Secretaría")
                      .arg(shownName(table.name()), missing.join(QStringLiteral(", ")))
                : QStringLiteral("La tabla %1 tiene campos de tipo o ancho no válido:\r%2\rAcudir a Secretaría")
                      .arg(shownName(table.name()), misfits.join(QStringLiteral("\r")));
        areas.close(area::kClassTable);
        stopAtArea1(session, text);
        return false;
    }

    if (button == ClassButton::Notas) {
        const QString detailsName = filtro + QStringLiteral(".mem");
        vars.set(QStringLiteral("filtro1"), Value::text(detailsName));
        opening.holdSlotDetails();
        QString detailsError;
        if (const auto detailsPath = session.folder().pathFor(detailsName);
            !detailsPath || !SlotDetails::prepare(vars, *detailsPath, &detailsError))
            session.messages().stop(detailsError.isEmpty() ? QStringLiteral("Detalles de casillas no disponibles")
                                                           : detailsError);
    }

    if (table.recordCount() == 0) {
        stopAtArea1(session, kEmptyTable);
        return false;
    }

    if (button == ClassButton::Notas) {
        const std::vector<NewNumericField> added = missingReinforcementFields(table);
        if (!added.empty() && !table.addNumericFields(added, &error)) {
            areas.close(area::kClassTable);
            stopAtArea1(session, error);
            return false;
        }
    }

    areas.select(area::kSections);
    const std::optional<QString> sectionsPath = session.folder().find(QStringLiteral("g_exten.dbf"));
    if (!sectionsPath || !areas.open(area::kSections, *sectionsPath, OpenMode::Exclusive, &error)) {
        areas.close(area::kClassTable);
        areas.close(area::kSections);
        stopAtArea1(session, sectionsPath ? error : QStringLiteral("No existe el archivo g_exten.dbf"));
        return false;
    }
    areas.area(area::kSections)->setOrder(QStringLiteral("cod_ext"));

    areas.select(area::kClassTable);
    classArea.setRelation(QStringLiteral("cod_ext"), area::kSections);
    if (button == ClassButton::Notas)
        classArea.goTop();
    if (const ClassForm form = classFormFor(button, tr, parcial); form != ClassForm::None)
        runner(session, form, tr, parcial);
    return true;
}

}  // namespace

ClassForm classFormFor(ClassButton button, int tr, int parcial)
{
    if (tr < 1 || tr > 2 || parcial < 1 || parcial > 4)
        return ClassForm::None;
    if (parcial == 4)
        return ClassForm::ExamSheet;
    return button == ClassButton::Notas ? ClassForm::PartialSheet : ClassForm::DirectAverage;
}

void runClassOpening(Session& session, ClassButton button, const ClassFormRunner& runner)
{
    const bool opened = openClass(session, button, runner);
    WorkAreas& areas = session.areas();
    QString error;
    if (opened && button == ClassButton::Notas) {
        if (!areas.close(area::kClassTable, &error))
            session.messages().stop(error);
        areas.close(area::kSections);
    } else if (opened && !areas.flush(area::kClassTable, &error)) {
        // The class stays open: what its form wrote goes to the disk now.
        session.messages().stop(error);
    }
    // "Ingreso Promedio" leaves both areas open; its forms select area 1 when they close,
    // and so does the button when none runs.
    areas.select(area::kAssignments);
}

void ingresoNotas(Session& session, QWidget* parent)
{
    runClassOpening(session, ClassButton::Notas, [parent](Session& s, ClassForm form, int tr, int parcial) {
        if (form == ClassForm::PartialSheet)
            runPartialSheet(s, tr, parcial, parent);
        else if (form == ClassForm::ExamSheet)
            runExamSheet(s, tr, parent);
    });
}

void ingresoPromedio(Session& session, QWidget* parent)
{
    runClassOpening(session, ClassButton::Promedio, [parent](Session& s, ClassForm form, int tr, int parcial) {
        if (form == ClassForm::DirectAverage)
            runDirectAverage(s, tr, parcial, parent);
        else if (form == ClassForm::ExamSheet)
            runExamSheet(s, tr, parent);
    });
}

}  // namespace talvero
