#include "grading/ExamSheetWindow.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "data/StoredText.h"
#include "grading/ReportCatalogue.h"
#include "rules/ExamFigures.h"
#include "rules/ExamRules.h"
#include "rules/TypedGrades.h"
#include "platform/services/Session.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridColumns.h"
#include "platform/widgets/GridView.h"
#include "registers/ExamWorkbooks.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace talvero {

namespace {

const QColor kRed(255, 0, 0);
const QColor kOlive(128, 128, 0);
const QColor kBlack(0, 0, 0);

// A figure of the row: blank when 0.
QString figureText(const Decimal& v, int decimals)
{
    return v.isZero() ? QString() : v.toFixed(decimals);
}

}  // namespace

ExamSheetWindow::ExamSheetWindow(Session& session, int term, QWidget* parent)
    : SheetFrame(session, {term == 1 ? Size::Maximised : Size::Designed, true, term != 1}, parent),
      m_area(session.areas().current()), m_term(term)
{
    setObjectName(term == 1 ? QStringLiteral("nota_e1") : QStringLiteral("nota_e2"));
    // The caption is the panel's too; the sheet's name tells them apart.
    setAccessibleName(objectName());

    m_codeBox = addHeaderBox(QStringLiteral("cod_mat"), 0, 90);
    m_nameBox = addHeaderBox(QStringLiteral("nom_mat"), 2);
    m_levelBox = addHeaderBox(QStringLiteral("nivel"), 2);
    m_specialityBox = addHeaderBox(QStringLiteral("descrip"), 2);
    buildGrid();
    buildButtons();
    // Made after the grid, so that the grid takes the focus when the sheet opens.
    auto* options = new QWidget(this);
    auto* optionsLayout = new QHBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    m_all = new QRadioButton(QStringLiteral("Todos"), options);
    m_belowSeven = new QRadioButton(QStringLiteral("Solo menores a 7"), options);
    for (QRadioButton* r : {m_all, m_belowSeven}) {
        r->setAccessibleName(r->text());
        optionsLayout->addWidget(r);
    }
    m_all->setChecked(true);
    headerRow()->addWidget(options);
    m_standardLegend = addLegend(standardLegendText());
    m_clubLegend = addLegend(QStringLiteral("EX=9-10 MB=8-8.99 B=7-7.99 R=6-6.99"));

    applySettings();
    connect(grid(), &Grid::cellEntered, this, &ExamSheetWindow::onCellEntered);
    connect(grid(), &Grid::cellLeft, this, &ExamSheetWindow::onCellLeft);
    // Every way out leaves the panel's area selected; nothing else changes.
    connect(this, &QDialog::finished, this, [this] { this->session().areas().select(area::kAssignments); });
}

int ExamSheetWindow::column(Column what) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == what)
            return int(i);
    return -1;
}

void ExamSheetWindow::buildGrid()
{
    Grid* g = addGrid(QStringLiteral("Examen"));
    const int t = m_term;
    const bool second = t == 2;
    WorkArea* area = &m_area;
    const Variables* vars = &session().vars();
    auto figures = [area, t](int recno) {
        const Table* table = area->table();
        auto number = [&](const QString& field) { return table->value(recno, field).asNumber(); };
        return examFigures(number(partialField(t, 1)), number(partialField(t, 2)), number(partialField(t, 3)),
                           number(examField(t)));
    };

    std::vector<GridColumn> cols;
    auto add = [&](Column what, GridColumn c) {
        m_columns.push_back(what);
        cols.push_back(std::move(c));
    };
    add(ColName, columns::name(m_area, second ? QStringLiteral("Estudiante") : QStringLiteral("Apellidos"),
                               QStringLiteral(" "), 250));
    add(ColRecno, columns::recordNumber(QStringLiteral("No."), 36));
    if (second)
        add(ColTerm1, columns::grade(QStringLiteral("1er Quim"), termField(1), false, 56));
    for (int p = 1; p <= 3; ++p)
        add(Column(ColPartial1 + p - 1),
            columns::grade(QStringLiteral("Parcial  %1").arg(p), partialField(t, p), false, 56));
    add(ColSum, columns::computed(
                    QStringLiteral("Suman"), [figures](int r) { return figureText(figures(r).sum, 2); }, 56));
    add(ColAverage,
        columns::computed(
            QStringLiteral("Promedio Parcial"), [figures](int r) { return figureText(figures(r).average, 2); }, 64));
    add(ColPartialsPart,
        columns::computed(
            QStringLiteral("80%"), [figures](int r) { return figureText(figures(r).partialsPart, 3); }, 56));
    GridColumn exam = columns::grade(second ? QStringLiteral("Exam") : QStringLiteral("Exam."), examField(t), true, 56);
    exam.numberRule = gradeCellRule(*vars);
    add(ColExam, std::move(exam));
    add(ColExamPart, columns::computed(
                         QStringLiteral("20%"), [figures](int r) { return figureText(figures(r).examPart, 3); }, 56));
    add(ColTermGrade,
        columns::grade(second ? QStringLiteral("2do Quim") : QStringLiteral("Prom. Quim."), termField(t), false, 60));
    if (second) {
        add(ColFinalAverage, columns::grade(QStringLiteral("Prom Final"), finalAverageField(), false, 60));
        add(ColPromoted,
            columns::computed(
                QStringLiteral("Promovido"),
                [area](int r) { return promotionText(area->table()->value(r, yearResultField()).asText()); }, 84,
                Qt::AlignCenter));
    } else {
        add(ColQuality, columns::computed(
                            QStringLiteral("Cuali tativa"),
                            [area, vars](int r) {
                                const Table* table = area->table();
                                const Decimal grade = table->value(r, termField(1)).asNumber();
                                return isClubSubject(*table, r) ? club_(*vars, grade) : cuali(*vars, grade);
                            },
                            columns::fittingWidth(qualitativeTexts(*vars), 84), Qt::AlignCenter));
    }
    g->addColumns(std::move(cols));

    QHeaderView* rows = g->view()->verticalHeader();
    const int height = second ? 17 : 16;
    rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
    QHeaderView* header = g->view()->horizontalHeader();
    header->setMinimumHeight(2 * header->fontMetrics().height() + 8);
}

