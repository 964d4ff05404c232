#include "platform/services/Workbook.h"

#include "platform/services/LazyLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageWriter>

#include <xlsxwriter.h>

#include <locale.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <optional>

namespace talvero {
namespace {

// clang-format off
#define TALVERO_XLSX_FUNCTIONS(X) \
    X(format_set_align) X(format_set_left) X(format_set_left_color) X(format_set_right) \
    X(format_set_right_color) X(format_set_top) X(format_set_top_color) X(format_set_bottom) \
    X(format_set_bottom_color) X(format_set_bg_color) X(format_set_bold) X(format_set_font_color) \
    X(format_set_font_name) X(format_set_font_size) X(format_set_italic) X(format_set_num_format) \
    X(format_set_num_format_index) X(format_set_pattern) X(format_set_text_wrap) \
    X(lxw_datetime_to_excel_datetime) X(lxw_format_get_xf_index) X(lxw_strerror) X(workbook_add_format) \
    X(workbook_add_worksheet) X(workbook_close) X(workbook_new_opt) X(worksheet_center_horizontally) \
    X(worksheet_center_vertically) X(worksheet_gridlines) X(worksheet_insert_image_buffer_opt) \
    X(worksheet_print_area) X(worksheet_print_row_col_headers) X(worksheet_set_column) \
    X(worksheet_set_landscape) X(worksheet_set_paper) X(worksheet_set_print_scale)
// clang-format on

// The workbook library, opened at the first workbook saved.
TALVERO_LAZY_LIBRARY(XlsxFunctions, xlsxApi, xlsxLibrary, TALVERO_XLSXWRITER_LIBRARY, TALVERO_XLSX_FUNCTIONS)

double cellDouble(const Decimal& d)
{
    // Exact for grades of up to two decimals; an average's 18 digits may move by one unit of
    // the double's last place, far below the 16 digits the file keeps. Cheaper than toDouble().
    return static_cast<double>(d.raw()) / 1e18;
}

lxw_color_t rgbOf(int index)
{
    const auto rgb = paletteRgb(index);
    if (!rgb)
        return LXW_COLOR_UNSET;
    return *rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(*rgb);
}

uint8_t borderStyle(const EdgePatch& e)
{
    const LineStyle s = e.style.value_or(LineStyle::None);
    const LineWeight w = e.weight.value_or(LineWeight::Thin);
    switch (s) {
    case LineStyle::None: return LXW_BORDER_NONE;
    case LineStyle::Continuous:
        switch (w) {
        case LineWeight::Hairline: return LXW_BORDER_HAIR;
        case LineWeight::Thin: return LXW_BORDER_THIN;
        case LineWeight::Medium: return LXW_BORDER_MEDIUM;
        case LineWeight::Thick: return LXW_BORDER_THICK;
        }
        break;
    case LineStyle::Dash:
        return uint8_t(w == LineWeight::Medium || w == LineWeight::Thick ? LXW_BORDER_MEDIUM_DASHED
                                                                         : LXW_BORDER_DASHED);
    case LineStyle::Dot: return LXW_BORDER_DOTTED;
    case LineStyle::Double: return LXW_BORDER_DOUBLE;
    }
    return LXW_BORDER_NONE;
}

// A cell's complete format, as handed to the writer.
struct Resolved {
    FormatPatch patch;
    CellBorders borders;
    bool date = false;
};

// What tells two formats apart in the file.
struct FormatKey {
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold, italic, wrap;
    std::optional<int> fontColor, fillColor;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    std::optional<QString> numberFormat;
    std::array<uint8_t, 4> borderStyles{};
    std::array<int, 4> borderColors{};
    bool date = false;

