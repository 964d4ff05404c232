#include "grading/PartialSheetWindow.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "data/StoredText.h"
#include "grading/DetailSheetWindow.h"
#include "grading/ReportCatalogue.h"
#include "rules/GradeRules.h"
#include "rules/TypedGrades.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/GridView.h"
#include "platform/services/Session.h"
#include "registers/Registers.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace talvero {

namespace {

const QColor kGrey(240, 240, 240);
const QColor kTypedLetter(255, 221, 187);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// Any number other than 1 or 2 gives "3er.", so callers must keep to 1-3.
QString ordinal(int n)
{
    switch (n) {
    case 1: return QStringLiteral("1er.");
    case 2: return QStringLiteral("2do.");
    default: return QStringLiteral("3er.");
    }
}

}  // namespace

// Term 2, partial 3 gives "Notas 2do. Quimestre  3er. Parcial", with two blanks before the
// partial.
QString PartialSheetWindow::titleFor(int term, int partial)
{
    return QStringLiteral("Notas ") + ordinal(term) + QStringLiteral(" Quimestre  ") + ordinal(partial)
           + QStringLiteral(" Parcial");
}

PartialSheetWindow::PartialSheetWindow(Session& session, int term, int partial, QWidget* parent)
    : SheetFrame(session, {Size::Maximised, true, true}, parent), m_area(session.areas().current()), m_term(term),
      m_partial(partial)
{
    setObjectName(QStringLiteral("nota%1%2").arg(term).arg(partial));
    // The caption is the panel's too; the sheet's own title tells them apart.
    setAccessibleName(titleFor(term, partial));
    const Variables& vars = session.vars();
    m_threeInsumos = !vars.isEmpty(QStringLiteral("it_n3"));
    m_behaviourFromComponents = vars.startsWith(QStringLiteral("it_comp"), QStringLiteral("SI"));
    m_absences = vars.logical(QStringLiteral("em_falt"));

    m_title = addTitle(titleFor(term, partial));
    m_codeBox = addHeaderBox(QStringLiteral("cod_mat"), 0, 90);
    m_nameBox = addHeaderBox(QStringLiteral("nom_mat"), 2);
    m_levelBox = addHeaderBox(QStringLiteral("nivel"), 3);

    buildGrid();
    buildButtons();
    m_behaviourLegend = addBehaviourLegend({ColComp1, ColComp2, ColLetter});
    m_clubLegend = addLegend(clubLegendText());
    m_standardLegend = addLegend(standardLegendText());

    applySettings();
    connect(grid(), &Grid::cellLeft, this, &PartialSheetWindow::onCellLeft);
}

void PartialSheetWindow::buildGrid()
{
    Grid* g = addGrid(QStringLiteral("Notas"));
    WorkArea* area = &m_area;
    const int t = m_term;
    const int p = m_partial;
    const Variables* vars = &session().vars();
    const QString partialName = partialField(t, p);

    std::vector<GridColumn> cols;
    cols.push_back(columns::name(m_area));
    for (int k = 1; k <= 6; ++k) {
        cols.push_back(columns::grade(QString::number(k <= 3 ? k : k - 3), gradeField(t, p, k)));
        cols.back().numberRule = gradeCellRule(*vars);
    }
    cols.push_back(columns::grade(QStringLiteral("Prom."), partialName, false, 52));
    cols.push_back(columns::computed(
        QString(),
        [area, vars, partialName](int recno) {
            const Table* table = area->table();
            const Decimal grade = table->value(recno, partialName).asNumber();
            if (grade.isZero())
                return QString();
            return isClubSubject(*table, recno) ? club_(*vars, grade) : cuali(*vars, grade);
        },
        columns::fittingWidth(qualitativeTexts(*vars), 88), Qt::AlignCenter));
    cols.push_back(columns::letter(QStringLiteral("Ambiente físico"), componentField(t, p, 1), false, 72));
    cols.push_back(columns::letter(QStringLiteral("Relaciones interpers."), componentField(t, p, 2), false, 84));
    cols.push_back(columns::letter(QStringLiteral("Comp."), letterField(t, p), false));
    cols.push_back(columns::absence(QStringLiteral("Injus tificada"), absenceField(t, p, false), false));
    cols.push_back(columns::absence(QStringLiteral("Justi ficada"), absenceField(t, p, true), false));
    cols.push_back(columns::recordNumber());
    g->addColumns(std::move(cols));

    g->addGroup(ColIns1, ColIns3, QStringLiteral("INSUMO"));
    g->addGroup(ColRef1, ColRef3, QStringLiteral("Refuerzo Académico"));
    g->addGroup(ColComp1, ColLetter, QStringLiteral("Comportamiento"));
    g->addGroup(ColUnjustified, ColJustified, QStringLiteral("Faltas"));
    auto* header = g->view()->horizontalHeader();
    header->setMinimumHeight(2 * header->fontMetrics().height() + 8);
    // The names take the width that the other columns leave in the window.
    header->setSectionResizeMode(ColName, QHeaderView::Stretch);
}

