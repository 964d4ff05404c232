#include "grading/PartialSheetWindow.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "data/StoredText.h"
#include "grading/rules/GradeRules.h"
#include "platform/widgets/Pictures.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/GridWorkAreaSource.h"
#include "platform/services/Session.h"
#include "registers/Registers.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace talvero {

namespace {

const QColor kGrey(240, 240, 240);
const QColor kTypedLetter(255, 221, 187);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

QString ordinal(int n)
{
    switch (n) {
    case 1: return QStringLiteral("1er.");
    case 2: return QStringLiteral("2do.");
    default: return QStringLiteral("3er.");
    }
}

}  // namespace

QString PartialSheetWindow::titleFor(int term, int partial)
{
    return QStringLiteral("Notas ") + ordinal(term) + QStringLiteral(" Quimestre  ") + ordinal(partial)
           + QStringLiteral(" Parcial");
}

PartialSheetWindow::PartialSheetWindow(Session& session, int term, int partial, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMaximizeButtonHint),
      m_session(session), m_area(session.areas().current()), m_term(term), m_partial(partial)
{
    setModal(true);
    setObjectName(QStringLiteral("nota%1%2").arg(term).arg(partial));
    // The caption is the panel's too; the sheet's own title tells them apart.
    setAccessibleName(titleFor(term, partial));
    const Variables& vars = session.vars();
    m_threeInsumos = !vars.isEmpty(QStringLiteral("it_n3"));
    m_behaviourFromComponents = vars.startsWith(QStringLiteral("it_comp"), QStringLiteral("SI"));
    m_absences = vars.logical(QStringLiteral("em_falt"));

    const QIcon icon = iconosIcon(session.folder(), QStringLiteral("pv7381.ico"));
    if (!icon.isNull())
        setWindowIcon(icon);

    auto* root = new QVBoxLayout(this);
    m_title = new QLabel(titleFor(term, partial), this);
    QFont big = m_title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    m_title->setFont(big);
    m_title->setAlignment(Qt::AlignCenter);
    root->addWidget(m_title);

    auto* heads = new QHBoxLayout;
    m_codeBox = new QLineEdit(this);
    m_nameBox = new QLineEdit(this);
    m_levelBox = new QLineEdit(this);
    for (QLineEdit* box : {m_codeBox, m_nameBox, m_levelBox}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    m_codeBox->setAccessibleName(QStringLiteral("cod_mat"));
    m_nameBox->setAccessibleName(QStringLiteral("nom_mat"));
    m_levelBox->setAccessibleName(QStringLiteral("nivel"));
    m_codeBox->setMaximumWidth(90);
    heads->addWidget(m_codeBox);
    heads->addWidget(m_nameBox, 2);
    heads->addWidget(m_levelBox, 3);
    root->addLayout(heads);

    auto* middle = new QHBoxLayout;
    m_grid = new Grid(this);
    buildGrid();
    middle->addWidget(m_grid, 1);
    auto* panel = new QWidget(this);
    buildButtons(panel);
    middle->addWidget(panel);
    root->addLayout(middle, 1);

    m_behaviourLegend = new QLabel(
        QStringLiteral("A=muy-satisfactorio B=satisfactorio C=poco-satisfactorio D=mejorable E=insatisfactorio"), this);
    m_clubLegend = new QLabel(QStringLiteral("EX=9-10 Excelente MB=8-8.99 Muy Buena B=7-7.99 Buena R=6-6.99 Regular"), this);
    m_standardLegend = new QLabel(QStringLiteral("DAR=9.00-10 AAR=7.00-8.99 PAR=4.01-6.99 NAR=0.01-4.00"), this);
    for (QLabel* l : {m_behaviourLegend, m_clubLegend, m_standardLegend})
        root->addWidget(l);
    m_behaviourLegend->hide();

    applySettings();
    connect(m_grid, &Grid::cellEntered, this, &PartialSheetWindow::onCellEntered);
    connect(m_grid, &Grid::cellLeft, this, &PartialSheetWindow::onCellLeft);
    // Told after the focus change that stored the value has run to its end.
    connect(m_grid, &Grid::writeFailed, this, &PartialSheetWindow::tellWriteFailure);
    // Maximised; without a window manager to do it, the screen's size all the same.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

PartialSheetWindow::~PartialSheetWindow()
{
    // The grid goes before the source it reads.
    delete m_grid;
    m_grid = nullptr;
}

void PartialSheetWindow::buildGrid()
{
    WorkArea* area = &m_area;
    const int t = m_term;
    const int p = m_partial;
    const Variables* vars = &m_session.vars();
    const QString partialName = partialField(t, p);
    const auto numeric = Qt::AlignVCenter | Qt::AlignRight;
    const auto centred = Qt::AlignCenter;

    auto bound = [](QString header, QString field, bool editable, bool zeroBlank, bool upper, int width,
                    Qt::Alignment align) {
        GridColumn c;
        c.header = std::move(header);
        c.field = std::move(field);
        c.editable = editable;
        c.zeroBlank = zeroBlank;
        c.upper = upper;
        c.width = width;
        c.alignment = align;
        return c;
    };
    auto computed = [](QString header, std::function<QString(int)> f, int width, Qt::Alignment align) {
        GridColumn c;
        c.header = std::move(header);
        c.compute = std::move(f);
        c.width = width;
        c.alignment = align;
        return c;
    };

    m_grid->addColumn(computed(QStringLiteral("Apellidos / Nombres"), [area](int recno) {
        const Table* table = area->table();
        return withoutTrailingBlanks(table->value(recno, QStringLiteral("apellid")).asText()) + QLatin1Char(' ')
               + withoutTrailingBlanks(table->value(recno, QStringLiteral("nombres")).asText());
    }, 260, Qt::AlignVCenter | Qt::AlignLeft));
    for (int k = 1; k <= 6; ++k)
        m_grid->addColumn(bound(QString::number(k <= 3 ? k : k - 3), gradeField(t, p, k), true, true, false, 48, numeric));
    m_grid->addColumn(bound(QStringLiteral("Prom."), partialName, false, true, false, 52, numeric));
    m_grid->addColumn(computed(QString(), [area, vars, partialName](int recno) {
        const Table* table = area->table();
        const Decimal grade = table->value(recno, partialName).asNumber();
        if (grade.isZero())
            return QString();
        return table->value(recno, QStringLiteral("cuan")).startsWith(QStringLiteral("S")) ? club_(*vars, grade)
                                                                                           : cuali(*vars, grade);
    }, 88, centred));
    m_grid->addColumn(bound(QStringLiteral("Ambiente físico"), componentField(t, p, 1), false, false, true, 72, centred));
    m_grid->addColumn(bound(QStringLiteral("Relaciones interpers."), componentField(t, p, 2), false, false, true, 84, centred));
    m_grid->addColumn(bound(QStringLiteral("Comp."), letterField(t, p), false, false, true, 48, centred));
    m_grid->addColumn(bound(QStringLiteral("Injus tificada"), absenceField(t, p, false), false, true, false, 56, numeric));
    m_grid->addColumn(bound(QStringLiteral("Justi ficada"), absenceField(t, p, true), false, true, false, 56, numeric));
    m_grid->addColumn(computed(QString(), [](int recno) { return QString::number(recno); }, 36, numeric));

    m_grid->addGroup(ColIns1, ColIns3, QStringLiteral("INSUMO"));
    m_grid->addGroup(ColRef1, ColRef3, QStringLiteral("Refuerzo Académico"));
    m_grid->addGroup(ColComp1, ColLetter, QStringLiteral("Comportamiento"));
    m_grid->addGroup(ColUnjustified, ColJustified, QStringLiteral("Faltas"));
    auto* header = m_grid->view()->horizontalHeader();
    header->setMinimumHeight(2 * header->fontMetrics().height() + 8);
    m_grid->view()->setAccessibleName(QStringLiteral("Notas"));
}

QPushButton* PartialSheetWindow::addButton(QWidget* box, const QString& caption, const QString& picture,
                                           const QString& pointer)
{
    auto* b = new QPushButton(caption, box);
    b->setAccessibleName(caption);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    decorateButton(b, m_session.folder(), picture, pointer);
    // Connected first, so it runs before the button's own action.
    connect(b, &QPushButton::clicked, this, [this, b] { takeFocus(b); });
    box->layout()->addWidget(b);
    m_buttons.push_back(b);
    return b;
}

void PartialSheetWindow::buildButtons(QWidget* panel)
{
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(0, 0, 0, 0);
    const QString c8 = QStringLiteral("c8.cur");
    const QString excel = QStringLiteral("13-excel.bmp");
    const QString print = QStringLiteral("4-print.bmp");

    auto* salir = addButton(panel, QStringLiteral(" Salir"), QStringLiteral("6-salir.bmp"), QStringLiteral("c5.cur"));
    auto* promedio = addButton(panel, QStringLiteral("Calcular Promedio"), QStringLiteral("11-wizard.bmp"), c8);
    connect(salir, &QPushButton::clicked, this, &PartialSheetWindow::salir);
    connect(promedio, &QPushButton::clicked, this, &PartialSheetWindow::calcularPromedio);

    auto group = [&](const QString& caption) {
        auto* box = new QWidget(panel);
        auto* l = new QVBoxLayout(box);
        l->setContentsMargins(0, 6, 0, 0);
        auto* label = new QLabel(caption, box);
        label->setAlignment(Qt::AlignCenter);
        l->addWidget(label);
        col->addWidget(box);
        return box;
    };

    // Their actions come with the detail sheets.
    QWidget* entry = group(QStringLiteral("Ingreso para el Registro de notas"));
    const QString refPointer = m_term == 2 && m_partial == 3 ? c8 : QString();
    for (int k = 1; k <= 3; ++k)
        addButton(entry, QStringLiteral("Insumo %1").arg(k), QStringLiteral("2-edit.bmp"), c8);
    for (int k = 1; k <= 3; ++k)
        addButton(entry, QStringLiteral("Ref.Acad. %1").arg(k), QStringLiteral("2-edit.bmp"), refPointer);

    // Their actions come with the report previews.
    QWidget* printing = group(QStringLiteral("IMPRIMIR"));
    addButton(printing, QStringLiteral("Notas, Comportam."), print, c8);
    addButton(printing, QStringLiteral("Notas, Comp, Faltas"), print, c8);

    QWidget* workbooks = group(QStringLiteral("ENVIAR A EXCEL"));
    auto* r6 = addButton(workbooks, QStringLiteral("Registro 6 casillas"), excel, c8);
    auto* summary = addButton(workbooks, QStringLiteral("Informe Excel"), excel, c8);
    auto* r15 = addButton(workbooks, QStringLiteral("Registro 15 casillas"), excel, c8);
    auto* r10 = addButton(workbooks, QStringLiteral("Registro 10 casillas"), excel, c8);
    connect(r6, &QPushButton::clicked, this, [this] { exportRegister(6); });
    connect(r15, &QPushButton::clicked, this, [this] { exportRegister(15); });
    connect(r10, &QPushButton::clicked, this, [this] { exportRegister(10); });
    connect(summary, &QPushButton::clicked, this, &PartialSheetWindow::exportSummary);
    col->addStretch(1);
}

void PartialSheetWindow::applySettings()
{
    const Variables& vars = m_session.vars();
    setWindowTitle(vars.text(QStringLiteral("it_nombre")).trimmed() + QStringLiteral(" - ")
                   + vars.text(QStringLiteral("it_anolec")) + QStringLiteral("  ") + vars.text(QStringLiteral("tri")));

    // Header boxes and the header line, from the record the sheet opens on.
    m_codeBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("cod_mat"))));
    m_nameBox->setText(withoutTrailingBlanks(m_area.text(QStringLiteral("nom_mat"))));
    WorkArea* assignments = m_session.areas().area(area::kAssignments);
    const QString descrip = assignments && assignments->isOpen() ? assignments->text(QStringLiteral("descrip")) : QString();
    m_levelBox->setText(withoutTrailingBlanks(descrip) + QStringLiteral("  ") + withoutTrailingBlanks(niv_(vars, m_session.areas()))
                        + QLatin1Char(' ') + QLatin1Char('"') + m_area.text(QStringLiteral("paral")) + QLatin1Char('"'));

    if (!m_threeInsumos) {
        for (int c : {ColIns3, ColRef3}) {
            m_grid->setColumnEditable(c, false);
            m_grid->setHeader(c, QString());
            m_grid->setColumnBackground(c, kGrey);
        }
        button(QStringLiteral("Insumo 3"))->setEnabled(false);
        button(QStringLiteral("Ref.Acad. 3"))->setEnabled(false);
    }
    m_grid->setColumnEditable(ColUnjustified, m_absences);
    m_grid->setColumnEditable(ColJustified, m_absences);
    if (!m_absences) {
        m_grid->setColumnBackground(ColUnjustified, kGrey);
        m_grid->setColumnBackground(ColJustified, kGrey);
        button(QStringLiteral("Notas, Comp, Faltas"))->setEnabled(false);
    }
    m_grid->setColumnEditable(ColComp1, m_behaviourFromComponents);
    m_grid->setColumnEditable(ColComp2, m_behaviourFromComponents);
    m_grid->setColumnEditable(ColLetter, !m_behaviourFromComponents);
    if (!m_behaviourFromComponents) {
        m_grid->setColumnBackground(ColComp1, kGrey);
        m_grid->setColumnBackground(ColComp2, kGrey);
        m_grid->setColumnBackground(ColLetter, kTypedLetter);
    }

    // The scale, from the student the sheet opens on.
    const bool club = m_area.get(QStringLiteral("cuan")).startsWith(QStringLiteral("S"));
    m_clubLegend->setVisible(club);
    m_standardLegend->setVisible(!club);
    const Decimal threshold = Decimal::fromInt(club ? 6 : 7);
    const QString partialName = partialField(m_term, m_partial);
    WorkArea* area = &m_area;
    m_grid->setRowColour([area, threshold, partialName](int recno) {
        const Decimal grade = area->table()->value(recno, partialName).asNumber();
        return grade > Decimal() && grade < threshold ? kRed : kBlack;
    });

    m_source = std::make_unique<GridWorkAreaSource>(m_area);
    m_grid->setSource(m_source.get());
}