    explicit FormatKey(const Resolved& r)
        : fontName(r.patch.fontName), fontSize(r.patch.fontSize), bold(r.patch.bold), italic(r.patch.italic),
          wrap(r.patch.wrap), fontColor(r.patch.fontColor), fillColor(r.patch.fillColor),
          hAlign(r.patch.hAlign.value_or(HAlign::General)), vAlign(r.patch.vAlign.value_or(VAlign::Bottom)),
          numberFormat(r.patch.numberFormat), date(r.date)
    {
        const EdgePatch* sides[] = {&r.borders.left, &r.borders.right, &r.borders.top, &r.borders.bottom};
        for (std::size_t i = 0; i < 4; ++i) {
            borderStyles[i] = borderStyle(*sides[i]);
            borderColors[i] = sides[i]->color.value_or(0);
        }
    }
    bool operator==(const FormatKey&) const = default;
};

template <typename T>
size_t hashOf(const std::optional<T>& v, size_t seed)
{
    return v ? qHashMulti(seed, true, *v) : qHashMulti(seed, false);
}

size_t qHash(const FormatKey& k, size_t seed = 0)
{
    seed = hashOf(k.fontName, seed);
    seed = hashOf(k.fontSize, seed);
    seed = hashOf(k.bold, seed);
    seed = hashOf(k.italic, seed);
    seed = hashOf(k.wrap, seed);
    seed = hashOf(k.fontColor, seed);
    seed = hashOf(k.fillColor, seed);
    seed = qHashMulti(seed, int(k.hAlign), int(k.vAlign), k.date);
    seed = hashOf(k.numberFormat, seed);
    for (std::size_t i = 0; i < 4; ++i)
        seed = qHashMulti(seed, k.borderStyles[i], k.borderColors[i]);
    return seed;
}

class FormatCache {
public:
    explicit FormatCache(lxw_workbook* wb) : m_wb(wb) {}

    lxw_format* get(const Resolved& r)
    {
        // Neighbouring cells mostly share their format.
        if (m_hasLast && r.date == m_last.date && r.patch == m_last.patch && r.borders == m_last.borders)
            return m_lastFormat;
        m_last = r;
        m_hasLast = true;
        m_lastFormat = lookUp(r);
        return m_lastFormat;
    }

private:
    lxw_format* lookUp(const Resolved& r)
    {
        static const FormatKey defaultKey{Resolved{}};
        const FormatKey k(r);
        if (k == defaultKey)
            return nullptr;
        if (lxw_format* f = m_cache.value(k))
            return f;
        lxw_format* f = xlsxApi().workbook_add_format(m_wb);
        const FormatPatch& p = r.patch;
        if (p.fontName) {
            m_strings.push_back(p.fontName->toUtf8());
            xlsxApi().format_set_font_name(f, m_strings.back().constData());
        }
        if (p.fontSize)
            xlsxApi().format_set_font_size(f, *p.fontSize);
        if (p.bold.value_or(false))
            xlsxApi().format_set_bold(f);
        if (p.italic.value_or(false))
            xlsxApi().format_set_italic(f);
        if (p.fontColor && *p.fontColor > 0)
            xlsxApi().format_set_font_color(f, rgbOf(*p.fontColor));
        if (p.fillColor && *p.fillColor > 0) {
            xlsxApi().format_set_pattern(f, LXW_PATTERN_SOLID);
            xlsxApi().format_set_bg_color(f, rgbOf(*p.fillColor));
        }
        switch (p.hAlign.value_or(HAlign::General)) {
        case HAlign::General: break;
        case HAlign::Left: xlsxApi().format_set_align(f, LXW_ALIGN_LEFT); break;
        case HAlign::Center: xlsxApi().format_set_align(f, LXW_ALIGN_CENTER); break;
        case HAlign::Right: xlsxApi().format_set_align(f, LXW_ALIGN_RIGHT); break;
        }
        switch (p.vAlign.value_or(VAlign::Bottom)) {
        case VAlign::Bottom: break;
        case VAlign::Center: xlsxApi().format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        case VAlign::Top: xlsxApi().format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        }
        if (p.wrap.value_or(false))
            xlsxApi().format_set_text_wrap(f);
        if (p.numberFormat && !p.numberFormat->isEmpty()) {
            m_strings.push_back(p.numberFormat->toUtf8());
            xlsxApi().format_set_num_format(f, m_strings.back().constData());
        } else if (r.date && !p.numberFormat) {
            xlsxApi().format_set_num_format_index(f, 14);  // the system's short date
        }
        auto side = [&](const EdgePatch& e, void (*setStyle)(lxw_format*, uint8_t),
                        void (*setColor)(lxw_format*, lxw_color_t)) {
            const uint8_t s = borderStyle(e);
            if (s == LXW_BORDER_NONE)
                return;
            setStyle(f, s);
            if (e.color && *e.color > 0)
                setColor(f, rgbOf(*e.color));
        };
        side(r.borders.left, xlsxApi().format_set_left, xlsxApi().format_set_left_color);
        side(r.borders.right, xlsxApi().format_set_right, xlsxApi().format_set_right_color);
        side(r.borders.top, xlsxApi().format_set_top, xlsxApi().format_set_top_color);
        side(r.borders.bottom, xlsxApi().format_set_bottom, xlsxApi().format_set_bottom_color);
        m_cache.insert(k, f);
        return f;
    }

