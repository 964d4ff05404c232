#include "platform/widgets/ReportRenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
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
    // The largest font, down to a floor, at which every column fits across the page.
    for (m_pointSize = 9;; m_pointSize -= 0.5) {
        m_font = QFont(QStringLiteral("DejaVu Sans"));
        m_font.setPointSizeF(m_pointSize);
        m_bold = m_font;
        m_bold.setBold(true);
        const QFontMetricsF fm(m_font, m_device);
        const QFontMetricsF fb(m_bold, m_device);
        const double pad = fm.averageCharWidth();
        m_widths.assign(columns, 0);
        for (int c = 0; c < columns; ++c) {
            double w = 0;
            for (const QString& line : headerLines(m_report.columns[c]))
                w = std::max(w, fb.horizontalAdvance(line));
            for (const QStringList& row : m_report.rows)
                if (c < row.size())
                    w = std::max(w, fm.horizontalAdvance(row[c]));
            m_widths[c] = w + 2 * pad;
        }
        if (tableWidth() <= m_page.width() || m_pointSize <= kMinPointSize)
            break;
    }
    // The wide column takes what is left across the page.
    const double spare = m_page.width() - tableWidth();
    for (int c = 0; c < columns; ++c)
        if (m_report.columns[c].wide && spare > 0) {
            m_widths[c] += spare;
            break;
        }

    m_big = m_bold;
    m_big.setPointSizeF(m_pointSize + 4);
    const QFontMetricsF fm(m_font, m_device);
    const QFontMetricsF fg(m_big, m_device);
    m_lineHeight = fm.height();
    m_rowHeight = fm.height() * 1.3;
    int headLines = 1;
    for (const ReportColumn& c : m_report.columns)
        headLines = std::max(headLines, static_cast<int>(headerLines(c).size()));
    m_headHeight = headLines * m_lineHeight + m_lineHeight * 0.5;
    const int fieldLines = (static_cast<int>(m_report.fields.size()) + 1) / 2;
    m_titleHeight = (m_report.title.isEmpty() ? 0 : fg.height())
                    + std::max<qsizetype>(0, m_report.title.size() - 1) * m_lineHeight + fieldLines * m_lineHeight
                    + m_lineHeight;
    m_repeatHeight = 2 * m_lineHeight;
    m_closingHeight = m_lineHeight + m_report.legend.size() * m_lineHeight
                      + (m_report.signatures.empty() ? 0 : 5 * m_lineHeight);
    m_footHeight = 2 * m_lineHeight;
}

double ReportRenderer::tableWidth() const
{
    double w = 0;
    for (double c : m_widths)
        w += c;
    return w;
}

void ReportRenderer::paginate()
{
    m_pages.clear();
    const int rows = static_cast<int>(m_report.rows.size());
    int next = 0;
    do {
        Page page;
        page.first = next;
        const double top = m_pages.empty() ? m_titleHeight : m_repeatHeight;
        const double room = m_page.height() - m_footHeight - top - m_headHeight;
        const int fit = std::max(1, static_cast<int>(room / m_rowHeight));
        page.count = std::min(fit, rows - next);
        next += page.count;
        if (next >= rows && room - page.count * m_rowHeight >= m_closingHeight)
            page.closing = true;
        m_pages.push_back(page);
    } while (next < rows);
    if (!m_pages.back().closing) {
        Page last;
        last.first = rows;
        last.closing = true;
        m_pages.push_back(last);
    }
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
        p.drawText(cell, Qt::AlignCenter, m_report.columns[c].header);
        x += m_widths[c];
    }
    return y + m_headHeight;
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
    const double pad = QFontMetricsF(m_font, m_device).averageCharWidth();
    for (int r = pg.first; r < pg.first + pg.count; ++r) {
        const QStringList& row = m_report.rows[r];
        double x = m_page.left();
        for (std::size_t c = 0; c < m_widths.size(); ++c) {
            const QRectF cell(x, y, m_widths[c], m_rowHeight);
            p.drawRect(cell);
            const QString text = static_cast<qsizetype>(c) < row.size() ? row[c] : QString();
            p.drawText(cell.adjusted(pad, 0, -pad, 0), m_report.columns[c].alignment | Qt::AlignVCenter, text);
            x += m_widths[c];
        }
        y += m_rowHeight;
    }
    if (pg.closing) {
        y += m_lineHeight;
        for (const QString& line : m_report.legend) {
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
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const ReportRenderer renderer(report, &printer, page);
    for (int i = 0; i < renderer.pageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        renderer.paint(painter, i);
    }
    return painter.end();
}

}  // namespace talvero
