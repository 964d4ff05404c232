// The workbook sheet model and its writer, read back with python3-openpyxl.

#include "platform/services/Workbook.h"
#include "support/XlsxDump.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <clocale>
#include <string>
#include <gtest/gtest.h>

using namespace talvero;
using talvero::test::XlsxDump;

namespace {

Decimal hundredths(long long h)
{
    return Decimal::fromRaw(__int128(h) * 10000000000000000LL);
}

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = talvero::test::freshTempDir(QStringLiteral("wb"));
        ASSERT_TRUE(QDir(m_dir).exists());
    }
    void TearDown() override { QDir(m_dir).removeRecursively(); }

    XlsxDump saveAndRead(const Workbook& wb)
    {
        const QString path = m_dir + QStringLiteral("/book.xlsx");
        QString error;
        EXPECT_TRUE(wb.save(path, &error)) << error.toStdString();
        XlsxDump d = XlsxDump::read(path);
        EXPECT_TRUE(d.ok()) << d.error.toStdString();
        return d;
    }
    QString m_dir;
};

TEST(WorkbookTypes, ColumnLettersAndRanges)
{
    const struct {
        int n;
        const char* letters;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {39, "AM"}, {53, "BA"}, {55, "BC"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& c : cases) {
        EXPECT_EQ(columnLetters(c.n), QString::fromLatin1(c.letters));
        EXPECT_EQ(columnNumber(QString::fromLatin1(c.letters)), c.n);
    }
    EXPECT_EQ(CellRange::parse(u"B6:H6"), (CellRange{6, 2, 6, 8}));
    EXPECT_EQ(CellRange::parse(u"$A1:$AD44"), (CellRange{1, 1, 44, 30}));
    EXPECT_FALSE(CellRange::parse(u"6B").isValid());
    EXPECT_EQ((CellRange{8, 2, 38, 20}).address(), QStringLiteral("B8:T38"));
    EXPECT_EQ(paletteRgb(3), 0xFF0000u);
    EXPECT_EQ(paletteRgb(14), 0x008080u);
    EXPECT_EQ(paletteRgb(15), 0xC0C0C0u);
    EXPECT_EQ(paletteRgb(36), 0xFFFF99u);
    EXPECT_FALSE(paletteRgb(57));
}

TEST_F(WorkbookTest, LaterSettingsWinPropertyByPropertyAcrossRowsColumnsAndRanges)
{
    Workbook wb;
    WorkbookSheet& s = wb.sheet();
    s.setText(1, 2, QStringLiteral("title"));
    s.setText(7, 20, QStringLiteral("x"));
    s.formatRows(1, 5, FormatPatch::font(QStringLiteral("Calibri")));
    s.formatRows(1, 5, FormatPatch::boldFont());
    s.formatRows(3, 6, FormatPatch::size(14));
    s.formatRows(7, 100, FormatPatch::size(10));
    s.format(CellRange::parse(u"B1"), FormatPatch::size(20));
    s.formatColumns(20, 20, FormatPatch::boldFont());
    s.format(CellRange::parse(u"T7"), FormatPatch::color(3));
    s.format(CellRange::parse(u"T7"), FormatPatch::boldFont(false));
    const XlsxDump d = saveAndRead(wb);

    // A range setting over a row setting: both properties that differ survive.
    EXPECT_EQ(d.font(QStringLiteral("B1"))[u"name"].toString(), QStringLiteral("Calibri"));
    EXPECT_TRUE(d.font(QStringLiteral("B1"))[u"bold"].toBool());
    EXPECT_EQ(d.font(QStringLiteral("B1"))[u"size"].toDouble(), 20);
    // The crossing of a formatted row and a formatted column carries both, even when empty.
    EXPECT_TRUE(d.has(QStringLiteral("T50")));
    EXPECT_EQ(d.font(QStringLiteral("T50"))[u"size"].toDouble(), 10);
    EXPECT_TRUE(d.font(QStringLiteral("T50"))[u"bold"].toBool());
    // The cell's own later settings win over the column's.
    EXPECT_FALSE(d.font(QStringLiteral("T7"))[u"bold"].toBool());
    EXPECT_EQ(d.font(QStringLiteral("T7"))[u"color"].toString(), QStringLiteral("FF0000"));
    // An empty cell of a formatted row takes the row's format.
    EXPECT_EQ(d.root[u"row_fonts"].toObject()[u"4"].toObject()[u"size"].toDouble(), 14);
}

TEST_F(WorkbookTest, BordersAreSharedEdgesAndAStyleOnlyBoxKeepsAGreyLine)
{
    Workbook wb;
    WorkbookSheet& s = wb.sheet();
    s.setText(8, 2, QStringLiteral("b"));
    const CellRange body = CellRange::parse(u"B8:D10");
    s.bordersInsideVertical(body, EdgePatch::line(LineWeight::Thin, 15));
    s.bordersInsideHorizontal(body, EdgePatch::line(LineWeight::Thin, 15));
    for (int c = 2; c <= 4; ++c)
        s.borderAround({8, c, 10, c}, EdgePatch::line());
    // A thicker right edge of F is the left edge of G.
    s.borderAround(CellRange::parse(u"F2"), EdgePatch::line(LineWeight::Medium, 0));
    const XlsxDump d = saveAndRead(wb);

    // Between two single-column boxes the grey line keeps its colour.
    EXPECT_EQ(d.borderStyle(QStringLiteral("B9"), QStringLiteral("right")), QStringLiteral("thin"));
    EXPECT_EQ(d.borderColor(QStringLiteral("B9"), QStringLiteral("right")), QStringLiteral("C0C0C0"));
    EXPECT_EQ(d.borderColor(QStringLiteral("C9"), QStringLiteral("left")), QStringLiteral("C0C0C0"));
    // Outer edges that had no line are thin and automatic.
    EXPECT_EQ(d.borderStyle(QStringLiteral("B9"), QStringLiteral("left")), QStringLiteral("thin"));
    EXPECT_EQ(d.borderColor(QStringLiteral("B9"), QStringLiteral("left")), QString());
    EXPECT_EQ(d.borderColor(QStringLiteral("C9"), QStringLiteral("top")), QStringLiteral("C0C0C0"));
    EXPECT_EQ(d.borderColor(QStringLiteral("C8"), QStringLiteral("top")), QString());
    EXPECT_EQ(d.borderStyle(QStringLiteral("G2"), QStringLiteral("left")), QStringLiteral("medium"));
    EXPECT_EQ(d.borderStyle(QStringLiteral("F3"), QStringLiteral("top")), QStringLiteral("medium"));
    EXPECT_EQ(d.borderStyle(QStringLiteral("E9"), QStringLiteral("left")), QStringLiteral("thin"));
}

TEST_F(WorkbookTest, ValuesTextStaysTextFormulasCarryResultsMergesKeepTheValue)
{
    Workbook wb;
    WorkbookSheet& s = wb.sheet();
    s.setText(1, 1, QStringLiteral("=1+2"));
    s.setText(1, 2, QStringLiteral("1"));
    s.setText(1, 3, QStringLiteral("   "));
    s.setText(1, 4, QString());
    s.setNumber(2, 8, hundredths(812));
    s.setNumber(3, 8, hundredths(725));
    s.setNumber(4, 8, hundredths(50));
    s.setText(5, 8, QStringLiteral("x"));
    s.setAverage(6, 8, CellRange::parse(u"H2:H5"));
    s.setAverage(6, 9, CellRange::parse(u"I2:I5"));
    s.format(CellRange::parse(u"H2:I6"), FormatPatch::number(QStringLiteral("##.00")));
    s.setDate(2, 2, QDate(2025, 3, 7));
    s.setText(10, 2, QStringLiteral("Colegio Ñandú"));
    s.format(CellRange::parse(u"B10"), FormatPatch::size(20));
    s.merge(CellRange::parse(u"A10:J10"));
    s.format(CellRange::parse(u"A10:J10"), FormatPatch::horizontal(HAlign::Center));
    // Formatting a part of a merged cell formats the merged cell.
    s.format(CellRange::parse(u"B10:J12"), FormatPatch::vertical(VAlign::Center));
    const XlsxDump d = saveAndRead(wb);

    EXPECT_EQ(d.text(QStringLiteral("A1")), QStringLiteral("=1+2"));
    EXPECT_EQ(d.cell(QStringLiteral("A1"))[u"type"].toString(), QStringLiteral("s"));
    EXPECT_EQ(d.text(QStringLiteral("B1")), QStringLiteral("1"));
    EXPECT_EQ(d.text(QStringLiteral("C1")), QStringLiteral("   "));
    EXPECT_FALSE(d.has(QStringLiteral("D1")));
    EXPECT_EQ(d.text(QStringLiteral("H6")), QStringLiteral("=AVERAGE(H2:H5)"));
    // (8.12 + 7.25 + 0.50) / 3, the text skipped.
    EXPECT_NEAR(d.cell(QStringLiteral("H6"))[u"cached"].toDouble(), 5.29, 1e-12);
    EXPECT_EQ(d.cell(QStringLiteral("I6"))[u"cached"].toString(), QStringLiteral("#DIV/0!"));
    EXPECT_EQ(d.cell(QStringLiteral("I6"))[u"raw_t"].toString(), QStringLiteral("e"));
    EXPECT_EQ(d.cell(QStringLiteral("H2"))[u"numFmt"].toString(), QStringLiteral("##.00"));
    EXPECT_EQ(d.number(QStringLiteral("H2")), 8.12);
    EXPECT_EQ(d.text(QStringLiteral("B2")), QStringLiteral("2025-03-07"));
    // The merge kept B10's text in A10 with B10's size.
    EXPECT_TRUE(d.merges().contains(QStringLiteral("A10:J10")));
    EXPECT_EQ(d.text(QStringLiteral("A10")), QStringLiteral("Colegio Ñandú"));
    EXPECT_EQ(d.font(QStringLiteral("A10"))[u"size"].toDouble(), 20);
    EXPECT_TRUE(d.value(QStringLiteral("B10")).isNull());
    EXPECT_EQ(d.cell(QStringLiteral("A10"))[u"h"].toString(), QStringLiteral("center"));
    EXPECT_EQ(d.cell(QStringLiteral("A10"))[u"va"].toString(), QStringLiteral("center"));
    EXPECT_TRUE(d.cell(QStringLiteral("A11"))[u"va"].isNull());
}

// The rows are written by our own code: XML's special characters, blanks at either end and
// a control character (which XML cannot carry) must all leave a readable file with the text.
TEST_F(WorkbookTest, TextWithMarkupBlanksOrControlCharactersReadsBack)
{
    const QString texts[] = {QStringLiteral("Pérez & Hijos"), QStringLiteral("<b>Ñandú</b>"), QStringLiteral("  dos  "),
                             QStringLiteral("a\tb"), QStringLiteral("x\u0001y")};
    Workbook wb;
    for (int i = 0; i < 5; ++i)
        wb.sheet().setText(i + 1, 1, texts[i]);
    const XlsxDump d = saveAndRead(wb);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.text(QStringLiteral("A%1").arg(i + 1)), texts[i]);
    const QString control = d.text(QStringLiteral("A5"));
    EXPECT_TRUE(control.startsWith(u'x') && control.endsWith(u'y')) << control.toStdString();
}

