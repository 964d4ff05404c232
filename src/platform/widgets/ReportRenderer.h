#pragma once
// Lays a report out into pages and draws them: the same code feeds the preview, the
// printer and the tests. Column headers repeat on every page; "Página n de m" at the foot.

#include "platform/widgets/Report.h"

#include <QFont>
#include <QRectF>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace talvero {

class ReportRenderer {
public:
    // Lays the report out for pages of `page` (device units of `device`).
    ReportRenderer(const Report& report, QPaintDevice* device, const QRectF& page);

    int pageCount() const { return static_cast<int>(m_pages.size()); }
    // Rows of a page, as indexes into the report's rows.
    std::pair<int, int> rowsOf(int page) const;
    void paint(QPainter& painter, int page) const;
    double fontPointSize() const { return m_pointSize; }

    // Column widths across the page, in device units.
    const std::vector<double>& columnWidths() const { return m_widths; }
    double pageWidth() const { return m_page.width(); }

    // The pages chosen on the printer (all, or its page range), each as many times as its
    // copies ask unless the printer makes the copies itself, collated or not; false when the
    // printer cannot be painted on.
    static bool print(const Report& report, QPrinter& printer);
    // Every page once, whatever the printer's choices (the preview's pages).
    static bool printAll(const Report& report, QPrinter& printer);
    // The report's pages on the printer as it is set.
    static int pageCount(const Report& report, QPrinter& printer);
    // A4 in the report's orientation.
    static void preparePrinter(const Report& report, QPrinter& printer);

private:
    struct Page {
        int first = 0;
        int count = 0;
        bool closing = false;  // legend and signatures at its end
    };
    void measure();
    void fitColumns(const std::vector<double>& natural, const std::vector<double>& least);
    void measureRows(const std::vector<std::vector<double>>& advances);
    void paginate();
    double tableWidth() const;
    double roomOn(int page) const;
    // The lines of a cell's text in its column.
    QStringList cellLines(const QString& text, const QFont& font, int column) const;
    QStringList wrapped(const QString& text, const QFont& font, double width) const;
    static bool printPages(const Report& report, QPrinter& printer, bool choices);
    double drawHeader(QPainter& p, double y) const;
    double drawTableHead(QPainter& p, double y) const;
    // Lines centred upright in a cell, each aligned across it as `align` says.
    void drawLines(QPainter& p, const QRectF& cell, Qt::Alignment align, const QStringList& lines) const;

    const Report& m_report;
    QPaintDevice* m_device;
    QRectF m_page;
    double m_pointSize = 9;
    QFont m_font;
    QFont m_bold;
    QFont m_big;
    std::vector<double> m_widths;
    std::vector<double> m_rowHeights;
    std::vector<char> m_rowWraps;  // a cell of the row takes more than one line
    QStringList m_legendLines;     // the legend as wrapped across the page
    double m_pad = 0;              // inside a cell, each side
    double m_lineHeight = 0;
    double m_rowHeight = 0;
    double m_headHeight = 0;
    double m_titleHeight = 0;
    double m_repeatHeight = 0;
    double m_closingHeight = 0;
    double m_footHeight = 0;
    std::vector<Page> m_pages;
};

}  // namespace talvero