void ExamSheetWindow::buildButtons()
{
    const QString print = QStringLiteral("4-print.bmp");
    const QString excel = QStringLiteral("13-excel.bmp");
    auto* salir = addButton(QStringLiteral("Salir"), QStringLiteral("6-salir.bmp"), QStringLiteral("c5.cur"));
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    auto report = [this](QPushButton* b, const QString& name) {
        connect(b, &QPushButton::clicked, this, [this, name] { ver_reporte(session(), name, this); });
    };
    if (m_term == 1) {
        report(addButton(QStringLiteral(" Imprimir"), print), QStringLiteral("d_nota1e"));
    } else {
        report(addButton(QStringLiteral(" Imprimir Nota"), print), QStringLiteral("d_nota2e"));
        report(addButton(QStringLiteral(" Imp. Promovidos"), print), QStringLiteral("d_nota_pr"));
    }
    auto* termWorkbook = addButton(QStringLiteral("Envia informe Excel"), excel);
    connect(termWorkbook, &QPushButton::clicked, this, &ExamSheetWindow::exportTermRegister);
    if (m_term == 2) {
        auto* year = addButton(QStringLiteral("Excel 1Q 2Q Final"), excel);
        connect(year, &QPushButton::clicked, this, &ExamSheetWindow::exportYearSummary);
    }
    endButtonColumn();
}

void ExamSheetWindow::applySettings()
{
    const Variables& vars = session().vars();
    setSchoolCaption();
    if (m_term == 2) {
        // A tall main window makes the second term's sheet taller.
        const bool tall = vars.number(QStringLiteral("largo")) > Decimal::fromInt(40);
        grid()->setFixedHeight(tall ? 550 : 400);
        resize(1160, tall ? 585 : 470);
    }

    m_codeBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("cod_mat"))));
    m_nameBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("nom_mat"))));
    m_levelBox->setText(withoutTrailingBlanks(niv_(vars, session().areas())) + QLatin1Char(' ') + QLatin1Char('"')
                        + m_area.text(QStringLiteral("paral")) + QLatin1Char('"'));
    WorkArea* assignments = session().areas().area(area::kAssignments);
    m_specialityBox->setText(assignments && assignments->isOpen()
                                 ? withoutTrailingBlanks(assignments->text(QStringLiteral("descrip")))
                                 : QString());

    // The scale, from the student the sheet opens on; the colour follows the row's stored value.
    const bool club = isClubSubject(m_area);
    showLegend(club ? m_clubLegend : m_standardLegend);
    const Decimal threshold = Decimal::fromInt(club ? 6 : 7);
    const QColor marked = club ? kOlive : kRed;
    const QString valueField = m_term == 1 ? termField(1) : finalAverageField();
    WorkArea* area = &m_area;
    grid()->setRowColour([area, threshold, marked, valueField](int recno) {
        const Decimal v = area->table()->value(recno, valueField).asNumber();
        return v > Decimal() && v < threshold ? marked : kBlack;
    });

    bindGrid(m_area);
}

void ExamSheetWindow::onCellEntered(int column, int)
{
    QString error;
    if (column == this->column(ColExam) && !capExamGrade(session().vars(), m_area, m_term, &error))
        tellWriteFailure(error);
}

void ExamSheetWindow::onCellLeft(int column, int)
{
    QString error;
    if (column == this->column(ColExam) && !leaveExamCell(session().vars(), m_area, m_term, &error))
        tellWriteFailure(error);
}

void ExamSheetWindow::exportTermRegister()
{
    termRegister(session(), m_term, m_belowSeven->isChecked());
    grid()->followPointer();
}

void ExamSheetWindow::exportYearSummary()
{
    yearSummary(session());
    grid()->followPointer();
}

}  // namespace talvero
