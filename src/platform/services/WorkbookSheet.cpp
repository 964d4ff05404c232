#include "platform/services/WorkbookSheet.h"

#include <algorithm>
#include <limits>
#include <set>

namespace talvero {

void WorkbookSheet::setText(int row, int column, const QString& text)
{
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    CellValue v;
    v.kind = CellValue::Kind::Text;
    v.text = text;
    m_cells[key(row, column)] = std::move(v);
}

void WorkbookSheet::setNumber(int row, int column, const Decimal& value)
{
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = value;
    m_cells[key(row, column)] = std::move(v);
}

void WorkbookSheet::setDate(int row, int column, const QDate& date)
{
    if (!date.isValid()) {
        clear(row, column);
        return;
    }
    CellValue v;
    v.kind = CellValue::Kind::Date;
    v.date = date;
    m_cells[key(row, column)] = std::move(v);
}

void WorkbookSheet::setAverage(int row, int column, const CellRange& over)
{
    CellValue v;
    v.kind = CellValue::Kind::Average;
    v.over = over;
    m_cells[key(row, column)] = std::move(v);
}

void WorkbookSheet::clear(int row, int column)
{
    m_cells.erase(key(row, column));
}

const CellValue* WorkbookSheet::value(int row, int column) const
{
    const auto it = m_cells.find(key(row, column));
    return it == m_cells.end() ? nullptr : &it->second;
}

std::optional<Decimal> WorkbookSheet::averageOf(const CellRange& over) const
{
    // Exact: the sum of scaled integers divided once, cut at the scale's last digit.
    auto sum = decltype(Decimal().raw())(0);
    long long count = 0;
    for (int r = over.r1; r <= over.r2; ++r) {
        for (int c = over.c1; c <= over.c2; ++c) {
            const CellValue* v = value(r, c);
            if (v && v->kind == CellValue::Kind::Number) {
                sum += v->number.raw();
                ++count;
            }
        }
    }
    if (count == 0)
        return std::nullopt;
    return Decimal::fromRaw(sum / count);
}

QString WorkbookSheet::averageFormula(const CellRange& over)
{
    return QStringLiteral("=AVERAGE(") + columnLetters(over.c1) + QString::number(over.r1) + u':'
           + columnLetters(over.c2) + QString::number(over.r2) + u')';
}

void WorkbookSheet::format(const CellRange& range, const FormatPatch& patch)
{
    if (range.isValid())
        m_ops.push_back({Target::Range, range, patch});
}

void WorkbookSheet::formatRows(int firstRow, int lastRow, const FormatPatch& patch)
{
    if (firstRow >= 1 && firstRow <= lastRow) {
        m_rowOps.push_back(m_ops.size());
        m_ops.push_back({Target::Rows, {firstRow, 1, lastRow, 1}, patch});
    }
}

void WorkbookSheet::formatColumns(int firstColumn, int lastColumn, const FormatPatch& patch)
{
    if (firstColumn >= 1 && firstColumn <= lastColumn) {
        m_columnOps.push_back(m_ops.size());
        m_ops.push_back({Target::Columns, {1, firstColumn, 1, lastColumn}, patch});
    }
}

void WorkbookSheet::setEdge(bool horizontal, int row, int column, const EdgePatch& edge)
{
    auto& edges = horizontal ? m_hEdges : m_vEdges;
    edges[key(row, column)].apply(edge);
}

void WorkbookSheet::borderAround(const CellRange& range, const EdgePatch& edge)
{
    if (!range.isValid())
        return;
    for (int c = range.c1; c <= range.c2; ++c) {
        setEdge(true, range.r1, c, edge);
        setEdge(true, range.r2 + 1, c, edge);
    }
    for (int r = range.r1; r <= range.r2; ++r) {
        setEdge(false, r, range.c1, edge);
        setEdge(false, r, range.c2 + 1, edge);
    }
}

void WorkbookSheet::bordersInsideVertical(const CellRange& range, const EdgePatch& edge)
{
    if (!range.isValid())
        return;
    for (int r = range.r1; r <= range.r2; ++r)
        for (int c = range.c1 + 1; c <= range.c2; ++c)
            setEdge(false, r, c, edge);
}

void WorkbookSheet::bordersInsideHorizontal(const CellRange& range, const EdgePatch& edge)
{
    if (!range.isValid())
        return;
    for (int r = range.r1 + 1; r <= range.r2; ++r)
        for (int c = range.c1; c <= range.c2; ++c)
            setEdge(true, r, c, edge);
}

FormatPatch WorkbookSheet::rangeFormatAt(int row, int column) const
{
    FormatPatch p;
    for (const FormatOp& op : m_ops)
        if (op.target == Target::Range && op.range.contains(row, column))
            p.apply(op.patch);
    return p;
}

void WorkbookSheet::merge(const CellRange& range)
{
    if (!range.isValid())
        return;
    if (!value(range.r1, range.c1)) {
        for (int r = range.r1; r <= range.r2; ++r) {
            for (int c = range.c1; c <= range.c2; ++c) {
                const CellValue* v = value(r, c);
                if (!v)
                    continue;
                m_cells[key(range.r1, range.c1)] = *v;
                m_ops.push_back({Target::Range, CellRange::cell(range.r1, range.c1), rangeFormatAt(r, c)});
                r = range.r2;  // done: leave both loops
                break;
            }
        }
    }
    for (int r = range.r1; r <= range.r2; ++r)
        for (int c = range.c1; c <= range.c2; ++c)
            if (r != range.r1 || c != range.c1)
                clear(r, c);
    // A merge over an earlier one replaces it.
    for (std::size_t i = m_merges.size(); i-- > 0;) {
        const CellRange& m = m_merges[i];
        if (!(m.r2 < range.r1 || m.r1 > range.r2 || m.c2 < range.c1 || m.c1 > range.c2)) {
            m_merges.erase(m_merges.begin() + std::ptrdiff_t(i));
            m_mergedAt.erase(m_mergedAt.begin() + std::ptrdiff_t(i));
        }
    }
    m_merges.push_back(range);
    m_mergedAt.push_back(m_ops.size());
}

void WorkbookSheet::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    for (int c = firstColumn; c <= lastColumn; ++c)
        m_widths[c] = width;
}