void PartialSheetWindow::buildButtons()
{
    const QString c8 = QStringLiteral("c8.cur");
    const QString excel = QStringLiteral("13-excel.bmp");
    const QString print = QStringLiteral("4-print.bmp");

    auto* salir = addButton(QStringLiteral(" Salir"), QStringLiteral("6-salir.bmp"), QStringLiteral("c5.cur"));
    auto* promedio = addButton(QStringLiteral("Calcular Promedio"), QStringLiteral("11-wizard.bmp"), c8);
    connect(salir, &QPushButton::clicked, this, &PartialSheetWindow::salir);
    connect(promedio, &QPushButton::clicked, this, &PartialSheetWindow::calcularPromedio);

    QWidget* entry = addButtonGroup(QStringLiteral("Ingreso para el Registro de notas"));
    const QString refPointer = m_term == 2 && m_partial == 3 ? c8 : QString();
    for (int k = 1; k <= 3; ++k) {
        auto* b = addButton(QStringLiteral("Insumo %1").arg(k), QStringLiteral("2-edit.bmp"), c8, entry);
        connect(b, &QPushButton::clicked, this, [this, k] { runDetailSheet(SlotSheet::insumo(k), ColIns1 + k - 1); });
    }
    for (int k = 1; k <= 3; ++k) {
        auto* b = addButton(QStringLiteral("Ref.Acad. %1").arg(k), QStringLiteral("2-edit.bmp"), refPointer, entry);
        // Every reinforcement sheet hands the focus back to the insumo 1 column.
        connect(b, &QPushButton::clicked, this, [this, k] { runDetailSheet(SlotSheet::reinforcement(k), ColIns1); });
    }

    // Their actions come with the report previews.
    QWidget* printing = addButtonGroup(QStringLiteral("IMPRIMIR"));
    auto* grades = addButton(QStringLiteral("Notas, Comportam."), print, c8, printing);
    auto* absences = addButton(QStringLiteral("Notas, Comp, Faltas"), print, c8, printing);
    connect(grades, &QPushButton::clicked, this, &PartialSheetWindow::printGrades);
    connect(absences, &QPushButton::clicked, this, &PartialSheetWindow::printAbsences);

    QWidget* workbooks = addButtonGroup(QStringLiteral("ENVIAR A EXCEL"));
    auto* r6 = addButton(QStringLiteral("Registro 6 casillas"), excel, c8, workbooks);
    auto* summary = addButton(QStringLiteral("Informe Excel"), excel, c8, workbooks);
    auto* r15 = addButton(QStringLiteral("Registro 15 casillas"), excel, c8, workbooks);
    auto* r10 = addButton(QStringLiteral("Registro 10 casillas"), excel, c8, workbooks);
    connect(r6, &QPushButton::clicked, this, [this] { exportRegister(6); });
    connect(r15, &QPushButton::clicked, this, [this] { exportRegister(15); });
    connect(r10, &QPushButton::clicked, this, [this] { exportRegister(10); });
    connect(summary, &QPushButton::clicked, this, &PartialSheetWindow::exportSummary);
    endButtonColumn();
}

