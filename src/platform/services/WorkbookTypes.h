#pragma once
// Cell addresses, format patches and border edges of the workbook sheet model.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace talvero {

// Column number (1 = A, 27 = AA) of a column's letters; 0 for anything else.
int columnNumber(QStringView letters);
// Letters of a column number from 1.
QString columnLetters(int column);

// A rectangle of cells, rows and columns from 1, corners included.
struct CellRange {
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1;

    // "B6", "B6:H6", "A1:U1"; an invalid address gives an empty range (r1 > r2).
    static CellRange parse(QStringView address);
    static CellRange cell(int row, int column) { return {row, column, row, column}; }
    bool isValid() const { return r1 >= 1 && c1 >= 1 && r1 <= r2 && c1 <= c2; }
    bool contains(int row, int column) const { return row >= r1 && row <= r2 && column >= c1 && column <= c2; }
    QString address() const;  // "B6:H6", or "B6" for one cell
    bool operator==(const CellRange&) const = default;
};

// RGB of an index of the spreadsheet's standard 56-colour palette (1 black, 2 white, 3 red,
// 14 teal, 15 grey, 36 light yellow, ...); nullopt outside 1..56.
std::optional<std::uint32_t> paletteRgb(int index);

enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };

// Settings of a cell's font, fill, alignment and number; unset members leave what was there.
struct FormatPatch {
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<int> fontColor;  // palette index; 0 = automatic
    std::optional<int> fillColor;  // palette index; 0 = no fill
    std::optional<HAlign> hAlign;
    std::optional<VAlign> vAlign;
    std::optional<bool> wrap;
    std::optional<QString> numberFormat;  // "" = General

    // Later settings win, property by property.
    void apply(const FormatPatch& later);
    bool operator==(const FormatPatch&) const = default;

    static FormatPatch font(const QString& name)
    {
        FormatPatch p;
        p.fontName = name;
        return p;
    }
    static FormatPatch size(double points)
    {
        FormatPatch p;
        p.fontSize = points;
        return p;
    }
    static FormatPatch boldFont(bool on = true)
    {
        FormatPatch p;
        p.bold = on;
        return p;
    }
    static FormatPatch color(int index)
    {
        FormatPatch p;
        p.fontColor = index;
        return p;
    }
    static FormatPatch fill(int index)
    {
        FormatPatch p;
        p.fillColor = index;
        return p;
    }
    static FormatPatch horizontal(HAlign a)
    {
        FormatPatch p;
        p.hAlign = a;
        return p;
    }
    static FormatPatch vertical(VAlign a)
    {
        FormatPatch p;
        p.vAlign = a;
        return p;
    }
    static FormatPatch wrapText(bool on = true)
    {
        FormatPatch p;
        p.wrap = on;
        return p;
    }
    static FormatPatch number(const QString& format)
    {
        FormatPatch p;
        p.numberFormat = format;
        return p;
    }
};

enum class LineStyle { None, Continuous, Dash, Dot, Double };
enum class LineWeight { Hairline, Thin, Medium, Thick };

// One edge between two cells (or at the sheet's border); unset members leave what was there.
// A line whose weight or colour was never set is thin and of the automatic colour.
struct EdgePatch {
    std::optional<LineStyle> style;
    std::optional<LineWeight> weight;
    std::optional<int> color;  // palette index; 0 = automatic

    void apply(const EdgePatch& later);
    bool operator==(const EdgePatch&) const = default;

    // A continuous line that sets only its style.
    static EdgePatch line()
    {
        EdgePatch e;
        e.style = LineStyle::Continuous;
        return e;
    }
    static EdgePatch line(LineWeight w, int colorIndex)
    {
        EdgePatch e;
        e.style = LineStyle::Continuous;
        e.weight = w;
        e.color = colorIndex;
        return e;
    }
};

}  // namespace talvero
