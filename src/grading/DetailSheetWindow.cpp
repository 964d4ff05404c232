#include "grading/DetailSheetWindow.h"

#include "data/ClassTableFields.h"
#include "data/MemFile.h"
#include "data/Procedures.h"
#include "data/SlotDetails.h"
#include "data/StoredText.h"
#include "data/WholeNumber.h"
#include "rules/GradeRules.h"
#include "rules/TypedGrades.h"
#include "platform/services/Session.h"
#include "platform/widgets/CodePageValidator.h"
#include "platform/widgets/DateBox.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridColumns.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace talvero {

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
constexpr int kDescriptionLength = 20;

SheetFrame::Window windowFor(const SlotSheet& sheet)
{
    if (sheet.isReinforcement())
        return {SheetFrame::Size::Designed, true, false};
    return {SheetFrame::Size::Maximised, true, true};
}

}  // namespace

DetailSheetWindow::DetailSheetWindow(Session& session, const SlotSheet& sheet, QWidget* parent)
    : SheetFrame(session, windowFor(sheet), parent), m_sheet(sheet), m_area(session.areas().current())
{
    setObjectName(sheet.formName());
    setWindowTitle(sheet.caption());
    const WorkArea& assignments = *session.areas().area(area::kAssignments);
    m_term = assignmentNumber(assignments, QStringLiteral("tr"));
    m_partial = assignmentNumber(assignments, QStringLiteral("parcial"));

    m_codeBox = addHeaderBox(QStringLiteral("cod_mat"), 0, 90);
    m_nameBox = addHeaderBox(QStringLiteral("nom_mat"), 2);
    m_levelBox = addHeaderBox(QStringLiteral("nivel"), 2);
    m_specialityBox = addHeaderBox(QStringLiteral("descrip"), 2);
    m_codeBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("cod_mat"))));
    m_nameBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("nom_mat"))));
    m_levelBox->setText(withoutTrailingBlanks(niv_(session.vars(), session.areas())) + QLatin1Char(' ')
                        + QLatin1Char('"') + m_area.text(QStringLiteral("paral")) + QLatin1Char('"'));
    if (assignments.isOpen())
        m_specialityBox->setText(withoutTrailingBlanks(assignments.text(QStringLiteral("descrip"))));

    buildGrid();
    buildPages();
    auto* grabar = addButton(QStringLiteral("grabar detalles"), QStringLiteral("5-save.bmp"));
    auto* salir = addButton(QStringLiteral("Salir"), QStringLiteral("6-salir.bmp"));
    endButtonColumn();
    connect(grabar, &QPushButton::clicked, this, &DetailSheetWindow::grabarDetalles);
    connect(salir, &QPushButton::clicked, this, &QDialog::accept);
    if (sheet.isReinforcement())
        resize(900, 560);

    // Every date shown or typed from here on, in this sheet and after it, is in the short form.
    session.setDateMode(DateMode::Short);
    bindGrid(m_area);
    connect(grid(), &Grid::cellLeft, this, &DetailSheetWindow::onCellLeft);
}

void DetailSheetWindow::run(Session& session, const SlotSheet& sheet, QWidget* parent)
{
    DetailSheetWindow window(session, sheet, parent);
    window.exec();
}

void DetailSheetWindow::buildGrid()
{
    Grid* g = addGrid(QStringLiteral("Notas"));
    const QString average = gradeField(m_term, m_partial, m_sheet.gradeNumber());
    std::vector<GridColumn> cols;
    cols.push_back(columns::name(m_area, QStringLiteral("Apellidos, Nombres"), QStringLiteral(", ")));
    cols.push_back(columns::recordNumber(QStringLiteral("No.")));
    for (int n = 1; n <= m_sheet.slotCount(); ++n) {
        cols.push_back(columns::grade(QString::number(n), m_sheet.slotField(n)));
        cols.back().numberRule = gradeCellRule(session().vars());
    }
    cols.push_back(columns::grade(m_sheet.averageHeader(), average, false, 72));
    g->addColumns(std::move(cols));

    WorkArea* area = &m_area;
    const Decimal seven = Decimal::fromInt(7);
    g->setRowColour([area, average, seven](int recno) {
        const Decimal grade = area->table()->value(recno, average).asNumber();
        return grade > Decimal() && grade < seven ? kRed : kBlack;
    });
}

void DetailSheetWindow::buildPages()
{
    m_pages = addPageFrame();
    const QStringList captions = m_sheet.pageCaptions();
    const int perPage = m_sheet.slotsPerPage();
    for (int p = 0; p < captions.size(); ++p) {
        auto* page = new QWidget(m_pages);
        auto* row = new QHBoxLayout(page);
        for (int n = p * perPage + 1; n <= (p + 1) * perPage; ++n)
            row->addWidget(slotBlock(n, page));
        row->addStretch(1);
        m_pages->addTab(page, captions[p]);
    }
}

QWidget* DetailSheetWindow::slotBlock(int n, QWidget* page)
{
    Variables& vars = session().vars();
    const QString descriptionName = m_sheet.descriptionName(n);
    const QString dateName = m_sheet.dateName(n);
    const QString detail = QStringLiteral("Detalle %1.").arg(n);
    const QString fecha = QStringLiteral("Fecha %1.").arg(n);

    auto* block = new QWidget(page);
    auto* column = new QVBoxLayout(block);
    column->addWidget(new QLabel(detail, block));
    auto* description = new QLineEdit(block);
    description->setAccessibleName(detail);
    description->setMaxLength(kDescriptionLength);
    // The slot-detail file keeps no character its code page lacks: such a key is refused.
    description->setValidator(new CodePageValidator(kMemTextCodePage, description));
    description->setText(withoutTrailingBlanks(vars.text(descriptionName)));
    // Kept as a text of 20 characters, as the slot-detail file holds it.
    connect(description, &QLineEdit::textEdited, this, [&vars, descriptionName](const QString& text) {
        vars.set(descriptionName, Value::text(text.leftJustified(kDescriptionLength, QLatin1Char(' '))));
    });
    column->addWidget(description);

    column->addWidget(new QLabel(fecha, block));
    auto* dateRow = new QHBoxLayout;
    auto* date = new DateBox(block);
    date->setAccessibleName(fecha);
    date->setDate(vars.date(dateName));
    connect(date, &DateBox::dateEdited, this,
            [&vars, dateName](const QDate& d) { vars.set(dateName, Value::date(d)); });
    dateRow->addWidget(date);
    dateRow->addWidget(new QLabel(QStringLiteral("dd/mm/aa"), block));
    column->addLayout(dateRow);

    m_descriptions.push_back(description);
    m_dates.push_back(date);
    return block;
}

void DetailSheetWindow::onCellLeft(int column, int)
{
    const int slot = column - ColFirstSlot + 1;
    if (slot < 1 || slot > m_sheet.slotCount())
        return;
    QString error;
    if (!prom_casillas(session().vars(), m_area, m_sheet, m_term, m_partial, slot, &error))
        tellWriteFailure(error);
}

void DetailSheetWindow::commitDates()
{
    for (DateBox* box : m_dates)
        box->commit();
}

void DetailSheetWindow::reject()
{
    commitDates();
    SheetFrame::reject();
}

void DetailSheetWindow::grabarDetalles()
{
    commitDates();
    QString error;
    if (!SlotDetails::save(session().vars(), session().folder(), &error)) {
        session().messages().stop(error);
        return;
    }
    session().messages().notice(QStringLiteral("Grabar listo"), kTitle, 500);
}

}  // namespace talvero