TEST_F(WorkbookTest, WidthsHeightsPageSetupAndFills)
{
    Workbook wb;
    WorkbookSheet& s = wb.sheet();
    s.setText(1, 1, QStringLiteral("a"));
    s.setColumnWidth(1, 1, 32);
    s.setColumnWidth(2, 25, 5);
    s.setColumnWidth(26, 30, 6);
    s.setColumnWidth(2, 7, 6);
    s.setColumnWidth(9, 14, 6);
    s.setColumnWidth(20, 26, 6);
    s.formatColumns(20, 20, FormatPatch::boldFont());
    s.setRowHeight(1, 5, 25);
    s.setRowHeight(8, 100, 15);
    s.setRowHeight(101, 101, 14);
    s.format(CellRange::parse(u"H8:H9"), FormatPatch::fill(36));
    PageSetup& p = s.pageSetup();
    p.printArea = CellRange::parse(u"A1:U44");
    p.centerHorizontally = true;
    p.landscape = true;
    p.paper = 9;
    p.zoom = 68;
    const XlsxDump d = saveAndRead(wb);

    const struct {
        const char* col;
        double width;
    } widths[] = {{"A", 32}, {"B", 6}, {"G", 6}, {"H", 5}, {"I", 6}, {"N", 6}, {"O", 5},
                  {"S", 5},  {"T", 6}, {"U", 6}, {"Y", 6}, {"Z", 6}, {"AD", 6}};
    for (const auto& w : widths)
        EXPECT_NEAR(d.width(QString::fromLatin1(w.col)), w.width, 0.05) << w.col;
    EXPECT_LT(d.width(QStringLiteral("AE")), 0);
    EXPECT_EQ(d.height(3), 25);
    EXPECT_NEAR(d.height(8), 15, 0.001);
    EXPECT_NEAR(d.height(100), 15, 0.001);
    EXPECT_EQ(d.height(101), 14);
    EXPECT_EQ(d.fill(QStringLiteral("H9")), QStringLiteral("FFFF99"));
    EXPECT_TRUE(d.fill(QStringLiteral("H10")).isEmpty());
    EXPECT_EQ(d.root[u"print_area"].toString(), QStringLiteral("Hoja1!$A$1:$U$44"));
    EXPECT_EQ(d.root[u"orientation"].toString(), QStringLiteral("landscape"));
    EXPECT_EQ(d.root[u"paper"].toVariant().toInt(), 9);
    EXPECT_EQ(d.root[u"scale"].toVariant().toInt(), 68);
    EXPECT_TRUE(d.root[u"h_centered"].toBool());
    EXPECT_FALSE(d.root[u"v_centered"].toBool());
    EXPECT_FALSE(d.root[u"print_gridlines"].toBool());
    EXPECT_FALSE(d.root[u"print_headings"].toBool());
}

