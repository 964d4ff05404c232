#pragma once
// The table view of a grid: keyboard moves skip the columns that cannot take the focus, and
// a change to one row, the focus going to a cell's editor and back or leaving the grid, and
// the window's activation changing, repaint only the cells concerned (the base view repaints
// everything for each).

#include <QTableView>
#include <functional>

namespace talvero {

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    std::function<bool(int column)> canFocus;
    std::function<void(const QModelIndex& current, const QModelIndex& previous)> afterCurrentChanged;

    // Stores and closes an open editor (protected in the base class).
    void storeAndClose(QWidget* editor);
    // Vertically only: the columns stay where they are.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles = {}) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The first column from `from` on, in steps of `step`, that can take the focus; -1 when none.
    int nextFocusableColumn(int from, int step) const;
    // Runs `step` with the view's and its cells' repaints held (dropped, not deferred).
    void holdingUpdates(const std::function<void()>& step);

    bool m_focusFromEditor = false;  // the focus is coming back from a cell's editor
};

}  // namespace talvero
