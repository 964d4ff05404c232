#include "platform/widgets/SheetFrame.h"

#include "data/Procedures.h"
#include "data/StoredText.h"
#include "platform/services/Session.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/GridWorkAreaSource.h"
#include "platform/widgets/Pictures.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace talvero {

namespace {

Qt::WindowFlags flagsFor(const SheetFrame::Window& window)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (window.closeBox)
        flags |= Qt::WindowCloseButtonHint;
    if (window.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

}  // namespace

SheetFrame::SheetFrame(Session& session, const Window& window, QWidget* parent)
    : QDialog(parent, flagsFor(window)), m_session(session), m_size(window.size), m_root(new QVBoxLayout(this)),
      m_titles(new QHBoxLayout), m_headers(new QHBoxLayout), m_body(new QHBoxLayout), m_legends(new QVBoxLayout)
{
    setModal(true);
    if (!window.icon.isEmpty()) {
        const QIcon icon = iconosIcon(session.folder(), window.icon);
        if (!icon.isNull())
            setWindowIcon(icon);
    }
    m_root->addLayout(m_titles);
    m_root->addLayout(m_headers);
    m_root->addLayout(m_body, 1);
    m_root->addLayout(m_legends);
    if (m_size == Size::Maximised) {
        // Without a window manager to do it, the screen's size all the same.
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(Qt::WindowMaximized);
    }
}

SheetFrame::~SheetFrame()
{
    // The grid goes before the source it reads.
    delete m_grid;
}

QString SheetFrame::schoolCaption(const QString& nombre, const QString& anolec, const QString& tri)
{
    return nombre.trimmed() + QStringLiteral(" - ") + anolec + QStringLiteral("  ") + tri;
}

void SheetFrame::setSchoolCaption()
{
    const Variables& vars = m_session.vars();
    setWindowTitle(schoolCaption(vars.text(QStringLiteral("it_nombre")), vars.text(QStringLiteral("it_anolec")),
                                 vars.text(QStringLiteral("tri"))));
}

QLabel* SheetFrame::makeTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    return title;
}

QLabel* SheetFrame::addTitle(const QString& text)
{
    QLabel* title = makeTitle(text, this);
    m_titles->addWidget(title);
    return title;
}

QLineEdit* SheetFrame::makeHeaderBox(const QString& accessibleName, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(accessibleName);
    return box;
}

QLineEdit* SheetFrame::addHeaderBox(const QString& accessibleName, int stretch, int maxWidth)
{
    QLineEdit* box = makeHeaderBox(accessibleName, this);
    if (maxWidth > 0)
        box->setMaximumWidth(maxWidth);
    m_headers->addWidget(box, stretch);
    return box;
}

QString SheetFrame::classHeaderLine() const
{
    WorkAreas& areas = m_session.areas();
    const WorkArea* assignments = areas.area(area::kAssignments);
    const QString descrip = assignments && assignments->isOpen() ? assignments->text(QStringLiteral("descrip"))
                                                                 : QString();
    return withoutTrailingBlanks(descrip) + QStringLiteral("  ") + withoutTrailingBlanks(niv_(m_session.vars(), areas))
           + QLatin1Char(' ') + QLatin1Char('"') + areas.current().text(QStringLiteral("paral")) + QLatin1Char('"');
}

Grid* SheetFrame::addGrid(const QString& accessibleName)
{
    m_grid = new Grid(this);
    m_grid->view()->setAccessibleName(accessibleName);
    // Told after the focus change that stored the value has run to its end.
    connect(m_grid, &Grid::writeFailed, this, &SheetFrame::tellWriteFailure);
    m_body->insertWidget(0, m_grid, 1);
    return m_grid;
}

Grid* SheetFrame::grid() const
{
    return m_grid;
}

void SheetFrame::bindGrid(WorkArea& area)
{
    m_source = std::make_unique<GridWorkAreaSource>(area);
    m_grid->setSource(m_source.get());
}

QTabWidget* SheetFrame::addPageFrame()
{
    auto* pages = new QTabWidget(this);
    m_root->insertWidget(m_root->indexOf(m_legends), pages);
    return pages;
}