    lxw_workbook* m_wb;
    Resolved m_last;
    bool m_hasLast = false;
    lxw_format* m_lastFormat = nullptr;
    QHash<FormatKey, lxw_format*> m_cache;
    std::vector<QByteArray> m_strings;  // the writer keeps pointers until it closes
};

QString writerError(lxw_error e)
{
    return QString::fromUtf8(xlsxApi().lxw_strerror(e));
}

// The sheet's rows as the file stores them. The writer has no error value for a formula's
// cached result, so the rows are written here, in one pass, and handed to the writer's
// row stream (its constant-memory mode), which copies them into the sheet.
class SheetRows {
public:
    void startRow(int row, lxw_format* format, std::optional<double> height)
    {
        m_xml += "<row r=\"" + QByteArray::number(row) + '"';
        if (format)
            m_xml += " s=\"" + QByteArray::number(xlsxApi().lxw_format_get_xf_index(format)) + "\" customFormat=\"1\"";
        if (height)
            m_xml += " ht=\"" + number(*height) + "\" customHeight=\"1\"";
        m_xml += '>';
    }
    void endRow() { m_xml += "</row>"; }

    void blank(int row, int column, lxw_format* format)
    {
        open(row, column, format, nullptr);
        m_xml.chop(1);
        m_xml += "/>";
    }
    void text(int row, int column, lxw_format* format, const QString& text)
    {
        open(row, column, format, "inlineStr");
        const bool keepBlanks = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
        m_xml += keepBlanks ? "<is><t xml:space=\"preserve\">" : "<is><t>";
        escape(text);
        m_xml += "</t></is></c>";
    }
    void value(int row, int column, lxw_format* format, double v)
    {
        open(row, column, format, nullptr);
        m_xml += "<v>";
        m_xml += number(v);
        m_xml += "</v></c>";
    }
    // A formula with its cached number, or with the division-by-zero error.
    void formula(int row, int column, lxw_format* format, const QString& formula, std::optional<double> result)
    {
        open(row, column, format, result ? nullptr : "e");
        m_xml += "<f>";
        escape(formula.startsWith(u'=') ? formula.mid(1) : formula);
        m_xml += "</f><v>" + (result ? number(*result) : QByteArray("#DIV/0!")) + "</v></c>";
    }

    void reserve(qsizetype bytes) { m_xml.reserve(bytes); }
    bool writeTo(FILE* file) const
    {
        return file && std::fwrite(m_xml.constData(), 1, size_t(m_xml.size()), file) == size_t(m_xml.size());
    }

private:
    // Sixteen significant digits, the C locale's way whatever the locale.
    static QByteArray number(double v)
    {
        char buf[32];
        const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 16).ptr;
        return QByteArray(buf, end - buf);
    }
    void open(int row, int column, lxw_format* format, const char* type)
    {
        char letters[8];
        int n = 0;
        for (int c = column; c > 0 && n < 8; c = (c - 1) / 26)
            letters[n++] = char('A' + (c - 1) % 26);
        char buf[96] = "<c r=\"";
        int len = 6;
        while (n > 0)
            buf[len++] = letters[--n];
        len += std::snprintf(buf + len, sizeof buf - size_t(len), "%d\"", row);
        if (format)
            len += std::snprintf(buf + len, sizeof buf - size_t(len), " s=\"%d\"",
                                 int(xlsxApi().lxw_format_get_xf_index(format)));
        if (type)
            len += std::snprintf(buf + len, sizeof buf - size_t(len), " t=\"%s\"", type);
        buf[len++] = '>';
        m_xml.append(buf, len);
    }
    // XML text; control characters, which XML cannot carry, take the spreadsheet's _xHHHH_ form.
    void escape(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char ch = utf8[i];
            switch (ch) {
            case '&': m_xml += "&amp;"; break;
            case '<': m_xml += "&lt;"; break;
            case '>': m_xml += "&gt;"; break;
            default:
                if (uchar(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "_x%04X_", unsigned(uchar(ch)));
                    m_xml += buf;
                } else {
                    m_xml += ch;
                }
            }
        }
    }

    QByteArray m_xml;
};

