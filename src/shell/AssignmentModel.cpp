#include "shell/AssignmentModel.h"

#include "data/StoredText.h"
#include "data/WorkAreas.h"

namespace talvero {

namespace {

// Turns a field value into cell text; kinds other than text and number show as an empty cell.
QString shown(const Value& v)
{
    switch (v.kind()) {
    case ValueKind::Text: return withoutTrailingBlanks(v.asText());
    case ValueKind::Number: return v.asNumber().toString();
    default: return {};
    }
}

}  // namespace

const std::vector<AssignmentModel::Column>& AssignmentModel::columns()
{
    static const std::vector<Column> cols = {
        {QStringLiteral("Ext Sec"), QStringLiteral("cod_ext")},
        {QStringLiteral("Código Materia"), QStringLiteral("cod_mat")},
        {QStringLiteral("Grado Curso"), QStringLiteral("curso")},
        {QStringLiteral("Paral"), QStringLiteral("paral")},
        {QStringLiteral("Asignatura"), QStringLiteral("nom_mat")},
        {QStringLiteral("Especialidad"), QStringLiteral("descrip")},
    };
    return cols;
}

AssignmentModel::AssignmentModel(WorkArea& area, QObject* parent) : QAbstractTableModel(parent), m_area(area)
{
    if (!m_area.isOpen())
        return;
    for (m_area.goTop(); !m_area.eof(); m_area.skip()) {
        m_recnos.push_back(m_area.recno());
        QStringList row;
        for (const Column& c : columns())
            row << shown(m_area.get(c.field));
        m_cells.push_back(row);
    }
    m_area.goTop();
}

int AssignmentModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_recnos.size());
}

int AssignmentModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns().size());
}

QVariant AssignmentModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_cells[index.row()][index.column()];
    return {};
}

QVariant AssignmentModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return columns()[section].header;
    return {};
}

int AssignmentModel::recnoOf(int row) const
{
    // 0 can mean "no row" because stored record numbers start at 1.
    return row >= 0 && row < rowCount() ? m_recnos[row] : 0;
}

void AssignmentModel::moveAreaTo(int row)
{
    // An unknown row leaves the pointer where it is.
    if (const int recno = recnoOf(row))
        m_area.goTo(recno);
}

}  // namespace talvero
