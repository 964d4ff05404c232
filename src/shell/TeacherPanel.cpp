#include "shell/TeacherPanel.h"

#include "platform/services/Session.h"
#include "shell/AssignmentModel.h"
#include "shell/ClassOpening.h"
#include "shell/MailSettings.h"
#include "shell/Submission.h"
#include "data/StoredText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace talvero {

namespace {

// QLabel guesses the format of its text by default; plain text makes a string that looks like
// markup appear literally.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// The order must match the fields of Actions, because this is positional initialisation. Swapping
// two entries of the same signature would still compile and put the wrong function behind a
// button.
TeacherPanel::Actions TeacherPanel::defaultActions()
{
    return {&ingresoNotas, &ingresoPromedio, &enviarNotasEmail, &comprimirArchivos};
}

QString TeacherPanel::caption(const QString& nombre, const QString& anolec, const QString& tri)
{
    return schoolCaption(nombre, anolec, tri);
}

TeacherPanel::TeacherPanel(Session& session, QWidget* parent, Actions actions)
    : SheetFrame(session, {Size::Designed, true, false}, parent), m_actions(std::move(actions))
{
    Variables& vars = session.vars();
    QVBoxLayout* layout = frameLayout();

    // The term caption, twice.
    m_tri1 = addBox(QStringLiteral("tri"));
    m_tri2 = addBox(QStringLiteral("tri"));
    headerRow()->addWidget(m_tri1);
    headerRow()->addStretch();
    headerRow()->addWidget(m_tri2);

    // The assignment list of work area 1.
    WorkArea* area = session.areas().area(area::kAssignments);
    m_model = new AssignmentModel(*area, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("asignaciones"));
    m_grid->setAccessibleName(QStringLiteral("g_prof_tmp"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->horizontalHeader()->setSectionsClickable(false);
    m_grid->setWordWrap(false);
    {
        // The current row stays highlighted while another control has the focus.
        QPalette p = m_grid->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
        m_grid->setPalette(p);
    }
    const int widths[] = {60, 110, 80, 50, 230, 220};
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_grid->setMinimumSize(780, 200);
    body()->addWidget(m_grid);

    // Display boxes of the current assignment.
    auto* boxes = new QGridLayout;
    const std::pair<const char16_t*, const char16_t*> left[] = {
        {u"Materia:", u"nom_mat"}, {u"Docente:", u"nom_pro"}, {u"Paralelo:", u"paral"}, {u"Especialidad:", u"descrip"}};
    const std::pair<const char16_t*, const char16_t*> right[] = {
        {u"Grado /Curso:", u"curso"}, {u"Cod_ext:", u"cod_ext"}, {u"Cod_mat:", u"cod_mat"}};
    auto place = [&](const auto& list, int column) {
        int row = 0;
        for (const auto& [label, field] : list) {
            const QString text = QString::fromUtf16(label);
            QLineEdit* box = addBox(text);
            QLabel* l = plainLabel(text, this);
            l->setBuddy(box);
            boxes->addWidget(l, row, column);
            boxes->addWidget(box, row, column + 1);
            m_boxes.emplace_back(text, box);
            m_boxFields.emplace_back(text, QString::fromUtf16(field));
            ++row;
        }
    };
    place(left, 0);
    place(right, 2);
    boxes->setColumnStretch(1, 3);
    boxes->setColumnStretch(3, 1);
    layout->addLayout(boxes);

    m_yearLine = plainLabel(QString(), this);
    layout->addWidget(m_yearLine);

    // Buttons.
    auto* grades = new QHBoxLayout;
    QPushButton* notas = addButton(QStringLiteral("Ingreso de Notas"), QStringLiteral("2-edit.bmp"));
    QPushButton* promedio = addButton(QStringLiteral("Ingreso Promedio"), QStringLiteral("2-edit.bmp"));
    grades->addWidget(notas);
    grades->addWidget(promedio);
    grades->addStretch();
    layout->addLayout(grades);

    auto* submit = new QHBoxLayout;
    QPushButton* email = addButton(QStringLiteral(" Enviar Notas por eMail a Secretaría"), QStringLiteral("web.ico"));
    QPushButton* archive = addButton(QStringLiteral("Comprimir Archivos"), QStringLiteral("zip.jpg"));
    QPushButton* quit = addButton(QStringLiteral("Salir"), QStringLiteral("6-salir.bmp"));
    submit->addWidget(email);
    submit->addWidget(archive);
    submit->addStretch();
    submit->addWidget(quit);
    layout->addLayout(submit);

    auto* hints = new QVBoxLayout;
    hints->setSpacing(0);
    hints->addWidget(plainLabel(QStringLiteral("NOTA: si tiene problema al enviar email"), this));
    hints->addWidget(plainLabel(QStringLiteral("UTILIZAR: Comprimir Archivos (para crear un archivo .ZIP)"), this));
    hints->addWidget(plainLabel(QStringLiteral("Este archivo lo puede enviar a Secretaría desde su correo electrónico"),
                                this));
    layout->addLayout(hints);

    connect(notas, &QPushButton::clicked, this, [this] {
        if (m_actions.ingresoNotas)
            m_actions.ingresoNotas(this->session(), this);
        afterClassOpening();
    });
    connect(promedio, &QPushButton::clicked, this, [this] {
        if (m_actions.ingresoPromedio)
            m_actions.ingresoPromedio(this->session(), this);
        afterClassOpening();
    });
    connect(email, &QPushButton::clicked, this, [this] {
        if (m_actions.enviarNotasEmail && m_actions.enviarNotasEmail(this->session(), this))
            accept();
    });
    connect(archive, &QPushButton::clicked, this, [this] {
        if (m_actions.comprimirArchivos && m_actions.comprimirArchivos(this->session(), this))
            accept();
    });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableView::doubleClicked, notas, [notas] { notas->setFocus(Qt::OtherFocusReason); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    selectRow(current.row());
            });
    // A row selected without moving the current index (e.g. through accessibility) becomes current.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = m_grid->selectionModel()->selectedRows();
        if (!rows.isEmpty() && rows.front().row() != m_grid->currentIndex().row())
            m_grid->setCurrentIndex(rows.front());
    });