// The picture re-encoded at 96 dpi, so that its size on the sheet follows the scale alone.
QByteArray normalisedPicture(const QString& path, QSize* size)
{
    QImage img(path);
    if (img.isNull())
        return {};
    if (img.hasAlphaChannel())
        img = img.convertToFormat(QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(95);
    if (!w.write(img)) {
        bytes.clear();
        buf.seek(0);
        if (!img.save(&buf, "PNG"))
            return {};
    }
    *size = img.size();
    return bytes;
}

// The writer prints numbers with the C library, which follows the locale: under a locale
// with a decimal comma it would write "8,12" into the file. Numbers are written in the C
// locale, for this thread only.
class CNumericLocale {
public:
    CNumericLocale() : m_c(newlocale(LC_NUMERIC_MASK, "C", duplocale(LC_GLOBAL_LOCALE)))
    {
        if (m_c)
            m_old = uselocale(m_c);
    }
    ~CNumericLocale()
    {
        if (m_c) {
            uselocale(m_old);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_c;
    locale_t m_old = nullptr;
};

}  // namespace

bool Workbook::save(const QString& path, QString* error) const
{
    const CNumericLocale numbers;
    QString localError;
    if (!error)
        error = &localError;
    if (!xlsxLibrary().isOpen()) {
        *error = QStringLiteral("No se pudo crear el libro %1: %2").arg(path, xlsxLibrary().error());
        return false;
    }
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // the rows go through the writer's row stream
    lxw_workbook* wb = xlsxApi().workbook_new_opt(name.constData(), &options);
    if (!wb) {
        *error = QStringLiteral("No se pudo crear el libro %1").arg(path);
        return false;
    }
    const QByteArray sheetName = m_sheetName.toUtf8();
    lxw_worksheet* ws = xlsxApi().workbook_add_worksheet(wb, sheetName.constData());
    FormatCache formats(wb);
    const WorkbookSheet& s = m_sheet;

    // Columns: one call per run of equal width and format, never overlapping.
    {
        const std::vector<int> cols = s.formattedColumns();
        std::size_t i = 0;
        while (i < cols.size()) {
            const int first = cols[i];
            const auto width = s.columnWidth(first);
            Resolved r;
            r.patch = s.columnFormat(first);
            const FormatKey k(r);
            std::size_t j = i + 1;
            while (j < cols.size() && cols[j] == cols[j - 1] + 1 && s.columnWidth(cols[j]) == width) {
                Resolved rj;
                rj.patch = s.columnFormat(cols[j]);
                if (!(FormatKey(rj) == k))
                    break;
                ++j;
            }
            xlsxApi().worksheet_set_column(ws, lxw_col_t(first - 1), lxw_col_t(cols[j - 1] - 1),
                                           width.value_or(LXW_DEF_COL_WIDTH), formats.get(r));
            i = j;
        }
    }
    const std::vector<std::pair<int, int>> used = s.usedCells();
    CellRange box{1, 1, 0, 0};
    for (const auto& [row, col] : used) {
        box.r2 = std::max(box.r2, row);
        box.c2 = std::max(box.c2, col);
    }
    const std::vector<FormatPatch> patches = s.formatsIn(box);
    auto formatAt = [&](int row, int col, const CellValue* v) {
        Resolved r;
        r.patch = patches[std::size_t(row - 1) * std::size_t(box.c2) + std::size_t(col - 1)];
        r.borders = s.bordersAt(row, col);
        r.date = v && v->kind == CellValue::Kind::Date;
        return formats.get(r);
    };
    // The empty parts of a merged cell without a format of their own show the merged cell's.
    QHash<quint64, lxw_format*> mergedParts;
    for (const CellRange& m : s.merges()) {
        lxw_format* f = formatAt(m.r1, m.c1, s.value(m.r1, m.c1));
        for (int r = m.r1; r <= m.r2; ++r)
            for (int c = m.c1; c <= m.c2; ++c)
                mergedParts.insert((quint64(quint32(r)) << 32) | quint32(c), f);
        // The writer's own merge call would write the cells too; only the range is handed over.
        auto* range = static_cast<lxw_merged_range*>(calloc(1, sizeof(lxw_merged_range)));
        if (!range) {
            xlsxApi().workbook_close(wb);
            *error = QStringLiteral("No se pudo crear el libro %1").arg(path);
            return false;
        }
        range->first_row = lxw_row_t(m.r1 - 1);
        range->last_row = lxw_row_t(m.r2 - 1);
        range->first_col = lxw_col_t(m.c1 - 1);
        range->last_col = lxw_col_t(m.c2 - 1);
        STAILQ_INSERT_TAIL(ws->merged_ranges, range, list_pointers);
        ++ws->merged_range_count;
    }

    SheetRows rows;
    rows.reserve(qsizetype(used.size()) * 40);
    const std::vector<int> formattedRows = s.formattedRows();
    std::size_t nextFormatted = 0, nextUsed = 0;
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    while (nextFormatted < formattedRows.size() || nextUsed < used.size()) {
        const int row = std::min(nextFormatted < formattedRows.size() ? formattedRows[nextFormatted] : INT_MAX,
                                 nextUsed < used.size() ? used[nextUsed].first : INT_MAX);
        if (nextFormatted < formattedRows.size() && formattedRows[nextFormatted] == row)
            ++nextFormatted;
        Resolved rowFormat;
        rowFormat.patch = s.rowFormat(row);
        rows.startRow(row, formats.get(rowFormat), s.rowHeight(row));
        firstRow = firstRow ? firstRow : row;
        lastRow = row;
        for (; nextUsed < used.size() && used[nextUsed].first == row; ++nextUsed) {
            const int col = used[nextUsed].second;
            const CellValue* v = s.value(row, col);
            lxw_format* f = formatAt(row, col, v);
            if (!v && !f)
                f = mergedParts.value((quint64(quint32(row)) << 32) | quint32(col));
            if (!v && !f)
                continue;
            firstColumn = firstColumn ? std::min(firstColumn, col) : col;
            lastColumn = std::max(lastColumn, col);
            if (!v) {
                rows.blank(row, col, f);
                continue;
            }
            switch (v->kind) {
            case CellValue::Kind::Text: rows.text(row, col, f, v->text); break;
            case CellValue::Kind::Number: rows.value(row, col, f, cellDouble(v->number)); break;
            case CellValue::Kind::Date: {
                lxw_datetime dt{v->date.year(), v->date.month(), v->date.day(), 0, 0, 0};
                rows.value(row, col, f, xlsxApi().lxw_datetime_to_excel_datetime(&dt));
                break;
            }
            case CellValue::Kind::Average: {
                const auto avg = s.averageOf(v->over);
                rows.formula(row, col, f, WorkbookSheet::averageFormula(v->over),
                             avg ? std::optional<double>(cellDouble(*avg)) : std::nullopt);
                break;
            }
            }
        }
        rows.endRow();
    }
    if (lastRow > 0) {
        ws->dim_rowmin = lxw_row_t(firstRow - 1);
        ws->dim_rowmax = lxw_row_t(lastRow - 1);
        ws->dim_colmin = lxw_col_t(std::max(firstColumn, 1) - 1);
        ws->dim_colmax = lxw_col_t(std::max(lastColumn, 1) - 1);
    }
    if (!rows.writeTo(ws->file)) {
        xlsxApi().workbook_close(wb);
        *error = QStringLiteral("No se pudo grabar el libro %1").arg(path);
        return false;
    }

    std::deque<QByteArray> pictures;  // kept until the writer closes
    for (const SheetPicture& p : s.pictures()) {
        QSize size;
        pictures.push_back(normalisedPicture(p.path, &size));
        const QByteArray& bytes = pictures.back();
        if (bytes.isEmpty() || size.width() <= 0)
            continue;
        lxw_image_options opt{};
        opt.x_scale = opt.y_scale = p.widthPoints * 96.0 / 72.0 / size.width();
        const QByteArray descr = QFileInfo(p.path).fileName().toUtf8();
        pictures.push_back(descr);
        opt.description = const_cast<char*>(pictures.back().constData());
        xlsxApi().worksheet_insert_image_buffer_opt(ws, lxw_row_t(p.row - 1), lxw_col_t(p.column - 1),
                                                    reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                    size_t(bytes.size()), &opt);
    }

    const PageSetup& pg = s.pageSetup();
    if (pg.printArea && pg.printArea->isValid()) {
        const CellRange& a = *pg.printArea;
        xlsxApi().worksheet_print_area(ws, lxw_row_t(a.r1 - 1), lxw_col_t(a.c1 - 1), lxw_row_t(a.r2 - 1),
                                       lxw_col_t(a.c2 - 1));
    }
    if (pg.printHeadings)
        xlsxApi().worksheet_print_row_col_headers(ws);
    xlsxApi().worksheet_gridlines(ws, pg.printGridlines ? LXW_SHOW_ALL_GRIDLINES : LXW_SHOW_SCREEN_GRIDLINES);
    if (pg.centerHorizontally)
        xlsxApi().worksheet_center_horizontally(ws);
    if (pg.centerVertically)
        xlsxApi().worksheet_center_vertically(ws);
    if (pg.landscape)
        xlsxApi().worksheet_set_landscape(ws);
    if (pg.paper > 0)
        xlsxApi().worksheet_set_paper(ws, uint8_t(pg.paper));
    if (pg.zoom != 100)
        xlsxApi().worksheet_set_print_scale(ws, uint16_t(pg.zoom));

    const lxw_error e = xlsxApi().workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        *error = QStringLiteral("No se pudo grabar el libro %1: %2").arg(path, writerError(e));
        return false;
    }
    return true;
}

}  // namespace talvero
