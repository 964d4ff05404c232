#include "platform/widgets/ReportRenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>

namespace talvero {

namespace {

constexpr double kMinPointSize = 6.0;

QStringList headerLines(const ReportColumn& c)
{
    return c.header.split(QLatin1Char('\n'));
}

}  // namespace

ReportRenderer::ReportRenderer(const Report& report, QPaintDevice* device, const QRectF& page)
    : m_report(report), m_device(device), m_page(page)
{
    measure();
    paginate();
}

void ReportRenderer::measure()
{
    const int columns = static_cast<int>(m_report.columns.size());
    const int rows = static_cast<int>(m_report.rows.size());
    std::vector<double> natural(columns);
    std::vector<double> least(columns);
    std::vector<std::vector<double>> advances(rows, std::vector<double>(columns, 0));
    // The largest font, down to a floor, at which every column fits across the page.
    for (m_pointSize = 9;; m_pointSize -= 0.5) {
        m_font = QFont(QStringLiteral("DejaVu Sans"));
        m_font.setPointSizeF(m_pointSize);
        m_bold = m_font;
        m_bold.setBold(true);
        const QFontMetricsF fm(m_font, m_device);
        const QFontMetricsF fb(m_bold, m_device);
        m_pad = fm.averageCharWidth();
        double total = 0;
        for (int c = 0; c < columns; ++c) {
            double w = 0;
            double word = 0;
            for (const QString& line : headerLines(m_report.columns[c])) {
                w = std::max(w, fb.horizontalAdvance(line));
                for (const QString& part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    word = std::max(word, fb.horizontalAdvance(part));
            }
            for (int r = 0; r < rows; ++r) {
                const QStringList& row = m_report.rows[r];
                advances[r][c] = c < row.size() ? fm.horizontalAdvance(row[c]) : 0;
                w = std::max(w, advances[r][c]);
            }
            natural[c] = w + 2 * m_pad;
            least[c] = word + 2 * m_pad;
            total += natural[c];
        }
        if (total <= m_page.width() || m_pointSize <= kMinPointSize)
            break;
    }
    fitColumns(natural, least);

    m_big = m_bold;
    m_big.setPointSizeF(m_pointSize + 4);
    const QFontMetricsF fm(m_font, m_device);
    const QFontMetricsF fg(m_big, m_device);
    m_lineHeight = fm.height();
    m_rowHeight = fm.height() * 1.3;
    int headLines = 1;
    for (int c = 0; c < columns; ++c) {
        int lines = 0;
        for (const QString& line : headerLines(m_report.columns[c]))
            lines += static_cast<int>(cellLines(line, m_bold, c).size());
        headLines = std::max(headLines, lines);
    }
    m_headHeight = headLines * m_lineHeight + m_lineHeight * 0.5;
    measureRows(advances);
    const int fieldLines = (static_cast<int>(m_report.fields.size()) + 1) / 2;
    m_titleHeight = (m_report.title.isEmpty() ? 0 : fg.height())
                    + std::max<qsizetype>(0, m_report.title.size() - 1) * m_lineHeight + fieldLines * m_lineHeight
                    + m_lineHeight;
    m_repeatHeight = 2 * m_lineHeight;
    m_legendLines.clear();
    for (const QString& line : m_report.legend)
        m_legendLines << wrapped(line, m_font, m_page.width());
    m_closingHeight = m_lineHeight + m_legendLines.size() * m_lineHeight
                      + (m_report.signatures.empty() ? 0 : 5 * m_lineHeight);
    m_footHeight = 2 * m_lineHeight;
}

void ReportRenderer::fitColumns(const std::vector<double>& natural, const std::vector<double>& least)
{
    const double room = m_page.width();
    m_widths = natural;
    if (tableWidth() > room) {
        // The widest columns give way first, down to a common width, none narrower than the
        // longest word of its header: their texts wrap onto more lines.
        const auto across = [&](double cap) {
            double w = 0;
            for (std::size_t c = 0; c < natural.size(); ++c)
                w += std::max(least[c], std::min(natural[c], cap));
            return w;
        };
        double low = 0;
        double high = *std::max_element(natural.begin(), natural.end());
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2;
            (across(mid) <= room ? low : high) = mid;
        }
        for (std::size_t c = 0; c < natural.size(); ++c)
            m_widths[c] = std::max(least[c], std::min(natural[c], low));
        // Not even the headers' words fit: every column shares the page.
        if (const double w = tableWidth(); w > room)
            for (double& c : m_widths)
                c *= room / w;
    }
    // The wide column takes what is left across the page.
    const double spare = room - tableWidth();
    for (std::size_t c = 0; c < m_widths.size(); ++c)
        if (m_report.columns[c].wide && spare > 0) {
            m_widths[c] += spare;
            break;
        }
}

void ReportRenderer::measureRows(const std::vector<std::vector<double>>& advances)
{
    const std::size_t rows = m_report.rows.size();
    m_rowHeights.assign(rows, m_rowHeight);
    m_rowWraps.assign(rows, 0);
    for (std::size_t r = 0; r < rows; ++r) {
        int lines = 1;
        for (std::size_t c = 0; c < m_widths.size(); ++c)
            if (advances[r][c] > m_widths[c] - 2 * m_pad + 0.01) {
                m_rowWraps[r] = 1;
                lines = std::max(lines, static_cast<int>(cellLines(m_report.rows[r][c], m_font, c).size()));
            }
        m_rowHeights[r] = m_rowHeight + (lines - 1) * m_lineHeight;
    }
}

QStringList ReportRenderer::cellLines(const QString& text, const QFont& font, int column) const
{
    return wrapped(text, font, m_widths[column] - 2 * m_pad);
}

QStringList ReportRenderer::wrapped(const QString& text, const QFont& font, double width) const
{
    QTextLayout layout(text, font, m_device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

double ReportRenderer::tableWidth() const
{
    double w = 0;
    for (double c : m_widths)
        w += c;
    return w;
}

double ReportRenderer::roomOn(int page) const
{
    return m_page.height() - m_footHeight - (page == 0 ? m_titleHeight : m_repeatHeight) - m_headHeight;
}

void ReportRenderer::paginate()
{
    m_pages.clear();
    const int rows = static_cast<int>(m_report.rows.size());
    const auto height = [this](const Page& p) {
        double h = 0;
        for (int r = p.first; r < p.first + p.count; ++r)
            h += m_rowHeights[r];
        return h;
    };
    // As many rows as fit on each page, at least one.
    const auto fill = [&](int to) {
        int next = 0;
        while (next < to) {
            Page page;
            page.first = next;
            const double room = roomOn(static_cast<int>(m_pages.size()));
            double used = 0;
            while (next < to && (page.count == 0 || used + m_rowHeights[next] <= room)) {
                used += m_rowHeights[next];
                ++next;
                ++page.count;
            }
            m_pages.push_back(page);
        }
    };
    fill(rows);
    if (rows == 0) {
        m_pages.push_back(Page{0, 0, true});
        return;
    }
    const auto closes = [&](const Page& p) {
        return roomOn(static_cast<int>(m_pages.size()) - 1) - height(p) >= m_closingHeight;
    };
    if (closes(m_pages.back())) {
        m_pages.back().closing = true;
        return;
    }
    // The legend and the signatures never stand alone: the last rows go with them.
    const int carried = std::min(3, rows);
    m_pages.clear();
    fill(rows - carried);
    m_pages.push_back(Page{rows - carried, carried, false});
    if (closes(m_pages.back())) {
        m_pages.back().closing = true;
        return;
    }
    m_pages.clear();
    fill(rows);
    m_pages.push_back(Page{rows, 0, true});
}

std::pair<int, int> ReportRenderer::rowsOf(int page) const
{
    const Page& p = m_pages.at(page);
    return {p.first, p.count};
}

double ReportRenderer::drawHeader(QPainter& p, double y) const
{
    const double x = m_page.left();
    const double w = m_page.width();
    for (int i = 0; i < m_report.title.size(); ++i) {
        p.setFont(i == 0 ? m_big : m_bold);
        const double h = QFontMetricsF(p.font(), m_device).height();
        p.drawText(QRectF(x, y, w, h), Qt::AlignHCenter | Qt::AlignVCenter, m_report.title[i]);
        y += h;
    }
    y += m_lineHeight * 0.5;
    const double half = w / 2;
    for (std::size_t i = 0; i < m_report.fields.size(); ++i) {
        const auto& [label, value] = m_report.fields[i];
        const double fx = x + (i % 2 ? half : 0);
        p.setFont(m_bold);
        const double lw = QFontMetricsF(m_bold, m_device).horizontalAdvance(label + QLatin1Char(' '));
        p.drawText(QRectF(fx, y, lw, m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
        p.setFont(m_font);
        p.drawText(QRectF(fx + lw, y, half - lw, m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter, value);
        if (i % 2)
            y += m_lineHeight;
    }
    if (m_report.fields.size() % 2)
        y += m_lineHeight;
    return y + m_lineHeight * 0.5;
}

double ReportRenderer::drawTableHead(QPainter& p, double y) const
{
    p.setFont(m_bold);
    double x = m_page.left();
    for (std::size_t c = 0; c < m_widths.size(); ++c) {
        const QRectF cell(x, y, m_widths[c], m_headHeight);
        p.drawRect(cell);
        QStringList lines;
        for (const QString& line : headerLines(m_report.columns[c]))
            lines << cellLines(line, m_bold, static_cast<int>(c));
        drawLines(p, cell, Qt::AlignHCenter, lines);
        x += m_widths[c];
    }
    return y + m_headHeight;
}

void ReportRenderer::drawLines(QPainter& p, const QRectF& cell, Qt::Alignment align, const QStringList& lines) const
{
    const double top = cell.top() + (cell.height() - lines.size() * m_lineHeight) / 2;
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(cell.left() + m_pad, top + i * m_lineHeight, cell.width() - 2 * m_pad, m_lineHeight),
                   align | Qt::AlignVCenter, lines[i]);
}

void ReportRenderer::paint(QPainter& p, int page) const
{
    const Page& pg = m_pages.at(page);
    p.save();
    p.setPen(QPen(Qt::black, 0));
    double y = m_page.top();
    if (page == 0) {
        y = drawHeader(p, y);
    } else {
        p.setFont(m_bold);
        const QString repeat = m_report.title.value(m_report.title.size() - 1)
                               + (m_report.fields.empty() ? QString()
                                                          : QStringLiteral("  -  ") + m_report.fields.front().second);
        p.drawText(QRectF(m_page.left(), y, m_page.width(), m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter, repeat);
        y += m_repeatHeight;
    }
    if (pg.count > 0 || m_report.rows.empty())
        y = drawTableHead(p, y);
    p.setFont(m_font);
    for (int r = pg.first; r < pg.first + pg.count; ++r) {
        const QStringList& row = m_report.rows[r];
        double x = m_page.left();
        for (std::size_t c = 0; c < m_widths.size(); ++c) {
            const QRectF cell(x, y, m_widths[c], m_rowHeights[r]);
            p.drawRect(cell);
            const QString text = static_cast<qsizetype>(c) < row.size() ? row[c] : QString();
            const Qt::Alignment align = m_report.columns[c].alignment;
            if (m_rowWraps[r])
                drawLines(p, cell, align, cellLines(text, m_font, static_cast<int>(c)));
            else
                p.drawText(cell.adjusted(m_pad, 0, -m_pad, 0), align | Qt::AlignVCenter, text);
            x += m_widths[c];
        }
        y += m_rowHeights[r];
    }
    if (pg.closing) {
        y += m_lineHeight;
        for (const QString& line : m_legendLines) {
            p.drawText(QRectF(m_page.left(), y, m_page.width(), m_lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += m_lineHeight;
        }
        if (!m_report.signatures.empty()) {
            y += 3 * m_lineHeight;
            const double slot = m_page.width() / static_cast<double>(m_report.signatures.size());
            for (std::size_t i = 0; i < m_report.signatures.size(); ++i) {
                const double sx = m_page.left() + i * slot;
                const QRectF line(sx + slot * 0.1, y, slot * 0.8, m_lineHeight);
                const QPointF lift(0, -m_lineHeight * 0.3);
                p.drawLine(line.topLeft() + lift, line.topRight() + lift);
                p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, m_report.signatures[i].first);
                p.drawText(line.translated(0, m_lineHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                           m_report.signatures[i].second);
            }
        }
    }
    p.setFont(m_font);
    p.drawText(QRectF(m_page.left(), m_page.bottom() - m_lineHeight, m_page.width(), m_lineHeight),
               Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Página %1 de %2").arg(QString::number(page + 1), QString::number(pageCount())));
    p.restore();
}

void ReportRenderer::preparePrinter(const Report& report, QPrinter& printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(report.orientation);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    printer.setDocName(report.name);
}

bool ReportRenderer::print(const Report& report, QPrinter& printer)
{
    return printPages(report, printer, true);
}

bool ReportRenderer::printAll(const Report& report, QPrinter& printer)
{
    return printPages(report, printer, false);
}

namespace {

QRectF pageOf(QPrinter& printer)
{
    return QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
}

}  // namespace

int ReportRenderer::pageCount(const Report& report, QPrinter& printer)
{
    return ReportRenderer(report, &printer, pageOf(printer)).pageCount();
}

bool ReportRenderer::printPages(const Report& report, QPrinter& printer, bool choices)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const ReportRenderer renderer(report, &printer, pageOf(printer));
    int first = 0;
    int last = renderer.pageCount() - 1;
    int copies = 1;
    bool collate = true;
    if (choices) {
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            first = printer.fromPage() - 1;
            if (printer.toPage() > 0)
                last = std::min(last, printer.toPage() - 1);
        }
        // A print queue makes the copies itself from the job's copies.
        if (!printer.supportsMultipleCopies()) {
            copies = std::max(1, printer.copyCount());
            collate = printer.collateCopies();
        }
    }
    std::vector<int> order;
    for (int outer = 0; outer < (collate ? copies : last - first + 1); ++outer)
        for (int inner = 0; inner < (collate ? last - first + 1 : copies); ++inner)
            order.push_back(first + (collate ? inner : outer));
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        renderer.paint(painter, order[i]);
    }
    return painter.end();
}

}  // namespace talvero
