#pragma once
// The teacher panel's grid model: the assignment list of a work area, one row per record.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

namespace talvero {

class WorkArea;

class AssignmentModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Header text and field of each column, left to right.
    struct Column {
        QString header;
        QString field;
    };
    static const std::vector<Column>& columns();

    // Reads every record of the area (deleted ones too) and leaves it at its first record.
    explicit AssignmentModel(WorkArea& area, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Stored record number of a row (0 when out of range).
    int recnoOf(int row) const;
    // Moves the area's record pointer to the row's record.
    void moveAreaTo(int row);

private:
    WorkArea& m_area;
    std::vector<int> m_recnos;
    std::vector<QStringList> m_cells;
};

}  // namespace talvero