TEST_F(WorkbookTest, PictureIsNinetyPointsWideWhateverItsStoredResolution)
{
    const struct {
        int dpm;  // dots per metre stored in the file
        int w, h;
    } cases[] = {{11811, 300, 400}, {2835, 90, 60}, {3780, 200, 200}};
    for (const auto& c : cases) {
        QImage img(c.w, c.h, QImage::Format_RGB32);
        img.fill(Qt::darkRed);
        img.setDotsPerMeterX(c.dpm);
        img.setDotsPerMeterY(c.dpm);
        const QString jpg = m_dir + QStringLiteral("/escudo.jpg");
        ASSERT_TRUE(img.save(jpg, "JPEG"));
        Workbook wb;
        wb.sheet().insertPicture(1, 1, jpg, 90);
        const XlsxDump d = saveAndRead(wb);
        const QJsonArray pics = d.root[u"pictures"].toArray();
        ASSERT_EQ(pics.size(), 1);
        const QJsonObject p = pics[0].toObject();
        EXPECT_EQ(p[u"name"].toString(), QStringLiteral("Picture 1"));
        EXPECT_EQ(p[u"from"].toString(), QStringLiteral("A1"));
        EXPECT_EQ(p[u"cx"].toInt(), 90 * 12700) << c.dpm;
        EXPECT_NEAR(p[u"cy"].toDouble(), 90.0 * 12700 * c.h / c.w, 9525) << c.dpm;
    }
}