void PartialSheetWindow::applySettings()
{
    setSchoolCaption();

    // Header boxes and the header line, from the record the sheet opens on.
    m_codeBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("cod_mat"))));
    m_nameBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("nom_mat"))));
    m_levelBox->setText(classHeaderLine());

    if (!m_threeInsumos) {
        for (int c : {ColIns3, ColRef3}) {
            grid()->setColumnEditable(c, false);
            grid()->setHeader(c, QString());
            grid()->setColumnBackground(c, kGrey);
        }
        button(QStringLiteral("Insumo 3"))->setEnabled(false);
        button(QStringLiteral("Ref.Acad. 3"))->setEnabled(false);
    }
    grid()->setColumnEditable(ColUnjustified, m_absences);
    grid()->setColumnEditable(ColJustified, m_absences);
    if (!m_absences) {
        grid()->setColumnBackground(ColUnjustified, kGrey);
        grid()->setColumnBackground(ColJustified, kGrey);
        button(QStringLiteral("Notas, Comp, Faltas"))->setEnabled(false);
    }
    grid()->setColumnEditable(ColComp1, m_behaviourFromComponents);
    grid()->setColumnEditable(ColComp2, m_behaviourFromComponents);
    grid()->setColumnEditable(ColLetter, !m_behaviourFromComponents);
    if (!m_behaviourFromComponents) {
        grid()->setColumnBackground(ColComp1, kGrey);
        grid()->setColumnBackground(ColComp2, kGrey);
        grid()->setColumnBackground(ColLetter, kTypedLetter);
    }

    // The scale, from the student the sheet opens on.
    const bool club = isClubSubject(m_area);
    showLegend(club ? m_clubLegend : m_standardLegend);
    const Decimal threshold = Decimal::fromInt(club ? 6 : 7);
    const QString partialName = partialField(m_term, m_partial);
    WorkArea* area = &m_area;
    grid()->setRowColour([area, threshold, partialName](int recno) {
        const Decimal grade = area->table()->value(recno, partialName).asNumber();
        return grade > Decimal() && grade < threshold ? kRed : kBlack;
    });

    bindGrid(m_area);
}

void PartialSheetWindow::onCellLeft(int column, int)
{
    const Variables& vars = session().vars();
    QString error;
    bool stored = true;
    switch (column) {
    case ColIns1:
    case ColIns2:
    case ColIns3:
    case ColRef1:
    case ColRef2:
    case ColRef3: stored = calc_parcial(vars, m_area, m_term, m_partial, true, &error); break;
    case ColComp1:
    case ColComp2: stored = calc_comportamiento(m_area, m_term, m_partial, column == ColComp1 ? 1 : 2, &error); break;
    case ColLetter: stored = checkTypedLetter(m_area, m_term, m_partial, &error); break;
    default: break;  // absences are taken as typed
    }
    if (!stored)
        tellWriteFailure(error);
}

void PartialSheetWindow::recalcAllOrSay()
{
    QString error;
    if (!recalcAll(session().vars(), m_area, m_term, m_partial, &error))
        session().messages().stop(error);
}

void PartialSheetWindow::salir()
{
    recalcAllOrSay();
    grid()->refresh();
    accept();
}

void PartialSheetWindow::calcularPromedio()
{
    recalcAllOrSay();
    m_area.goTop();
    grid()->followPointer();
    const int column = grid()->currentColumn();
    grid()->focusColumn(column >= 0 ? column : ColIns1);
}

void PartialSheetWindow::runDetailSheet(const SlotSheet& sheet, int focusColumn)
{
    m_area.goTop();
    DetailSheetWindow::run(session(), sheet, this);
    grid()->followPointer();
    // The focus comes back with the window's activation, which not every window system gives.
    activateWindow();
    grid()->focusColumn(focusColumn);
}

void PartialSheetWindow::exportRegister(int slotCount)
{
    registro_excel(session(), m_term, m_partial, slotCount);
    grid()->followPointer();
}

void PartialSheetWindow::printGrades()
{
    ver_reporte(session(), gradesReportName(session().vars(), m_term, m_partial), this);
    grid()->followPointer();
}

void PartialSheetWindow::printAbsences()
{
    // The report host window in the first sheet only; the preview's own window elsewhere.
    const QString name = absencesReportName(session().vars(), m_term, m_partial);
    if (m_term == 1 && m_partial == 1)
        ver_reporte(session(), name, this);
    else
        plainPreview(session(), name, this);
    grid()->followPointer();
}

void PartialSheetWindow::exportSummary()
{
    informe_excel(session(), m_term, m_partial);
    grid()->followPointer();
}

}  // namespace talvero
