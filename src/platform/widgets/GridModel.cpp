#include "platform/widgets/GridModel.h"

#include "data/NumberWidth.h"
#include "data/StoredText.h"
#include "platform/widgets/GridFieldValidator.h"

namespace talvero {

namespace {

bool isNumeric(const FieldInfo& f)
{
    return f.type == 'N' || f.type == 'F';
}

}  // namespace

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::setSource(GridSource* source)
{
    beginResetModel();
    m_source = source;
    endResetModel();
}

int GridModel::addColumn(GridColumn column)
{
    std::vector<GridColumn> one;
    one.push_back(std::move(column));
    return addColumns(std::move(one));
}

int GridModel::addColumns(std::vector<GridColumn> columns)
{
    const int first = this->columns();
    if (columns.empty())
        return first;
    beginInsertColumns({}, first, first + int(columns.size()) - 1);
    for (GridColumn& c : columns)
        m_columns.push_back(std::move(c));
    endInsertColumns();
    return first;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->recordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns();
}

std::optional<FieldInfo> GridModel::fieldOf(int c) const
{
    if (!m_source || c < 0 || c >= columns() || m_columns[static_cast<size_t>(c)].field.isEmpty())
        return std::nullopt;
    return m_source->field(m_columns[static_cast<size_t>(c)].field);
}

QString GridModel::text(int row, int c) const
{
    if (!m_source || c < 0 || c >= columns())
        return {};
    const GridColumn& col = m_columns[static_cast<size_t>(c)];
    const int recno = row + 1;
    if (col.compute)
        return col.compute(recno);
    if (col.field.isEmpty())
        return {};
    const Value v = m_source->value(recno, col.field);
    switch (v.kind()) {
    case ValueKind::Number: {
        const Decimal d = v.asNumber();
        if (col.zeroBlank && d.isZero())
            return {};
        const auto f = fieldOf(c);
        return d.toFixed(f ? f->decimals : 2);
    }
    case ValueKind::Text: return withoutTrailingBlanks(v.asText());
    case ValueKind::Date: return v.asDate().isNull() ? QString() : v.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case ValueKind::Logical: return v.asLogical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    default: return {};
    }
}

std::optional<Value> GridModel::parse(int c, const QString& typed, QString* refused) const
{
    const auto f = fieldOf(c);
    if (!f)
        return std::nullopt;
    if (isNumeric(*f)) {
        const QString text = typed.trimmed();
        const auto d = GridFieldValidator::typedNumber(text);
        if (!d)
            return std::nullopt;
        const GridColumn& column = m_columns[static_cast<size_t>(c)];
        const Decimal stored = column.numberRule ? column.numberRule(*d, *f) : *d;
        if (fitNumber(stored, f->length, f->decimals) != NumberFit::Fits) {
            if (refused)
                *refused = QStringLiteral("El valor %1 no cabe en el campo %2 (ancho %3, %4 decimales); "
                                          "la celda conserva su valor.")
                               .arg(text, column.field)
                               .arg(f->length)
                               .arg(f->decimals);
            return std::nullopt;
        }
        return Value::number(stored);
    }
    if (f->type == 'C') {
        QString t = typed;
        if (m_columns[static_cast<size_t>(c)].upper)
            t = t.toUpper();
        if (t.size() > f->length)
            return std::nullopt;
        return Value::text(t);
    }
    return std::nullopt;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    const GridColumn& col = m_columns[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole: return text(index.row(), index.column());
    case Qt::ForegroundRole:
        if (m_rowColour)
            return m_rowColour(index.row() + 1);
        return {};
    case Qt::BackgroundRole:
        if (col.background)
            return *col.background;
        return {};
    case Qt::TextAlignmentRole: return static_cast<int>(col.alignment);
    default: return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_source || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QString refused;
    const auto v = parse(index.column(), value.toString(), &refused);
    if (!v) {
        if (!refused.isEmpty())
            emit writeFailed(refused);
        return false;
    }
    const int recno = index.row() + 1;
    if (m_source->recno() != recno)
        m_source->goTo(recno);
    if (!m_source->set(m_columns[static_cast<size_t>(index.column())].field, *v)) {
        emit writeFailed(m_source->lastError());
        return false;
    }
    refreshRow(index.row());
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_columns[static_cast<size_t>(index.column())].editable && fieldOf(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columns())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_columns[static_cast<size_t>(section)].header;
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignCenter | Qt::TextWordWrap);
    return {};
}

void GridModel::refresh()
{
    if (rowCount() > 0 && columns() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns() - 1));
}

void GridModel::refreshRow(int row)
{
    if (row >= 0 && row < rowCount() && columns() > 0)
        emit dataChanged(index(row, 0), index(row, columns() - 1));
}

void GridModel::setHeader(int c, const QString& text)
{
    m_columns[static_cast<size_t>(c)].header = text;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

}  // namespace talvero
