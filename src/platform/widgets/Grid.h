#pragma once
// One grid for every sheet, bound to a work area (through a GridSource).
//
// The grid's current row is the source's record pointer. Each cell that can take the focus
// has an entered and a left event; a left event fires exactly once for each real leave (to
// another cell, another row, another widget of the window, or a closing through leaveCell();
// a box or window over the grid's window is none),
// after the typed value is stored, and with the pointer on the row left. A closing through
// storeWithoutLeaving() stores the typed value and fires no left event.

#include "platform/widgets/GridColumn.h"
#include "platform/widgets/GridSource.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace talvero {

class GridDelegate;
class GridGroupBar;
class GridModel;
class GridView;

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    void setSource(GridSource* source);  // not owned
    GridSource* source() const;

    int addColumn(GridColumn column);
    // Appends the columns at once (a form's whole set); returns the first one's index.
    int addColumns(std::vector<GridColumn> columns);
    int columnCount() const;
    const GridColumn& column(int c) const;
    void setColumnEditable(int c, bool editable);
    void setColumnBackground(int c, std::optional<QColor> colour);
    void setHeader(int c, const QString& text);
    void addGroup(int first, int last, const QString& caption);
    // Text colour of a row (record number).
    void setRowColour(std::function<QColor(int recno)> colour);

    // Whether a column can take the focus, and the nearest one that can (-1 when none).
    bool canFocus(int c) const;
    int nearestFocusable(int c) const;

    struct Cell {
        int column;
        int recno;
        bool operator==(const Cell&) const = default;
    };
    // The cell that holds the focus now (entered and not yet left).
    std::optional<Cell> activeCell() const { return m_active; }
    int currentColumn() const;

    // Stores an open edit and fires the left event of the active cell, once; nothing when
    // no cell is active. For buttons that must see the typed value and for closing.
    void leaveCell();
    // Stores an open edit and forgets the active cell without its left event (Esc, the close box).
    void storeWithoutLeaving();
    // Gives the focus to a column on the row of the record pointer.
    void focusColumn(int c);
    // Shows the record pointer's row as current, without any event (after code moved it).
    void followPointer();
    // Repaints every cell (values changed behind the grid).
    void refresh();

    GridView* view() const { return m_view; }
    GridModel* model() const { return m_model; }
    GridDelegate* delegate() const { return m_delegate; }

signals:
    void cellEntered(int column, int recno);
    void cellLeft(int column, int recno);
    // A typed value could not be stored (the table's error text).
    void writeFailed(const QString& error);

private:
    bool owns(const QWidget* w) const;
    void onCurrentChanged(const QModelIndex& current);
    void onFocusChanged(QWidget* old, QWidget* now);
    void enterCurrent();
    void commitEdit();
    void setPointer(int recno);

    GridModel* m_model;
    GridView* m_view;
    GridDelegate* m_delegate;
    GridGroupBar* m_groups;
    std::optional<Cell> m_active;
    bool m_silent = false;
    bool m_leaving = false;
};

}  // namespace talvero