    // The mail settings (the password stays out of the run's values) enable the e-mail button.
    email->setEnabled(loadMailSettings(session).loaded && !vars.isEmpty(QStringLiteral("em_mail")));
    // The caption and the school-year line.
    const QString tri = vars.text(QStringLiteral("tri"));
    setSchoolCaption();
    m_yearLine->setText(QStringLiteral("Año Lectivo ") + vars.text(QStringLiteral("it_anolec")));
    m_tri1->setText(tri);
    m_tri2->setText(tri);

    session.areas().select(area::kAssignments);
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    refreshBoxes();
    m_grid->setFocus(Qt::OtherFocusReason);
}

TeacherPanel::~TeacherPanel() = default;

QLineEdit* TeacherPanel::addBox(const QString& accessibleName)
{
    QLineEdit* box = makeHeaderBox(accessibleName, this);
    box->setEnabled(false);
    return box;
}

QPushButton* TeacherPanel::addButton(const QString& caption, const QString& picture)
{
    QPushButton* b = makeButton(caption, picture, QString(), this);
    b->setIconSize(QSize(24, 24));
    return b;
}

// Both term boxes receive the same text in the constructor, so reading the first is enough. An
// unknown label gives an empty text, which a caller can't tell from an empty box.
QString TeacherPanel::boxText(const QString& label) const
{
    if (label == QLatin1String("tri"))
        return m_tri1->text();
    for (const auto& [l, box] : m_boxes)
        if (l == label)
            return box->text();
    return {};
}

// The area must move first, because refreshBoxes reads whatever record the area is on.
void TeacherPanel::selectRow(int row)
{
    m_model->moveAreaTo(row);
    refreshBoxes();
}

void TeacherPanel::refreshBoxes()
{
    WorkArea* area = session().areas().area(area::kAssignments);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        const Value v = area->get(m_boxFields[i].second);
        m_boxes[i].second->setText(withoutTrailingBlanks(v.asText()));
    }
}

void TeacherPanel::afterClassOpening()
{
    session().areas().select(area::kAssignments);
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        m_model->moveAreaTo(current.row());
    refreshBoxes();
}

void TeacherPanel::done(int result)
{
    if (!m_closedDown) {
        m_closedDown = true;
        session().areas().closeAll();
        for (const char16_t* ext : {u"bak", u"idx", u"tmp"})
            session().folder().deleteByExtension(QString::fromUtf16(ext));
    }
    QDialog::done(result);
}

}  // namespace talvero