TEST_F(WorkbookTest, NumbersAreWrittenWithADecimalPointUnderADecimalCommaLocale)
{
    // The program runs under the system locale (es_EC: decimal comma).
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "es_EC.UTF-8"), nullptr) << "locale es_EC.UTF-8 is not installed";
    Workbook wb;
    WorkbookSheet& s = wb.sheet();
    s.setNumber(1, 1, hundredths(512));
    s.setNumber(2, 1, hundredths(725));
    s.setAverage(3, 1, CellRange::parse(u"A1:A2"));
    s.setColumnWidth(1, 1, 5.75);
    s.setRowHeight(1, 1, 12.5);
    const XlsxDump d = saveAndRead(wb);
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.number(QStringLiteral("A1")), 5.12);
    EXPECT_NEAR(d.cell(QStringLiteral("A3"))[u"cached"].toDouble(), 6.185, 1e-12);
    EXPECT_NEAR(d.width(QStringLiteral("A")), 5.75, 0.05);
    EXPECT_EQ(d.height(1), 12.5);
}

TEST_F(WorkbookTest, AnUnwritablePathFailsWithAMessage)
{
    Workbook wb;
    wb.sheet().setText(1, 1, QStringLiteral("a"));
    QString error;
    EXPECT_FALSE(wb.save(m_dir + QStringLiteral("/no/such/folder/book.xlsx"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A path that is a folder.
    error.clear();
    EXPECT_FALSE(wb.save(m_dir, &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