QPushButton* PartialSheetWindow::button(const QString& caption) const
{
    for (QPushButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void PartialSheetWindow::onCellEntered(int column, int)
{
    if (column == ColComp1 || column == ColComp2 || column == ColLetter)
        m_behaviourLegend->show();
}

void PartialSheetWindow::onCellLeft(int column, int)
{
    const Variables& vars = m_session.vars();
    QString error;
    bool stored = true;
    switch (column) {
    case ColIns1: case ColIns2: case ColIns3: case ColRef1: case ColRef2: case ColRef3:
        stored = calc_parcial(vars, m_area, m_term, m_partial, true, &error);
        break;
    case ColComp1:
    case ColComp2:
        m_behaviourLegend->hide();
        stored = calc_comportamiento(m_area, m_term, m_partial, column == ColComp1 ? 1 : 2, &error);
        break;
    case ColLetter:
        m_behaviourLegend->hide();
        stored = checkTypedLetter(m_area, m_term, m_partial, &error);
        break;
    default:
        break;  // absences are taken as typed
    }
    if (!stored)
        tellWriteFailure(error);
}

void PartialSheetWindow::tellWriteFailure(const QString& error)
{
    // One box for one leave, shown once the focus change that stored the value has ended.
    if (m_failureTold)
        return;
    m_failureTold = true;
    QMetaObject::invokeMethod(this, [this, error] {
        m_failureTold = false;
        m_session.messages().stop(error.isEmpty() ? QStringLiteral("No se pudo grabar la nota.") : error);
    }, Qt::QueuedConnection);
}

void PartialSheetWindow::takeFocus(QPushButton* pressed)
{
    pressed->setFocus(Qt::OtherFocusReason);
    m_grid->leaveCell();  // when the press did not move the focus (a key or an accessibility action)
}

void PartialSheetWindow::recalcAllOrSay()
{
    QString error;
    if (!recalcAll(m_session.vars(), m_area, m_term, m_partial, &error))
        m_session.messages().stop(error);
}

void PartialSheetWindow::salir()
{
    recalcAllOrSay();
    m_grid->refresh();
    accept();
}

void PartialSheetWindow::calcularPromedio()
{
    recalcAllOrSay();
    m_area.goTop();
    m_grid->followPointer();
    const int column = m_grid->currentColumn();
    m_grid->focusColumn(column >= 0 ? column : ColIns1);
}

void PartialSheetWindow::exportRegister(int slotCount)
{
    registro_excel(m_session, m_term, m_partial, slotCount);
    m_grid->followPointer();
}

void PartialSheetWindow::exportSummary()
{
    informe_excel(m_session, m_term, m_partial);
    m_grid->followPointer();
}

void PartialSheetWindow::reject()
{
    m_grid->leaveCell();
    QDialog::reject();
}

}  // namespace talvero
