#include "grading/DirectAverageWindow.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "data/StoredText.h"
#include "grading/ReportCatalogue.h"
#include "rules/DirectAverageRules.h"
#include "rules/GradeRules.h"
#include "rules/TypedGrades.h"
#include "platform/services/Session.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/GridView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvero {

namespace {

// Above and below the grid: the frame's margins, and the behaviour legend's row, which it
// keeps while hidden. The grid takes the rest of the form's height.
constexpr int kMarginTop = 6;
constexpr int kMarginBottom = 6;
constexpr int kLegendSpacing = 4;
constexpr int kBand = DirectAverageWindow::kTallHeight - DirectAverageWindow::kTallGridHeight;
constexpr int kLegendHeight = kBand - kMarginTop - kMarginBottom - kLegendSpacing;
// Without absences: the grid narrower, and moved to the right.
constexpr int kNoAbsencesNarrower = 50;
constexpr int kNoAbsencesShift = 10;
constexpr int kCellWidth = 48;

}  // namespace

DirectAverageWindow::DirectAverageWindow(Session& session, int term, int partial, QWidget* parent)
    : SheetFrame(session, {Size::Designed, true, true}, parent), m_area(session.areas().current()), m_term(term),
      m_partial(partial), m_absences(session.vars().logical(QStringLiteral("em_falt")))
{
    setObjectName(QStringLiteral("nota%1%2p").arg(term).arg(partial));
    frameLayout()->setContentsMargins(9, kMarginTop, 9, kMarginBottom);
    frameLayout()->setSpacing(kLegendSpacing);

    buildGrid();
    buildSide();
    m_behaviourLegend = addBehaviourLegend({ColLetter});
    m_behaviourLegend->setFixedHeight(kLegendHeight);
    // The caption is the panel's too; the form's own term and partial tell them apart.
    setAccessibleName(m_termLabel->text() + QStringLiteral("  ") + m_partialLabel->text());

    // Opening, in its order: the caption, the enlargement, the header line, the absences
    // (the columns were left out above), the row colours.
    setSchoolCaption();
    const bool tall = term == 2 && partial == 3
                      && session.vars().number(QStringLiteral("largo")) > Decimal::fromInt(40);
    resize(kWidth, tall ? kTallHeight : kHeight);
    m_codeBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("cod_mat"))));
    m_nameBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("nom_mat"))));
    m_levelBox->setText(classHeaderLine());
    m_levelBox->setCursorPosition(0);  // the line from its start
    if (m_absences) {
        grid()->setFixedWidth(kGridWidth);
    } else {
        grid()->setFixedWidth(kGridWidth - kNoAbsencesNarrower);
        body()->insertSpacing(0, kNoAbsencesShift);
    }
    const QString gradeName = partialField(term, partial);
    WorkArea* area = &m_area;
    grid()->setRowColour([area, gradeName](int recno) {
        const Decimal grade = area->table()->value(recno, gradeName).asNumber();
        return grade > Decimal() && grade < Decimal::fromInt(7) ? QColor(255, 0, 0) : QColor(0, 0, 0);
    });
    bindGrid(m_area);

    connect(grid(), &Grid::cellLeft, this, &DirectAverageWindow::onCellLeft);
    // Esc and the close box leave the cell as " Salir" does, so that every way out leaves the
    // same data behind; then the closing steps.
    setEscapeLeavesCell(true);
    setEscapeRule([this] { closeDown(); });
}

QString DirectAverageWindow::reportName() const
{
    return QStringLiteral("d_nota%1%2p").arg(m_term).arg(m_partial);
}

int DirectAverageWindow::recordNumberColumn() const
{
    return m_absences ? ColJustified + 1 : ColLetter + 1;
}

void DirectAverageWindow::buildGrid()
{
    Grid* g = addGrid(QStringLiteral("Notas"));
    const int t = m_term;
    const int p = m_partial;
    std::vector<GridColumn> cols;
    cols.push_back(columns::name(m_area));
    cols.push_back(columns::grade(QStringLiteral("Prom. Nota"), partialField(t, p), true, kCellWidth));
    cols.back().numberRule = typedDirectAverage;
    cols.push_back(columns::letter(QStringLiteral("Com porta."), letterField(t, p), true, kCellWidth));
    if (m_absences) {
        cols.push_back(columns::absence(QStringLiteral("Falta Injus"), absenceField(t, p, false), true, kCellWidth));
        cols.push_back(columns::absence(QStringLiteral("Falta Just"), absenceField(t, p, true), true, kCellWidth));
    }
    cols.push_back(columns::recordNumber());
    g->addColumns(std::move(cols));

    // Narrow cells wrap their captions on two lines; nothing can be resized by the user.
    QHeaderView* header = g->view()->horizontalHeader();
    header->setMinimumHeight(2 * header->fontMetrics().height() + 8);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(ColName, QHeaderView::Stretch);
    g->view()->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void DirectAverageWindow::buildSide()
{
    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    // "1er. Quimestre  1er. Parcial": the term label and the partial label.
    const QStringList caption = termCaption(m_term, m_partial).value_or(QString()).split(QStringLiteral("  "));
    m_termLabel = makeTitle(QStringLiteral("Notas ") + caption.value(0), side);
    m_partialLabel = makeTitle(caption.value(1), side);
    m_codeBox = makeHeaderBox(QStringLiteral("cod_mat"), side);
    m_nameBox = makeHeaderBox(QStringLiteral("nom_mat"), side);
    m_levelBox = makeHeaderBox(QStringLiteral("nivel"), side);
    for (QWidget* w : std::initializer_list<QWidget*>{m_termLabel, m_partialLabel, m_codeBox, m_nameBox, m_levelBox})
        column->addWidget(w);
    column->addStretch(1);

    QPushButton* imprimir = makeButton(QStringLiteral(" Imprimir"), QStringLiteral("4-print.bmp"), {}, side);
    QPushButton* salir = makeButton(QStringLiteral(" Salir"), QStringLiteral("6-salir.bmp"), {}, side);
    column->addWidget(imprimir);
    column->addWidget(salir);
    connect(imprimir, &QPushButton::clicked, this, [this] { plainPreview(session(), reportName(), this); });
    connect(salir, &QPushButton::clicked, this, [this] {
        closeDown();
        accept();
    });
    body()->addWidget(side, 1);
}

void DirectAverageWindow::onCellLeft(int column, int)
{
    // The grade and the absences stay as typed; the grade is bounded when the form closes.
    if (column != ColLetter)
        return;
    QString error;
    if (!checkTypedLetter(m_area, m_term, m_partial, &error))
        tellWriteFailure(error);
}

void DirectAverageWindow::closeDown()
{
    QString error;
    if (!boundDirectAverages(m_area, m_term, m_partial, &error))
        tellWriteFailure(error);
    grid()->refresh();
    // The class stays open after the form: what it wrote goes to the disk now.
    if (Table* table = m_area.table(); table && !table->flush())
        tellWriteFailure(QStringLiteral("No se pudo llevar al disco la tabla %1.").arg(table->name()));
    session().areas().select(area::kAssignments);
}

}  // namespace talvero