void WorkbookSheet::setRowHeight(int firstRow, int lastRow, double height)
{
    for (int r = firstRow; r <= lastRow; ++r)
        m_heights[r] = height;
}

void WorkbookSheet::insertPicture(int row, int column, const QString& path, double widthPoints)
{
    m_pictures.push_back({row, column, path, widthPoints, QStringLiteral("Picture %1").arg(m_pictures.size() + 1)});
}

namespace {

bool overlaps(const CellRange& a, const CellRange& b)
{
    return !(a.r2 < b.r1 || a.r1 > b.r2 || a.c2 < b.c1 || a.c1 > b.c2);
}

CellRange intersection(const CellRange& a, const CellRange& b)
{
    return {std::max(a.r1, b.r1), std::max(a.c1, b.c1), std::min(a.r2, b.r2), std::min(a.c2, b.c2)};
}

}  // namespace

CellRange WorkbookSheet::reachOf(const FormatOp& op)
{
    constexpr int kAll = std::numeric_limits<int>::max();
    switch (op.target) {
    case Target::Rows: return {op.range.r1, 1, op.range.r2, kAll};
    case Target::Columns: return {1, op.range.c1, kAll, op.range.c2};
    case Target::Range: break;
    }
    return op.range;
}

std::vector<FormatPatch> WorkbookSheet::formatsIn(const CellRange& box) const
{
    if (!box.isValid())
        return {};
    const std::size_t width = std::size_t(box.c2 - box.c1 + 1);
    std::vector<FormatPatch> grid(width * std::size_t(box.r2 - box.r1 + 1));
    auto at = [&](int row, int column) -> FormatPatch& {
        return grid[std::size_t(row - box.r1) * width + std::size_t(column - box.c1)];
    };
    // The top-left cell of a merge shows the merged cell: what formats any part of it after
    // the merge formats it.
    struct Shown {
        CellRange area;
        std::size_t since;
    };
    std::vector<Shown> shown;
    for (std::size_t i = 0; i < m_merges.size(); ++i)
        if (box.contains(m_merges[i].r1, m_merges[i].c1))
            shown.push_back({m_merges[i], m_mergedAt[i]});
    for (std::size_t i = 0; i < m_ops.size(); ++i) {
        const FormatOp& op = m_ops[i];
        const CellRange reach = reachOf(op);
        const CellRange painted = intersection(reach, box);
        if (painted.isValid())
            for (int r = painted.r1; r <= painted.r2; ++r)
                for (int c = painted.c1; c <= painted.c2; ++c)
                    at(r, c).apply(op.patch);
        for (const Shown& s : shown)
            if (i >= s.since && overlaps(reach, s.area) && !reach.contains(s.area.r1, s.area.c1))
                at(s.area.r1, s.area.c1).apply(op.patch);
    }
    return grid;
}

