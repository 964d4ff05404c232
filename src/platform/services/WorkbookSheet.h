#pragma once
// One worksheet as an export builds it: cell values and formatting recorded in the order
// they are given, then resolved into one format per cell.
//
// Formatting follows the spreadsheet's rules: later settings win property by property;
// whole rows and whole columns count like any range; a border is an edge shared by the two
// cells it separates, so setting the right edge of B is setting the left edge of C.

#include "data/Decimal.h"
#include "platform/services/WorkbookTypes.h"

#include <QDate>
#include <QString>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace talvero {

struct CellValue {
    enum class Kind { Text, Number, Date, Average };
    Kind kind = Kind::Text;
    QString text;    // Text
    Decimal number;  // Number
    QDate date;      // Date
    CellRange over;  // Average: =AVERAGE(over)
};

struct CellBorders {
    EdgePatch left, right, top, bottom;
    bool operator==(const CellBorders&) const = default;
};

struct SheetPicture {
    int row = 1, column = 1;
    QString path;
    double widthPoints = 0;  // height follows the picture's aspect
    QString name;            // "Picture 1", ...
};

struct PageSetup {
    std::optional<CellRange> printArea;
    bool printHeadings = false;
    bool printGridlines = false;
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool landscape = false;
    int paper = 0;  // 0 = the printer's default; 9 = A4
    int zoom = 100;
};

class WorkbookSheet {
public:
    // Values. Text is always text (a leading "=" makes no formula); an empty text clears.
    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, const Decimal& value);
    void setDate(int row, int column, const QDate& date);  // a null date clears
    // =AVERAGE(over), stored with its result computed from the sheet's numbers at save time.
    void setAverage(int row, int column, const CellRange& over);
    void clear(int row, int column);
    const CellValue* value(int row, int column) const;
    // The result of AVERAGE over a range: the mean of its numbers (text and empty cells
    // skipped), or nullopt (the division-by-zero error) when it holds none.
    std::optional<Decimal> averageOf(const CellRange& over) const;
    static QString averageFormula(const CellRange& over);

    // Formatting of cells, whole rows and whole columns.
    void format(const CellRange& range, const FormatPatch& patch);
    void formatRows(int firstRow, int lastRow, const FormatPatch& patch);
    void formatColumns(int firstColumn, int lastColumn, const FormatPatch& patch);

    // Borders: the outline of a range, and the lines between its columns or its rows.
    void borderAround(const CellRange& range, const EdgePatch& edge);
    void bordersInsideVertical(const CellRange& range, const EdgePatch& edge);
    void bordersInsideHorizontal(const CellRange& range, const EdgePatch& edge);

    // Merging keeps one value: the top-left cell's, or when that one is empty the first
    // value of the range in reading order, which moves to the top-left cell with its format.
    // A format given afterwards to any part of the merged cell formats the whole of it.
    void merge(const CellRange& range);

    void setColumnWidth(int firstColumn, int lastColumn, double width);
    void setRowHeight(int firstRow, int lastRow, double height);
    void insertPicture(int row, int column, const QString& path, double widthPoints);
    PageSetup& pageSetup() { return m_page; }
    const PageSetup& pageSetup() const { return m_page; }

    // Resolved state.
    FormatPatch formatAt(int row, int column) const;
    // The formats of every cell of `box`, row by row: one pass over the settings, each
    // painted over the cells it covers, so the cost follows the cells and not cells x settings.
    std::vector<FormatPatch> formatsIn(const CellRange& box) const;
    FormatPatch rowFormat(int row) const;        // whole-row settings only
    FormatPatch columnFormat(int column) const;  // whole-column settings only
    CellBorders bordersAt(int row, int column) const;
    std::optional<double> columnWidth(int column) const;
    std::optional<double> rowHeight(int row) const;
    const std::vector<CellRange>& merges() const { return m_merges; }
    const std::vector<SheetPicture>& pictures() const { return m_pictures; }
    // Cells that need a record of their own, in reading order: values, range formats,
    // borders, merges, and crossings of formatted rows with formatted columns.
    std::vector<std::pair<int, int>> usedCells() const;
    // Rows and columns with a width, height or whole-row/column format.
    std::vector<int> formattedRows() const;
    std::vector<int> formattedColumns() const;

private:
    enum class Target { Range, Rows, Columns };
    struct FormatOp {
        Target target;
        CellRange range;  // rows: r1..r2; columns: c1..c2
        FormatPatch patch;
    };
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }
    // The cells a setting covers; whole rows and columns reach to the sheet's end.
    static CellRange reachOf(const FormatOp& op);
    void setEdge(bool horizontal, int row, int column, const EdgePatch& edge);
    FormatPatch rangeFormatAt(int row, int column) const;

    std::unordered_map<quint64, CellValue> m_cells;
    std::vector<FormatOp> m_ops;
    std::unordered_map<quint64, EdgePatch> m_hEdges;  // top edge of (row, column)
    std::unordered_map<quint64, EdgePatch> m_vEdges;  // left edge of (row, column)
    std::vector<std::size_t> m_rowOps, m_columnOps;   // indexes of whole-row and whole-column settings
    std::vector<CellRange> m_merges;
    std::vector<std::size_t> m_mergedAt;  // m_ops.size() when each merge was made
    std::map<int, double> m_widths;
    std::map<int, double> m_heights;
    std::vector<SheetPicture> m_pictures;
    PageSetup m_page;
};

}  // namespace talvero
