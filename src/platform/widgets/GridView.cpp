#include "platform/widgets/GridView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScrollBar>
#include <utility>

namespace talvero {

GridView::GridView(QWidget* parent) : QTableView(parent)
{
    // The delegate shows the current row alike in an active and an inactive window; the same
    // colours for both spare a repaint of every cell when another window (a sheet opened over
    // this one) takes the activation and when it gives it back.
    QPalette p = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        p.setBrush(QPalette::Inactive, QPalette::ColorRole(role), p.brush(QPalette::Active, QPalette::ColorRole(role)));
    setPalette(p);
}

void GridView::storeAndClose(QWidget* editor)
{
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int GridView::nextFocusableColumn(int from, int step) const
{
    const int n = model() ? model()->columnCount() : 0;
    for (int c = from; c >= 0 && c < n; c += step)
        if (!isColumnHidden(c) && (!canFocus || canFocus(c)))
            return c;
    return -1;
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(0);
}

QModelIndex GridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (!model() || model()->rowCount() == 0)
        return {};
    const QModelIndex cur = currentIndex();
    const int rows = model()->rowCount();
    const int row = cur.isValid() ? cur.row() : 0;
    const int col = cur.isValid() ? cur.column() : -1;
    auto at = [&](int r, int c) { return c < 0 ? QModelIndex() : model()->index(r, c); };
    switch (action) {
    case MoveRight: {
        const int c = nextFocusableColumn(col + 1, 1);
        return c < 0 ? cur : at(row, c);
    }
    case MoveLeft: {
        const int c = nextFocusableColumn(col - 1, -1);
        return c < 0 ? cur : at(row, c);
    }
    case MoveHome:
        if (!(modifiers & Qt::ControlModifier))
            return at(row, nextFocusableColumn(0, 1));
        break;
    case MoveEnd:
        if (!(modifiers & Qt::ControlModifier))
            return at(row, nextFocusableColumn(model()->columnCount() - 1, -1));
        break;
    case MoveNext: {
        if (!cur.isValid())
            return at(0, nextFocusableColumn(0, 1));
        const int c = nextFocusableColumn(col + 1, 1);
        if (c >= 0)
            return at(row, c);
        return row + 1 < rows ? at(row + 1, nextFocusableColumn(0, 1)) : QModelIndex();
    }
    case MovePrevious: {
        if (!cur.isValid())
            return {};
        const int c = nextFocusableColumn(col - 1, -1);
        if (c >= 0)
            return at(row, c);
        return row > 0 ? at(row - 1, nextFocusableColumn(model()->columnCount() - 1, -1)) : QModelIndex();
    }
    default: break;
    }
    QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (next.isValid() && canFocus && !canFocus(next.column())) {
        int c = nextFocusableColumn(next.column(), 1);
        if (c < 0)
            c = nextFocusableColumn(next.column(), -1);
        next = at(next.row(), c);
    }
    return next;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (afterCurrentChanged)
        afterCurrentChanged(current, previous);
}

void GridView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    if (topLeft == bottomRight || topLeft.row() != bottomRight.row() || !model()) {
        QTableView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    for (int c = topLeft.column(); c <= bottomRight.column(); ++c) {
        const QModelIndex cell = model()->index(topLeft.row(), c);
        QTableView::dataChanged(cell, cell, roles);
    }
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    if (QWidget* editor = indexWidget(index))
        editor->installEventFilter(this);
    return true;
}

bool GridView::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && QApplication::focusWidget() == this)
        m_focusFromEditor = true;
    return QTableView::eventFilter(object, event);
}

// Between the view and its own editor only the current cell changes look (its focus frame);
// the base view repaints all of itself on every change of focus.
void GridView::focusInEvent(QFocusEvent* event)
{
    const bool fromEditor = std::exchange(m_focusFromEditor, false);
    if (!currentIndex().isValid()) {
        QTableView::focusInEvent(event);
        return;
    }
    if (fromEditor) {
        setAttribute(Qt::WA_InputMethodEnabled, currentIndex().flags() & Qt::ItemIsEditable);
        update(currentIndex());
        return;
    }
    // Coming from elsewhere (the window opening or a button) the current cell alone changes
    // look too: the base view and its frame would repaint the whole grid, headers included.
    holdingUpdates([&] { QTableView::focusInEvent(event); });
    update(currentIndex());
}

void GridView::holdingUpdates(const std::function<void()>& step)
{
    QWidget* cells = viewport();
    const bool viewHeld = testAttribute(Qt::WA_UpdatesDisabled);
    const bool cellsHeld = cells->testAttribute(Qt::WA_UpdatesDisabled);
    setAttribute(Qt::WA_UpdatesDisabled, true);
    cells->setAttribute(Qt::WA_UpdatesDisabled, true);
    step();
    cells->setAttribute(Qt::WA_UpdatesDisabled, cellsHeld);
    setAttribute(Qt::WA_UpdatesDisabled, viewHeld);
}

bool GridView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        update(currentIndex());
        return QAbstractScrollArea::viewportEvent(event);
    }
    return QTableView::viewportEvent(event);
}

void GridView::focusOutEvent(QFocusEvent* event)
{
    if (isAncestorOf(QApplication::focusWidget())) {
        update(currentIndex());
        return;
    }
    // Leaving for a button or another window changes the look of the current cell alone (its
    // focus frame); the base view would repaint every cell.
    holdingUpdates([&] { QTableView::focusOutEvent(event); });
    update(currentIndex());
}

}  // namespace talvero
