#include "platform/widgets/Grid.h"

#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridGroupBar.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridView.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QVBoxLayout>

namespace talvero {

Grid::Grid(QWidget* parent)
    : QWidget(parent), m_model(new GridModel(this)), m_view(new GridView(this)),
      m_delegate(new GridDelegate(m_model, this)), m_groups(new GridGroupBar(m_view, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groups);
    layout->addWidget(m_view);
    m_groups->hide();

    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::DoubleClicked);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionsMovable(false);
    m_view->horizontalHeader()->setSectionsClickable(false);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->setTabKeyNavigation(true);
    m_view->setWordWrap(false);
    setFocusProxy(m_view);

    m_view->canFocus = [this](int c) { return canFocus(c); };
    m_view->afterCurrentChanged = [this](const QModelIndex& cur, const QModelIndex&) { onCurrentChanged(cur); };
    connect(qApp, &QApplication::focusChanged, this, &Grid::onFocusChanged);
    connect(m_model, &GridModel::writeFailed, this, &Grid::writeFailed);
}

Grid::~Grid()
{
    disconnect(qApp, &QApplication::focusChanged, this, &Grid::onFocusChanged);
}

void Grid::setSource(GridSource* source)
{
    m_active.reset();
    m_model->setSource(source);
    followPointer();
}

GridSource* Grid::source() const
{
    return m_model->source();
}

int Grid::addColumn(GridColumn column)
{
    std::vector<GridColumn> one;
    one.push_back(std::move(column));
    return addColumns(std::move(one));
}

int Grid::addColumns(std::vector<GridColumn> columns)
{
    std::vector<int> widths;
    for (const GridColumn& c : columns)
        widths.push_back(c.width);
    const int first = m_model->addColumns(std::move(columns));
    for (std::size_t i = 0; i < widths.size(); ++i)
        if (widths[i] > 0)
            m_view->setColumnWidth(first + int(i), widths[i]);
    return first;
}

int Grid::columnCount() const
{
    return m_model->columns();
}

const GridColumn& Grid::column(int c) const
{
    return m_model->column(c);
}

void Grid::setColumnEditable(int c, bool editable)
{
    m_model->column(c).editable = editable;
    m_model->refresh();
}

void Grid::setColumnBackground(int c, std::optional<QColor> colour)
{
    m_model->column(c).background = colour;
    m_model->refresh();
}

void Grid::setHeader(int c, const QString& text)
{
    m_model->setHeader(c, text);
}

void Grid::addGroup(int first, int last, const QString& caption)
{
    m_groups->show();
    m_groups->addGroup(first, last, caption);
}

void Grid::setRowColour(std::function<QColor(int recno)> colour)
{
    m_model->setRowColour(std::move(colour));
    m_model->refresh();
}

bool Grid::canFocus(int c) const
{
    return c >= 0 && c < m_model->columns() && !m_view->isColumnHidden(c) && m_model->column(c).editable
           && m_model->fieldOf(c);
}

int Grid::nearestFocusable(int c) const
{
    for (int d = 0; d < m_model->columns(); ++d) {
        if (canFocus(c + d))
            return c + d;
        if (canFocus(c - d))
            return c - d;
    }
    return -1;
}

int Grid::currentColumn() const
{
    return m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
}

bool Grid::owns(const QWidget* w) const
{
    return w && (w == m_view || m_view->isAncestorOf(w));
}

void Grid::setPointer(int recno)
{
    if (source() && source()->recno() != recno)
        source()->goTo(recno);
}

void Grid::commitEdit()
{
    if (QWidget* editor = m_delegate->openEditor())
        m_view->storeAndClose(editor);
}

void Grid::leaveCell()
{
    if (m_leaving || !m_active)
        return;
    m_leaving = true;
    // The edit is stored on the row being left, before the rule reads it.
    commitEdit();
    const Cell left = *m_active;
    m_active.reset();
    setPointer(left.recno);
    emit cellLeft(left.column, left.recno);
    // The rule ran on the record left: only its row can look different.
    m_model->refreshRow(left.recno - 1);
    m_leaving = false;
}

void Grid::storeWithoutLeaving()
{
    if (m_leaving)
        return;
    m_leaving = true;
    commitEdit();
    m_active.reset();
    m_leaving = false;
}

void Grid::enterCurrent()
{
    const QModelIndex cur = m_view->currentIndex();
    if (!cur.isValid() || !canFocus(cur.column()) || !owns(QApplication::focusWidget()))
        return;
    const Cell cell{cur.column(), cur.row() + 1};
    if (m_active == cell)
        return;
    if (m_active)
        leaveCell();
    setPointer(cell.recno);
    m_active = cell;
    emit cellEntered(cell.column, cell.recno);
    m_model->refreshRow(cell.recno - 1);
}

void Grid::onCurrentChanged(const QModelIndex& current)
{
    if (m_silent || !current.isValid())
        return;
    if (!canFocus(current.column())) {
        const int target = nearestFocusable(current.column());
        if (target >= 0) {
            m_view->setCurrentIndex(m_model->index(current.row(), target));
            return;
        }
    }
    const Cell cell{current.column(), current.row() + 1};
    if (m_active && !(*m_active == cell))
        leaveCell();
    setPointer(cell.recno);
    enterCurrent();
}

void Grid::onFocusChanged(QWidget* old, QWidget* now)
{
    const bool wasIn = owns(old);
    const bool isIn = owns(now);
    if (wasIn && !isIn) {
        // No focus widget at all, or one in another window (a message box over this one): the
        // window lost activation, not a leave.
        if (now && now->window() == window())
            leaveCell();
    } else if (!wasIn && isIn) {
        // Entered after the event that gave the focus: a click on another cell moves the
        // current cell first, and only that cell is entered.
        QTimer::singleShot(0, this, [this] {
            if (!m_active)
                enterCurrent();
        });
    }
}

void Grid::focusColumn(int c)
{
    if (!source())
        return;
    const int recno = source()->recno();
    if (recno < 1 || recno > source()->recordCount())
        return;
    const int target = canFocus(c) ? c : nearestFocusable(c);
    if (target < 0)
        return;
    const QModelIndex idx = m_model->index(recno - 1, target);
    m_view->setFocus(Qt::OtherFocusReason);
    m_view->setCurrentIndex(idx);
    enterCurrent();
}

void Grid::followPointer()
{
    if (!source())
        return;
    m_silent = true;
    const int recno = source()->recno();
    const int col = currentColumn() >= 0 ? currentColumn() : nearestFocusable(0);
    if (recno >= 1 && recno <= source()->recordCount() && col >= 0) {
        const QModelIndex idx = m_model->index(recno - 1, col);
        m_view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(idx);
    } else {
        m_view->selectionModel()->clearSelection();
    }
    m_silent = false;
    m_model->refresh();
}

void Grid::refresh()
{
    m_model->refresh();
}

}  // namespace talvero