FormatPatch WorkbookSheet::formatAt(int row, int column) const
{
    return formatsIn(CellRange::cell(row, column)).front();
}

FormatPatch WorkbookSheet::rowFormat(int row) const
{
    FormatPatch p;
    for (std::size_t i : m_rowOps)
        if (row >= m_ops[i].range.r1 && row <= m_ops[i].range.r2)
            p.apply(m_ops[i].patch);
    return p;
}

FormatPatch WorkbookSheet::columnFormat(int column) const
{
    FormatPatch p;
    for (std::size_t i : m_columnOps)
        if (column >= m_ops[i].range.c1 && column <= m_ops[i].range.c2)
            p.apply(m_ops[i].patch);
    return p;
}

CellBorders WorkbookSheet::bordersAt(int row, int column) const
{
    CellBorders b;
    auto get = [](const std::unordered_map<quint64, EdgePatch>& edges, quint64 k) {
        const auto it = edges.find(k);
        return it == edges.end() ? EdgePatch{} : it->second;
    };
    b.top = get(m_hEdges, key(row, column));
    b.bottom = get(m_hEdges, key(row + 1, column));
    b.left = get(m_vEdges, key(row, column));
    b.right = get(m_vEdges, key(row, column + 1));
    return b;
}

std::optional<double> WorkbookSheet::columnWidth(int column) const
{
    const auto it = m_widths.find(column);
    return it == m_widths.end() ? std::nullopt : std::optional<double>(it->second);
}

std::optional<double> WorkbookSheet::rowHeight(int row) const
{
    const auto it = m_heights.find(row);
    return it == m_heights.end() ? std::nullopt : std::optional<double>(it->second);
}

std::vector<std::pair<int, int>> WorkbookSheet::usedCells() const
{
    // The rectangles of used cells, then one mark per cell over their extent, read out in
    // reading order.
    std::vector<CellRange> used;
    used.reserve(m_cells.size() + m_ops.size() + m_hEdges.size() + m_vEdges.size() + m_merges.size());
    for (const auto& [k, v] : m_cells)
        used.push_back(CellRange::cell(int(k >> 32), int(k & 0xffffffffu)));
    for (const FormatOp& op : m_ops)
        if (op.target == Target::Range)
            used.push_back(op.range);
    for (std::size_t r : m_rowOps)
        for (std::size_t c : m_columnOps)
            used.push_back({m_ops[r].range.r1, m_ops[c].range.c1, m_ops[r].range.r2, m_ops[c].range.c2});
    // Both cells beside an edge carry it.
    for (const auto& [k, e] : m_hEdges) {
        const int r = int(k >> 32), c = int(k & 0xffffffffu);
        used.push_back({std::max(r - 1, 1), c, r, c});
    }
    for (const auto& [k, e] : m_vEdges) {
        const int r = int(k >> 32), c = int(k & 0xffffffffu);
        used.push_back({r, std::max(c - 1, 1), r, c});
    }
    used.insert(used.end(), m_merges.begin(), m_merges.end());

    int rows = 0, columns = 0;
    for (const CellRange& u : used) {
        rows = std::max(rows, u.r2);
        columns = std::max(columns, u.c2);
    }
    std::vector<bool> mark(std::size_t(rows) * std::size_t(columns));
    for (const CellRange& u : used)
        for (int r = u.r1; r <= u.r2; ++r)
            for (int c = u.c1; c <= u.c2; ++c)
                mark[std::size_t(r - 1) * std::size_t(columns) + std::size_t(c - 1)] = true;
    std::vector<std::pair<int, int>> out;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            if (mark[std::size_t(r - 1) * std::size_t(columns) + std::size_t(c - 1)])
                out.push_back({r, c});
    return out;
}

std::vector<int> WorkbookSheet::formattedRows() const
{
    std::set<int> rows;
    for (const auto& [r, h] : m_heights)
        rows.insert(r);
    for (std::size_t i : m_rowOps)
        for (int r = m_ops[i].range.r1; r <= m_ops[i].range.r2; ++r)
            rows.insert(r);
    return {rows.begin(), rows.end()};
}

std::vector<int> WorkbookSheet::formattedColumns() const
{
    std::set<int> columns;
    for (const auto& [c, w] : m_widths)
        columns.insert(c);
    for (std::size_t i : m_columnOps)
        for (int c = m_ops[i].range.c1; c <= m_ops[i].range.c2; ++c)
            columns.insert(c);
    return {columns.begin(), columns.end()};
}

}  // namespace talvero