QWidget* SheetFrame::buttonColumn()
{
    if (!m_buttonColumn) {
        m_buttonColumn = new QWidget(this);
        auto* column = new QVBoxLayout(m_buttonColumn);
        column->setContentsMargins(0, 0, 0, 0);
        m_body->addWidget(m_buttonColumn);
    }
    return m_buttonColumn;
}

QWidget* SheetFrame::addButtonGroup(const QString& caption)
{
    QWidget* column = buttonColumn();
    auto* group = new QWidget(column);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 6, 0, 0);
    auto* label = new QLabel(caption, group);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    column->layout()->addWidget(group);
    return group;
}

QPushButton* SheetFrame::makeButton(const QString& caption, const QString& picture, const QString& pointer,
                                    QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setAccessibleName(caption);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    decorateButton(b, m_session.folder(), picture, pointer);
    // Connected first, so it runs before the button's own action.
    connect(b, &QPushButton::clicked, this, [this, b] { takeFocus(b); });
    m_buttons.push_back(b);
    return b;
}

QPushButton* SheetFrame::addButton(const QString& caption, const QString& picture, const QString& pointer,
                                   QWidget* group)
{
    QWidget* box = group ? group : buttonColumn();
    QPushButton* b = makeButton(caption, picture, pointer, box);
    box->layout()->addWidget(b);
    return b;
}

void SheetFrame::endButtonColumn()
{
    static_cast<QVBoxLayout*>(buttonColumn()->layout())->addStretch(1);
}

QPushButton* SheetFrame::button(const QString& caption) const
{
    for (QPushButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QLabel* SheetFrame::addLegend(const QString& text)
{
    auto* legend = new QLabel(text, this);
    m_legends->addWidget(legend);
    m_scaleLegends.push_back(legend);
    showLegend(m_scaleLegends.front());
    return legend;
}

void SheetFrame::showLegend(QLabel* legend)
{
    for (QLabel* l : m_scaleLegends)
        l->setVisible(l == legend);
}

QString SheetFrame::standardLegendText()
{
    return QStringLiteral("DAR=9.00-10 AAR=7.00-8.99 PAR=4.01-6.99 NAR=0.01-4.00");
}

QString SheetFrame::behaviourLegendText()
{
    return QStringLiteral("A=muy-satisfactorio B=satisfactorio C=poco-satisfactorio D=mejorable E=insatisfactorio");
}

QLabel* SheetFrame::addBehaviourLegend(std::vector<int> columns)
{
    auto* legend = new QLabel(behaviourLegendText(), this);
    // Its line stays while it is hidden: showing it moves nothing else in the window.
    QSizePolicy keep = legend->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    legend->setSizePolicy(keep);
    m_legends->insertWidget(0, legend);
    legend->hide();
    auto behaviour = [columns = std::move(columns)](int column) {
        return std::find(columns.begin(), columns.end(), column) != columns.end();
    };
    connect(m_grid, &Grid::cellEntered, legend, [legend, behaviour](int column, int) {
        if (behaviour(column))
            legend->show();
    });
    connect(m_grid, &Grid::cellLeft, legend, [legend, behaviour](int column, int) {
        if (behaviour(column))
            legend->hide();
    });
    return legend;
}

void SheetFrame::tellWriteFailure(const QString& error)
{
    if (m_failureTold)
        return;
    m_failureTold = true;
    QPointer<SheetFrame> self(this);
    Session* s = &m_session;
    QMetaObject::invokeMethod(
        qApp,
        [self, s, error] {
            if (self)
                self->m_failureTold = false;
            s->messages().stop(error.isEmpty() ? QStringLiteral("No se pudo grabar la nota.") : error);
        },
        Qt::QueuedConnection);
}

void SheetFrame::takeFocus(QPushButton* pressed)
{
    pressed->setFocus(Qt::OtherFocusReason);
    // When the press did not move the focus (a key or an accessibility action).
    if (m_grid)
        m_grid->leaveCell();
}

void SheetFrame::reject()
{
    if (m_grid) {
        if (m_escapeLeavesCell)
            m_grid->leaveCell();
        else
            m_grid->storeWithoutLeaving();
    }
    if (m_escapeRule)
        m_escapeRule();
    QDialog::reject();
}

void SheetFrame::showEvent(QShowEvent* event)
{
    if (m_size == Size::Centred && !m_centred) {
        m_centred = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::showEvent(event);
}

}  // namespace talvero
