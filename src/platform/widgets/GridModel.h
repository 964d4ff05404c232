#pragma once
// Table model of a grid: row r is record r+1 of the source, in stored order.

#include "platform/widgets/GridColumn.h"
#include "platform/widgets/GridSource.h"

#include <QAbstractTableModel>
#include <vector>

namespace talvero {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    void setSource(GridSource* source);
    GridSource* source() const { return m_source; }

    int addColumn(GridColumn column);
    // Appends the columns in one insertion (the view measures its header once); returns the first.
    int addColumns(std::vector<GridColumn> columns);
    const GridColumn& column(int c) const { return m_columns[static_cast<size_t>(c)]; }
    GridColumn& column(int c) { return m_columns[static_cast<size_t>(c)]; }
    int columns() const { return static_cast<int>(m_columns.size()); }
    void setRowColour(std::function<QColor(int recno)> colour) { m_rowColour = std::move(colour); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The cell's text as shown (0 blank where the column says so).
    QString text(int row, int column) const;
    // The field a column edits, when it is bound to one that the source has.
    std::optional<FieldInfo> fieldOf(int column) const;
    // The value typed text is stored as, after the column's rule; nullopt when it is not one
    // the field can hold, with the reason naming the field in `refused` (empty when the text
    // is no value at all).
    std::optional<Value> parse(int column, const QString& typed, QString* refused = nullptr) const;

    // Everything may have changed (values changed behind the grid): repaint all cells.
    void refresh();
    // The cells of one row may have changed (a rule ran on its record).
    void refreshRow(int row);
    void setHeader(int column, const QString& text);

signals:
    // A typed value could not be written; the field keeps its stored value.
    void writeFailed(const QString& error);

private:
    GridSource* m_source = nullptr;
    std::vector<GridColumn> m_columns;
    std::function<QColor(int recno)> m_rowColour;
};

}  // namespace talvero
