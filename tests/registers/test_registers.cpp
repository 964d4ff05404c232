// The evaluation registers, every layout read back cell by cell with python3-openpyxl.

#include "registers/Registers.h"
#include "RegisterFixture.h"

#include "platform/services/WorkbookTypes.h"

using namespace talvero;
using namespace talvero::test;

namespace {

// Slot n of insumo k of student i, in hundredths (0 = no grade). The third student has none.
int slotHundredths(int i, int k, int n)
{
    // Zero leaves gaps in the grid: for student 0, insumo 1, slot 4 the sum is 5, so that slot is
    // empty.
    if (i == 2 || (i + k + n) % 5 == 0)
        return 0;
    // Student 0, insumo 1, slot 1 gives 37 + 17 + 100 = 154. The largest sum, 393 + 111 + 255 =
    // 759 for student 3, stays below 900, so the remainder changes nothing. Filled neighbours
    // differ by 17 between slots and by 37 between insumos, which shows up a shifted column.
    return (i * 131 + k * 37 + n * 17) % 900 + 100;
}

QString hundredthsText(int h)
{
    // The remainder is padded to two digits: 505 becomes 5.05, not 5.5, and 0 becomes 0.00, which
    // expectNumber takes for an empty cell.
    return QStringLiteral("%1.%2").arg(h / 100).arg(h % 100, 2, 10, QChar(u'0'));
}

struct Grades {
    const char* a[3];           // insumo averages
    const char* r[3];           // reinforcement grades
    // Average 8.00 with reinforcement 6.00 stays 8, while 6.45 with 8.00 gives the mean 7.225,
    // expected as 7.22. A missing average still counts: 0 with 8.00 gives 4.
    const char* reinforced[3];  // hand-worked; "" = empty cell
    // The values sit on either side of the limit of 7: 6.99 must come out red and 7.00 must not.
    const char* partial;
    const char* disc;
};

// Four students: the second is marked deleted; the third has no grade at all.
const Grades kGrades[4] = {
    {{"8.00", "6.45", "0"}, {"6.00", "8.00", "8.00"}, {"8", "7.22", "4"}, "6.99", "A"},
    {{"0", "8.12", "0"}, {"8.12", "8.12", "0"}, {"4.06", "8.12", ""}, "7.00", "B"},
    {{"0", "0", "0"}, {"0", "0", "0"}, {"", "", ""}, "0", " "},
    {{"7.50", "7.50", "0"}, {"8.00", "7.50", "0"}, {"7.75", "7.5", ""}, "0.50", "C"},
};
const char* const kSurnames[4] = {"Núñez Peña", "Zúñiga Ordóñez", "Álvarez", "Peña"};
const char* const kGiven[4] = {"José Andrés", "María José", "Ángel David", "Iñaki"};

// The grades of kGrades in every partial listed in `targets`, a decoy value in the others.
std::vector<StudentRecord> classOf(std::initializer_list<std::pair<int, int>> targets)
{
    std::vector<StudentRecord> out;
    for (int i = 0; i < 4; ++i) {
        StudentRecord s;
        s.apellid = QString::fromUtf8(kSurnames[i]);
        s.nombres = QString::fromUtf8(kGiven[i]);
        s.deleted = i == 1;
        const char* stems[3] = {"ta", "ai", "ag"};
        for (int k = 1; k <= 3; ++k)
            for (int n = 1; n <= 15; ++n)
                s.fields[QLatin1String(stems[k - 1]) + QString::number(n)] = hundredthsText(slotHundredths(i, k, n));
        // Every other partial holds a value the register must not show.
        for (int t = 1; t <= 2; ++t) {
            for (int p = 1; p <= 3; ++p) {
                const bool target = std::find(targets.begin(), targets.end(), std::pair{t, p}) != targets.end();
                const QString tp = QStringLiteral("%1%2").arg(t).arg(p);
                for (int k = 1; k <= 3; ++k) {
                    s.fields[QStringLiteral("nota") + tp + QString::number(k)] =
                        target ? QString::fromLatin1(kGrades[i].a[k - 1]) : QStringLiteral("3.33");
                    s.fields[QStringLiteral("nota") + tp + QString::number(k + 3)] =
                        target ? QString::fromLatin1(kGrades[i].r[k - 1]) : QStringLiteral("3.33");
                }
                s.fields[QStringLiteral("nota") + tp] = target ? QString::fromLatin1(kGrades[i].partial)
                                                               : QStringLiteral("3.33");
                s.fields[QStringLiteral("disc") + tp] = target ? QString::fromLatin1(kGrades[i].disc)
                                                               : QStringLiteral("E");
            }
        }
        out.push_back(s);
    }
    return out;
}

// Slot details on file: descriptions of slotCount 1 and 15 of insumos 1 and 2, one date each.
QJsonArray slotDetailFile()
{
    // Texts are padded to twenty characters, the length the legend check asks for, and `D:` marks
    // a value that is to arrive as a date. The I301 entries belong to the third insumo, whose
    // legend kLayouts expects only with six slots and three insumos.
    return QJsonArray{
        QJsonArray{QStringLiteral("I101D"), QStringLiteral("Lección oral        ")},
        QJsonArray{QStringLiteral("I101F"), QStringLiteral("D:2025-05-06")},
        QJsonArray{QStringLiteral("I106D"), QStringLiteral("Tarea seis          ")},
        QJsonArray{QStringLiteral("I110D"), QStringLiteral("Prueba diez         ")},
        QJsonArray{QStringLiteral("I115D"), QStringLiteral("Examen final bloque ")},
        QJsonArray{QStringLiteral("I201D"), QStringLiteral("Exposición grupal   ")},
        QJsonArray{QStringLiteral("I201F"), QStringLiteral("D:2025-06-17")},
        QJsonArray{QStringLiteral("I301D"), QStringLiteral("Proyecto            ")},
        QJsonArray{QStringLiteral("I301F"), QStringLiteral("D:2025-07-01")},
    };
}

int col(const char* letters)
{
    return columnNumber(QString::fromLatin1(letters));
}
QString at(int column, int row)
{
    return columnLetters(column) + QString::number(row);
}
QString at(const char* column, int row)
{
    return QString::fromLatin1(column) + QString::number(row);
}

// Everything a layout fixes, written from the layout tables independently of the code.
struct LayoutCase {
    int slotCount, insumos, term, partial;
    const char* last;
    const char* blocks[3];  // first column of each insumo block ("" past K)
    const char* reinforcement[3];
    const char* reinforced[3];  // "" when the layout has none
    const char* dash;
    const char* partialCol;
    const char* behaviour;
    const char* right;
    int signatureOffset;
    const char* secretary;
    const char* third;
    int zoom;
    double height;       // rows 8 to 100 with four students
    const char* widths;  // "A:32 B-G:6 ..."
    int legendInsumos;
    const char* centred;  // whole columns "first-last"
    const char* bold;
    bool linesAfterBlocks;
};

// clang-format off
const LayoutCase kLayouts[] = {
    {6, 2, 1, 2, "U", {"B", "I", ""}, {"P", "Q", ""}, {"R", "S", ""}, "", "T", "U", "N", 5, "I", "R", 68, 15,
     "A:32 B-G:6 H:5 I-N:6 O-S:5 T-AD:6", 2, "U-U", "T-T", false},
    {6, 3, 2, 1, "AD", {"B", "I", "P"}, {"W", "X", "Y"}, {"Z", "AA", "AB"}, "", "AC", "AD", "N", 7, "K", "U", 60,
     16, "A:32 B-G:6 H:5 I-N:6 O:5 P-U:6 V-Y:5 Z-AD:6", 3, "AD-AD", "AC-AC", false},
    {15, 2, 1, 3, "AM", {"B", "R", ""}, {"AH", "AI", ""}, {"AJ", "AK", ""}, "", "AL", "AM", "R", 5, "R", "AH", 48,
     16, "A:32 B-P:5.75 Q:5 R-AF:5.75 AG-AK:5 AL-BC:6", 2, "AJ-AM", "AL-AM", true},
    {15, 3, 2, 2, "BC", {"B", "R", "AH"}, {"AX", "AY", "AZ"}, {"", "", ""}, "BA", "BB", "BC", "R", 5, "T", "AL",
     37, 16, "A:32 B-AZ:5 BA-BC:6", 0, "BB-BC", "BB-BC", true},
    {10, 2, 2, 3, "AC", {"B", "M", ""}, {"X", "Y", ""}, {"Z", "AA", ""}, "", "AB", "AC", "R", 5, "M", "Y", 55, 16,
     "A:32 B-K:5.75 L:5 M-V:5.75 W-AA:5 AB-BC:6", 2, "Z-AC", "AB-AC", true},
};
// clang-format on

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.slotCount << "/" << c.insumos;
}

// "B-G" gives 2 and 7. Without a dash the split has one part, so first and last are the same: "A"
// gives 1 and 1.
std::pair<int, int> span(const char* text)
{
    const QString s = QString::fromLatin1(text);
    const QStringList parts = s.split(u'-');
    return {columnNumber(parts.first()), columnNumber(parts.last())};
}

// Takes the fixture and the parameter from two bases, so that each row of kLayouts runs with a
// folder and session of its own.
class RegisterLayoutTest : public RegisterFixture, public ::testing::WithParamInterface<LayoutCase> {};

// An empty text, 0 and 0.00 all convert to zero and ask for a cell with no value at all; anything
// else must be a number, not text that looks like one. The comparison is exact, so a reinforced
// average left at 7.225 fails against 7.22.
void expectNumber(const XlsxDump& d, const QString& cell, const QString& expected, const std::string& what)
{
    if (expected.toDouble() == 0) {
        EXPECT_TRUE(d.value(cell).isNull()) << what << " " << cell.toStdString() << " should be empty";
        return;
    }
    EXPECT_TRUE(d.value(cell).isDouble()) << what << " " << cell.toStdString();
    EXPECT_EQ(d.number(cell), expected.toDouble()) << what << " " << cell.toStdString();
}

TEST_P(RegisterLayoutTest, EveryCellOfTheLayout)
{
    const LayoutCase& L = GetParam();
    writeFolder(classOf({{L.term, L.partial}}),
                QJsonObject{{QStringLiteral("it_n3"), L.insumos == 3 ? QStringLiteral("S") : QString()}},
                slotDetailFile());
    Session& s = openClass();
    classArea().goTo(3);
    const XlsxDump d = exportAndRead([&] { registro_excel(s, L.term, L.partial, L.slotCount); });
    ASSERT_TRUE(d.ok()) << d.error.toStdString();

    const int K = L.insumos;
    const int N = L.slotCount == 10 && K == 3 ? 15 : L.slotCount;
    const int last = col(L.last);
    const int m = 12;  // 8 + four students
    const std::string tag = std::to_string(L.slotCount) + "/" + std::to_string(K);
    std::vector<int> prom(K), slotFirst(K);
    for (int k = 0; k < K; ++k) {
        slotFirst[k] = col(L.blocks[k]);
        prom[k] = slotFirst[k] + N;
    }

    // Title block.
    const QString lastL = QString::fromLatin1(L.last);
    EXPECT_TRUE(d.merges().contains(QStringLiteral("A1:") + lastL + u'1')) << tag;
    EXPECT_TRUE(d.merges().contains(QStringLiteral("A2:") + lastL + u'2')) << tag;
    EXPECT_EQ(d.text(QStringLiteral("A1")), kSchool);
    EXPECT_EQ(d.font(QStringLiteral("A1"))[u"size"].toDouble(), 20);
    EXPECT_TRUE(d.font(QStringLiteral("A1"))[u"bold"].toBool());
    EXPECT_EQ(d.font(QStringLiteral("A1"))[u"name"].toString(), QStringLiteral("Calibri"));
    EXPECT_EQ(d.cell(QStringLiteral("A1"))[u"h"].toString(), QStringLiteral("center"));
    EXPECT_EQ(d.text(QStringLiteral("A2")), QStringLiteral("NÓMIMA PARA REGISTRO DE EVALUACIONES"));
    EXPECT_EQ(d.font(QStringLiteral("A2"))[u"size"].toDouble(), 16);
    EXPECT_EQ(d.cell(QStringLiteral("A2"))[u"va"].toString(), QStringLiteral("center")) << tag;
    EXPECT_EQ(d.text(QStringLiteral("B3")), QStringLiteral("Educación Básica Superior"));
    EXPECT_EQ(d.text(QStringLiteral("B4")), QStringLiteral("Año Lectivo: 2025-2026"));
    EXPECT_EQ(d.text(QStringLiteral("B5")), QStringLiteral("Octavo Año de Educación General Básica Paralelo:A"));
    EXPECT_EQ(d.font(QStringLiteral("B5"))[u"size"].toDouble(), 14);
    EXPECT_EQ(d.cell(QStringLiteral("B5"))[u"va"].toString(), QStringLiteral("center"));
    EXPECT_EQ(d.text(at(L.right, 3)).left(24), QStringLiteral("Asignatura: Matemática  "));
    EXPECT_EQ(d.text(at(L.right, 4)), QStringLiteral("1er. Quimestre  2do. Parcial"));
    EXPECT_TRUE(d.text(at(L.right, 5)).startsWith(QStringLiteral("Docente: Lcdo. Ramón Núñez Peña")));
    EXPECT_TRUE(d.font(at(L.right, 5))[u"bold"].toBool());

    // Header rows.
    EXPECT_TRUE(d.merges().contains(QStringLiteral("A6:A7")));
    EXPECT_EQ(d.text(QStringLiteral("A6")), QStringLiteral("APELLIDOS/NOMBRES"));
    EXPECT_FALSE(d.font(QStringLiteral("A6"))[u"bold"].toBool());
    EXPECT_TRUE(d.font(QStringLiteral("A6"))[u"color"].isNull());
    EXPECT_EQ(d.font(QStringLiteral("A6"))[u"size"].toDouble(), 14);
    EXPECT_EQ(d.cell(QStringLiteral("A6"))[u"va"].toString(), QStringLiteral("center"));
    for (int k = 0; k < K; ++k) {
        EXPECT_TRUE(d.merges().contains(at(slotFirst[k], 6) + u':' + at(prom[k], 6))) << tag << " block " << k;
        EXPECT_EQ(d.text(at(slotFirst[k], 6)), QStringLiteral("INSUMO %1").arg(k + 1));
        for (int n = 1; n <= N; ++n) {
            EXPECT_EQ(d.text(at(slotFirst[k] + n - 1, 7)), QString::number(n));
            EXPECT_EQ(d.cell(at(slotFirst[k] + n - 1, 7))[u"type"].toString(), QStringLiteral("s"));
        }
        EXPECT_EQ(d.text(at(prom[k], 7)), QStringLiteral("Prom."));
        if (*L.dash) {
            EXPECT_EQ(d.text(at(L.reinforcement[k], 6)), QStringLiteral("RA %1").arg(k + 1));
            EXPECT_TRUE(d.value(at(L.reinforcement[k], 7)).isNull());
        } else {
            EXPECT_EQ(d.text(at(L.reinforcement[k], 6)), QStringLiteral("RA"));
            EXPECT_EQ(d.value(at(L.reinforcement[k], 7)).toDouble(), k + 1);
            EXPECT_EQ(d.value(at(L.reinforced[k], 6)).toDouble(), k + 1);
            EXPECT_TRUE(d.value(at(L.reinforced[k], 7)).isNull());
        }
    }
    if (*L.dash) {
        EXPECT_EQ(d.text(at(L.dash, 6)), QStringLiteral("-"));
    }
    EXPECT_EQ(d.text(at(L.partialCol, 6)), QStringLiteral("Nota"));
    EXPECT_EQ(d.text(at(L.partialCol, 7)), QStringLiteral("Parc."));
    EXPECT_EQ(d.text(at(L.behaviour, 6)), QStringLiteral("Comp"));
    for (int c = 2; c <= last; ++c) {
        for (int row : {6, 7}) {
            EXPECT_EQ(d.font(at(c, row))[u"color"].toString(), QStringLiteral("008080")) << at(c, row).toStdString();
            EXPECT_TRUE(d.font(at(c, row))[u"bold"].toBool());
            EXPECT_EQ(d.cell(at(c, row))[u"h"].toString(), QStringLiteral("center"));
        }
        EXPECT_EQ(d.font(at(c, 6))[u"size"].toDouble(), 14);
        EXPECT_EQ(d.font(at(c, 7))[u"size"].toDouble(), 10);
        // Header box: thin automatic verticals, nothing between rows 6 and 7.
        EXPECT_EQ(d.borderStyle(at(c, 7), QStringLiteral("left")), QStringLiteral("thin"));
        EXPECT_TRUE(d.borderColor(at(c, 7), QStringLiteral("left")).isEmpty());
        EXPECT_TRUE(d.borderStyle(at(c, 7), QStringLiteral("top")).isEmpty()) << at(c, 7).toStdString();
        EXPECT_EQ(d.borderStyle(at(c, 6), QStringLiteral("top")), QStringLiteral("thin"));
    }

    // Data rows: every cell from A to two columns past the last one.
    const auto [cFirst, cLast] = span(L.centred);
    const auto [bFirst, bLast] = span(L.bold);
    for (int i = 0; i < 4; ++i) {
        const int row = 8 + i;
        std::map<int, QString> expected;  // column -> number text
        for (int k = 0; k < K; ++k) {
            for (int n = 1; n <= N; ++n)
                expected[slotFirst[k] + n - 1] = hundredthsText(slotHundredths(i, k + 1, n));
            expected[prom[k]] = QString::fromLatin1(kGrades[i].a[k]);
            expected[col(L.reinforcement[k])] = QString::fromLatin1(kGrades[i].r[k]);
            if (!*L.dash)
                expected[col(L.reinforced[k])] = QString::fromLatin1(kGrades[i].reinforced[k]);
        }
        expected[col(L.partialCol)] = QString::fromLatin1(kGrades[i].partial);
        EXPECT_EQ(d.text(at(1, row)), QString::fromUtf8(kSurnames[i]) + u' ' + QString::fromUtf8(kGiven[i]));
        EXPECT_EQ(d.text(at(L.behaviour, row)), QString::fromLatin1(kGrades[i].disc));
        for (int c = 2; c <= last + 2; ++c) {
            if (c == col(L.behaviour))
                continue;
            const auto it = expected.find(c);
            expectNumber(d, at(c, row), it == expected.end() ? QString() : it->second, tag);
        }
        const bool red = QString::fromLatin1(kGrades[i].partial).toDouble() < 7;
        EXPECT_EQ(d.font(at(L.partialCol, row))[u"color"].toString(), red ? QStringLiteral("FF0000") : QString())
            << tag << " row " << row;
        EXPECT_EQ(d.cell(at(2, row))[u"numFmt"].toString(), QStringLiteral("##.00"));
        EXPECT_EQ(d.cell(at(L.partialCol, row))[u"numFmt"].toString(), QStringLiteral("##.00"));
        EXPECT_EQ(d.font(at(1, row))[u"size"].toDouble(), 10);
        for (int c = 1; c <= last; ++c) {
            const bool filled = std::find(prom.begin(), prom.end(), c) != prom.end()
                                || (c >= col(*L.dash ? L.dash : L.reinforced[0]) && c <= last);
            EXPECT_EQ(d.fill(at(c, row)), filled ? QStringLiteral("FFFF99") : QString()) << at(c, row).toStdString();
            EXPECT_EQ(d.cell(at(c, row))[u"h"].toString() == QStringLiteral("center"), c >= cFirst && c <= cLast)
                << at(c, row).toStdString();
            EXPECT_EQ(d.font(at(c, row))[u"bold"].toBool(), c >= bFirst && c <= bLast) << at(c, row).toStdString();
        }
    }

    // Lines of the body: grey between the rows and inside the blocks, boxes around them.
    EXPECT_EQ(d.borderColor(QStringLiteral("A9"), QStringLiteral("top")), QStringLiteral("C0C0C0"));
    EXPECT_EQ(d.borderColor(at(last, 11), QStringLiteral("top")), QStringLiteral("C0C0C0"));
    EXPECT_TRUE(d.borderColor(QStringLiteral("A8"), QStringLiteral("top")).isEmpty());
    EXPECT_EQ(d.borderStyle(QStringLiteral("A11"), QStringLiteral("bottom")), QStringLiteral("thin"));
    EXPECT_TRUE(d.borderColor(QStringLiteral("A11"), QStringLiteral("bottom")).isEmpty());
    // Every column boundary of the body carries a line: grey inside the blocks (and, in the
    // fifteen- and ten-slot layouts, from the first reinforcement column on), automatic
    // where only the boxes run. The averages row is boxed with nothing inside.
    for (int c = 2; c <= last + 1; ++c) {
        bool grey = L.linesAfterBlocks && c > col(L.reinforcement[0]) && c <= last;
        for (int k = 0; k < K; ++k)
            grey = grey || (c > slotFirst[k] && c <= prom[k]);
        EXPECT_EQ(d.borderStyle(at(c, 9), QStringLiteral("left")), QStringLiteral("thin")) << tag << " " << c;
        EXPECT_EQ(d.borderColor(at(c, 9), QStringLiteral("left")), grey ? QStringLiteral("C0C0C0") : QString())
            << tag << " " << at(c, 9).toStdString();
        if (c > 2 && c <= last) {
            EXPECT_TRUE(d.borderStyle(at(c, m), QStringLiteral("left")).isEmpty()) << tag << " " << c;
        }
    }
    for (int c = 1; c <= last; ++c) {
        EXPECT_EQ(d.borderColor(at(c, 9), QStringLiteral("top")), QStringLiteral("C0C0C0")) << tag << " " << c;
        for (int row : {8, m, m + 1}) {
            EXPECT_EQ(d.borderStyle(at(c, row), QStringLiteral("top")), QStringLiteral("thin")) << row << " " << c;
            EXPECT_TRUE(d.borderColor(at(c, row), QStringLiteral("top")).isEmpty()) << row << " " << c;
        }
    }
    EXPECT_TRUE(d.borderStyle(at(last + 1, 9), QStringLiteral("top")).isEmpty()) << tag;

    // Averages row.
    EXPECT_EQ(d.text(at(1, m)), QStringLiteral("PROMEDIOS"));
    EXPECT_EQ(d.cell(at(1, m))[u"h"].toString(), QStringLiteral("right"));
    const double promAverages[3] = {7.75, (6.45 + 8.12 + 7.50) / 3, 0};
    for (int k = 0; k < K; ++k) {
        const QString letters = columnLetters(prom[k]);
        EXPECT_EQ(d.text(at(prom[k], m)), QStringLiteral("=AVERAGE(%1%2:%1%3)").arg(letters).arg(8).arg(m - 1));
        if (k < 2)
            EXPECT_NEAR(d.cell(at(prom[k], m))[u"cached"].toDouble(), promAverages[k], 1e-12) << tag;
        else
            EXPECT_EQ(d.cell(at(prom[k], m))[u"cached"].toString(), QStringLiteral("#DIV/0!"));
    }
    const QString pl = QString::fromLatin1(L.partialCol);
    EXPECT_EQ(d.text(at(L.partialCol, m)), QStringLiteral("=AVERAGE(%1%2:%1%3)").arg(pl).arg(8).arg(m - 1));
    EXPECT_NEAR(d.cell(at(L.partialCol, m))[u"cached"].toDouble(), 4.83, 1e-12);
    EXPECT_EQ(d.cell(at(L.partialCol, m))[u"numFmt"].toString(), QStringLiteral("##.00"));
    EXPECT_NE(d.cell(at(L.behaviour, m))[u"numFmt"].toString(), QStringLiteral("##.00"));
    EXPECT_TRUE(d.fill(at(prom[0], m)).isEmpty());
    EXPECT_EQ(d.borderStyle(at(last, m), QStringLiteral("right")), QStringLiteral("thin"));
    EXPECT_EQ(d.borderStyle(at(2, m), QStringLiteral("bottom")), QStringLiteral("thin"));

    // Slot legend: the descriptions as stored, the dates as dates or a single blank.
    for (int k = 0; k < 3; ++k) {
        for (int n = 1; n <= N; ++n) {
            const int c = k < K ? slotFirst[k] + n - 1 : 0;
            if (!c)
                continue;
            const bool shown = k < L.legendInsumos;
            const QString desc = d.text(at(c, m + 1));
            const QString date = d.value(at(c, m + 2)).toString();
            if (!shown) {
                EXPECT_TRUE(d.value(at(c, m + 1)).isNull()) << tag;
                EXPECT_TRUE(d.value(at(c, m + 2)).isNull()) << tag;
                continue;
            }
            EXPECT_EQ(desc.size(), 20) << tag << " " << at(c, m + 1).toStdString();
            EXPECT_EQ(d.font(at(c, m + 1))[u"size"].toDouble(), 6);
            EXPECT_EQ(d.font(at(c, m + 2))[u"size"].toDouble(), 6);
            if (k == 0 && n == 1) {
                EXPECT_EQ(desc, QStringLiteral("Lección oral        "));
                EXPECT_EQ(date, QStringLiteral("2025-05-06"));
            } else if (k == 0 && n == 6) {
                EXPECT_EQ(desc, QStringLiteral("Tarea seis          "));
            } else if (k == 1 && n == 1) {
                EXPECT_EQ(date, QStringLiteral("2025-06-17"));
            } else if (k == 2 && n == 1) {
                EXPECT_EQ(desc, QStringLiteral("Proyecto            "));
                EXPECT_EQ(date, QStringLiteral("2025-07-01"));
            } else if (!(k == 0 && (n == 10 || n == 15))) {
                EXPECT_EQ(desc, QString(20, u' '));
                EXPECT_EQ(date, QStringLiteral(" "));
            }
        }
    }
    if (L.legendInsumos) {
        EXPECT_TRUE(d.value(at(prom[0], m + 1)).isNull());
        EXPECT_TRUE(d.value(at(last, m + 2)).isNull());
    }
    for (int row = m + 1; row < m + L.signatureOffset; ++row)
        EXPECT_TRUE(d.value(at(1, row)).isNull());

    // Signature row.
    const int sig = m + L.signatureOffset;
    EXPECT_EQ(d.text(at(2, sig)), QStringLiteral("DOCENTE"));
    EXPECT_EQ(d.text(at(L.secretary, sig)), QStringLiteral("SECRETARIA"));
    EXPECT_EQ(d.text(at(L.third, sig)), QStringLiteral("VICERRECTOR"));

    // Widths, heights, page.
    for (const QString& part : QString::fromLatin1(L.widths).split(u' ')) {
        const auto [range, w] = std::pair{part.section(u':', 0, 0), part.section(u':', 1).toDouble()};
        const auto [first, lastCol] = span(range.toLatin1().constData());
        for (int c = first; c <= lastCol; ++c)
            EXPECT_NEAR(d.width(columnLetters(c)), w, 0.05) << tag << " " << columnLetters(c).toStdString();
    }
    EXPECT_LT(d.width(QStringLiteral("BD")), 0);
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(d.height(row), 25);
    EXPECT_EQ(d.height(6), 20);
    EXPECT_EQ(d.height(7), 20);
    EXPECT_NEAR(d.height(8), L.height, 0.001);
    EXPECT_NEAR(d.height(100), L.height, 0.001);
    EXPECT_LT(d.height(101), 0);
    EXPECT_EQ(d.root[u"print_area"].toString(), QStringLiteral("Hoja1!$A$1:$%1$%2").arg(lastL).arg(sig));
    EXPECT_EQ(d.root[u"scale"].toVariant().toInt(), L.zoom);
    EXPECT_EQ(d.root[u"orientation"].toString(), QStringLiteral("landscape"));
    EXPECT_EQ(d.root[u"paper"].toVariant().toInt(), 9);
    EXPECT_TRUE(d.root[u"h_centered"].toBool());
    EXPECT_FALSE(d.root[u"v_centered"].toBool());
    EXPECT_FALSE(d.root[u"print_gridlines"].toBool());
    EXPECT_FALSE(d.root[u"print_headings"].toBool());
    const QJsonArray pics = d.root[u"pictures"].toArray();
    ASSERT_EQ(pics.size(), 1);
    EXPECT_EQ(pics[0].toObject()[u"name"].toString(), QStringLiteral("Picture 1"));
    EXPECT_EQ(pics[0].toObject()[u"from"].toString(), QStringLiteral("A1"));
    EXPECT_EQ(pics[0].toObject()[u"cx"].toInt(), 90 * 12700);

    // The frame: status texts, the record pointer back at the first student.
    EXPECT_EQ(classArea().recno(), 1);
    const QStringList status = m_messages.statusHistory;
    ASSERT_EQ(status.size(), 6);
    EXPECT_EQ(status.first(), QStringLiteral("Un momento por favor, exportando a Excel...!"));
    EXPECT_EQ(status[1], QStringLiteral("Procesando: Núñez Peña") + QString(30 - 10, u' '));
    EXPECT_EQ(status.last(), QStringLiteral("Listo"));
    EXPECT_TRUE(m_messages.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, RegisterLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return "N" + std::to_string(info.param.slotCount) + "K"
                                    + std::to_string(info.param.insumos);
                         });


// Cells, merges, widths, heights, page and pictures of two workbooks.
void expectSameWorkbook(const XlsxDump& a, const XlsxDump& b, const std::string& what)
{
    ASSERT_TRUE(a.ok() && b.ok()) << what;
    const QJsonObject ca = a.root[u"cells"].toObject(), cb = b.root[u"cells"].toObject();
    // Comparing the key lists first catches a cell that exists only in `b`; the loop below walks
    // the cells of `a`.
    EXPECT_EQ(ca.keys(), cb.keys()) << what;
    for (const QString& k : ca.keys())
        EXPECT_EQ(ca[k], cb[k]) << what << " " << k.toStdString();
    for (const char* key : {"merges", "widths", "heights", "print_area", "scale", "pictures"})
        EXPECT_EQ(a.root[QLatin1String(key)], b.root[QLatin1String(key)]) << what << " " << key;
}

class RegisterCaseTest : public RegisterFixture {};

TEST_F(RegisterCaseTest, TenSlotsWithThreeInsumosIsTheFifteenSlotWorkbook)
{
    writeFolder(classOf({{1, 1}}), QJsonObject{{QStringLiteral("it_n3"), QStringLiteral("S")}}, slotDetailFile());
    Session& s = openClass();
    const XlsxDump ten = exportAndRead([&] { registro_excel(s, 1, 1, 10); });
    const XlsxDump fifteen = exportAndRead([&] { registro_excel(s, 1, 1, 15); });
    expectSameWorkbook(ten, fifteen, "10/3 vs 15/3");
    // The third block starts at AH, so its fifteenth slot is 14 columns on, in AV. Blocks of ten
    // slots would have no number 15 at all.
    EXPECT_EQ(ten.text(QStringLiteral("AV7")), QStringLiteral("15"));
}

TEST_F(RegisterCaseTest, BothTermsBuildTheSameWorkbooksFromTheSameValues)
{
    // Both partials get the same grades and the others 3.33, so a term that read the wrong fields
    // would differ from its twin.
    writeFolder(classOf({{1, 2}, {2, 2}}), {}, slotDetailFile());
    Session& s = openClass();
    for (int slotCount : {6, 15, 10}) {
        // On the third student, who has no slot-7 grade: no question.
        classArea().goTo(3);
        const XlsxDump first = exportAndRead([&] { registro_excel(s, 1, 2, slotCount); });
        // The export has left the pointer on the first student, whose ta7 is 2.56; without this
        // move the next six-slot run could stop to ask its question.
        classArea().goTo(3);
        const XlsxDump second = exportAndRead([&] { registro_excel(s, 2, 2, slotCount); });
        expectSameWorkbook(first, second, "register " + std::to_string(slotCount));
    }
    const XlsxDump first = exportAndRead([&] { informe_excel(s, 1, 2); });
    const XlsxDump second = exportAndRead([&] { informe_excel(s, 2, 2); });
    expectSameWorkbook(first, second, "summary");
    EXPECT_EQ(first.text(QStringLiteral("H4")), QStringLiteral("2do.P."));
}

TEST_F(RegisterCaseTest, WithoutAnOpenerEachExportShowsTheMissingSoftwareBoxAndMovesNothing)
{
    writeFolder(classOf({{1, 1}}), {}, slotDetailFile());
    m_settings.spreadsheetOpener = {m_dir + QStringLiteral("/no-such-opener")};
    Session& s = openClass();
    const std::function<void()> exports[] = {
        [&] { registro_excel(s, 1, 1, 6); },
        [&] { registro_excel(s, 1, 1, 15); },
        [&] { registro_excel(s, 1, 1, 10); },
        [&] { informe_excel(s, 1, 1); },
    };
    int i = 0;
    for (const auto& run : exports) {
        classArea().goTo(3);  // the third student has no slot-7 grade: no question
        m_messages.boxes.clear();
        m_messages.statusHistory.clear();
        run();
        ASSERT_EQ(m_messages.boxes.size(), 1u) << i;
        const MessageBox& box = m_messages.boxes.front();
        EXPECT_EQ(box.title, QStringLiteral("Falta de Software"));
        EXPECT_EQ(box.text, QStringLiteral("Aparentemente no tiene EXCEL instalado en este equipo.\r"
                                           "No será posible volcar esta consulta hacia EXCEL."));
        EXPECT_EQ(box.icon, MsgIcon::Stop);
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(classArea().recno(), 3) << i;
        if (i < 3)
            EXPECT_EQ(m_messages.statusHistory,
                      QStringList{QStringLiteral("Un momento por favor, exportando a Excel...!")});
        else
            EXPECT_TRUE(m_messages.statusHistory.isEmpty());
        ++i;
    }
    EXPECT_EQ(openedCount(m_dir), 0);
    const QDir books(m_dir + QStringLiteral("/cache/talvero/libros"));
    EXPECT_TRUE(!books.exists() || books.entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(m_folder).entryList({QStringLiteral("*.xlsx")}).isEmpty());
}

TEST_F(RegisterCaseTest, AnOpenerThatFailsIsTheMissingSoftwareBoxWithoutListo)
{
    writeFolder(classOf({{1, 1}}), {}, slotDetailFile());
    Session& s = openClass();
    const struct {
        const char* name;
        QByteArray script;
    } openers[] = {
        {"ends at once with an error", "#!/bin/sh\nexit 4\n"},
        {"cannot start", "#!/no/such/interpreter\n"},
    };
    const std::function<void()> exports[] = {
        [&] { registro_excel(s, 1, 1, 15); },
        [&] { registro_excel(s, 1, 1, 6); },
        [&] { informe_excel(s, 1, 1); },
    };
    for (const auto& o : openers) {
        SCOPED_TRACE(o.name);
        const QString path = m_dir + QStringLiteral("/failing.sh");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(o.script);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        s.settings().spreadsheetOpener = {path, QStringLiteral("%f")};
        for (const auto& run : exports) {
            const bool isRegister = &run != &exports[2];
            classArea().goTo(3);
            m_messages.boxes.clear();
            m_messages.statusHistory.clear();
            run();
            // The status window is left as the missing application leaves it, not on a student.
            EXPECT_EQ(m_messages.statusHistory.isEmpty() ? QString() : m_messages.statusHistory.last(),
                      isRegister ? QStringLiteral("Un momento por favor, exportando a Excel...!") : QString());
            ASSERT_EQ(m_messages.boxes.size(), 1u);
            EXPECT_EQ(m_messages.boxes.front().title, QStringLiteral("Falta de Software"));
            EXPECT_EQ(m_messages.boxes.front().text,
                      QStringLiteral("Aparentemente no tiene EXCEL instalado en este equipo.\r"
                                     "No será posible volcar esta consulta hacia EXCEL."));
            EXPECT_EQ(m_messages.boxes.front().icon, MsgIcon::Stop);
            EXPECT_FALSE(m_messages.statusHistory.contains(QStringLiteral("Listo")));
            EXPECT_EQ(classArea().recno(), 3);
        }
    }
    const QDir books(m_dir + QStringLiteral("/cache/talvero/libros"));
    EXPECT_TRUE(books.entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RegisterCaseTest, AWorkbookThatCannotBeWrittenIsReportedWithoutListo)
{
    writeFolder(classOf({{1, 1}}), {}, slotDetailFile());
    Session& s = openClass();
    // The private folder cannot be made: its parent is a plain file.
    QFile blocker(m_dir + QStringLiteral("/cache"));
    // Opening for writing works only because no export has yet made `cache` a folder; this must
    // stay ahead of the first one.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    registro_excel(s, 1, 1, 15);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(m_messages.boxes.front().icon, MsgIcon::Stop);
    EXPECT_FALSE(m_messages.boxes.front().text.isEmpty());
    EXPECT_FALSE(m_messages.statusHistory.contains(QStringLiteral("Listo")));
    informe_excel(s, 1, 1);
    // The boxes are not cleared in between: the register's and the summary's make two.
    EXPECT_EQ(m_messages.boxes.size(), 2u);
    EXPECT_EQ(openedCount(m_dir), 0);
}

TEST_F(RegisterCaseTest, SixSlotQuestionLooksAtTheCurrentStudentOnly)
{
    std::vector<StudentRecord> students(3);
    students[0] = {QStringLiteral("Alba"), QStringLiteral("Ana"), {{QStringLiteral("ag7"), QStringLiteral("5.00")}}};
    students[1] = {QStringLiteral("Bravo"), QStringLiteral("Beto"), {}};
    students[2] = {QStringLiteral("Cano"),
                   QStringLiteral("Cira"),
                   {{QStringLiteral("ta8"), QStringLiteral("9.00")}, {QStringLiteral("ai15"), QStringLiteral("9.00")}}};
    writeFolder(students, {}, {});  // two insumos: ag7 is looked at all the same
    Session& s = openClass();
    const struct {
        int recno;  // 0: past the last record
        bool asked;
    } cases[] = {{1, true}, {2, false}, {3, false}, {0, false}};
    for (const auto& c : cases) {
        for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
            if (c.recno)
                classArea().goTo(c.recno);
            else
                while (!classArea().eof())
                    classArea().skip();
            const int before = classArea().recno();
            const int opened = openedCount(m_dir);
            m_messages.boxes.clear();
            m_messages.statusHistory.clear();
            if (c.asked)
                m_messages.script(answer);
            registro_excel(s, 1, 1, 6);
            const bool built = !c.asked || answer == MsgAnswer::Yes;
            if (c.asked) {
                ASSERT_EQ(m_messages.boxes.size(), 1u);
                const MessageBox& box = m_messages.boxes.front();
                EXPECT_EQ(box.text, QStringLiteral("Al parecer existen mas 6 Casillas\rContinuar el envío ?"));
                EXPECT_EQ(box.title, QStringLiteral("Orvane B."));
                EXPECT_EQ(box.icon, MsgIcon::Question);
                EXPECT_EQ(box.buttons, MsgButtons::YesNo);
                EXPECT_EQ(box.defaultButton, MsgAnswer::No);
            } else {
                EXPECT_TRUE(m_messages.boxes.empty()) << c.recno;
            }
            if (built) {
                ASSERT_FALSE(waitForOpened(m_dir, opened + 1).isEmpty()) << c.recno;
                EXPECT_EQ(classArea().recno(), 1);
                EXPECT_EQ(m_messages.statusHistory.last(), QStringLiteral("Listo"));
            } else {
                EXPECT_EQ(openedCount(m_dir), opened);
                EXPECT_EQ(classArea().recno(), before);
                EXPECT_TRUE(m_messages.statusHistory.isEmpty());
            }
        }
    }
    // Grades of slots 7 to 15 are not shown by the six-slot register.
    const XlsxDump d = XlsxDump::read(waitForOpened(m_dir, openedCount(m_dir)));
    ASSERT_TRUE(d.ok());
    for (int c = 2; c <= 20; ++c) {
        EXPECT_TRUE(d.value(at(c, 8)).isNull()) << c;
        EXPECT_TRUE(d.value(at(c, 10)).isNull()) << c;
    }
}

TEST_F(RegisterCaseTest, SixSlotReloadsTheSavedDetailsTheOthersPrintMemory)
{
    // The last two entries are not slot details: a reload that took every name would change the
    // school title and create zz_extra.
    writeFolder(classOf({{1, 1}}), {},
                QJsonArray{QJsonArray{QStringLiteral("I101D"), QStringLiteral("Guardada            ")},
                           QJsonArray{QStringLiteral("I102F"), QStringLiteral("D:2025-04-01")},
                           QJsonArray{QStringLiteral("it_nombre"), QStringLiteral("Otro colegio")},
                           QJsonArray{QStringLiteral("zz_extra"), QStringLiteral("no")}});
    Session& s = openClass();
    // Edits of a detail sheet, not saved.
    s.vars().set(QStringLiteral("I101D"), Value::text(QStringLiteral("Sin guardar         ")));
    // Memory now differs from the file in the text of slot 1 and the date of slot 2, so each
    // printed value shows which of the two a register used.
    s.vars().set(QStringLiteral("I102F"), Value::date(QDate(2025, 9, 9)));

    const XlsxDump before = exportAndRead([&] { registro_excel(s, 1, 1, 15); });
    EXPECT_EQ(before.text(QStringLiteral("B13")), QStringLiteral("Sin guardar         "));
    EXPECT_EQ(before.text(QStringLiteral("C14")), QStringLiteral("2025-09-09"));
    classArea().goTo(3);
    // This run replaces the edits in memory with what the file holds before it prints the legend.
    const XlsxDump six = exportAndRead([&] { registro_excel(s, 1, 1, 6); });
    EXPECT_EQ(six.text(QStringLiteral("B13")), QStringLiteral("Guardada            "));
    EXPECT_EQ(six.text(QStringLiteral("C14")), QStringLiteral("2025-04-01"));
    EXPECT_EQ(six.text(QStringLiteral("A1")), kSchool);
    EXPECT_FALSE(s.vars().has(QStringLiteral("zz_extra")));
    // The reload stays in memory for the later registers.
    const XlsxDump ten = exportAndRead([&] { registro_excel(s, 1, 1, 10); });
    EXPECT_EQ(ten.text(QStringLiteral("B13")), QStringLiteral("Guardada            "));

    // Also when the spreadsheet application then proves missing.
    s.vars().set(QStringLiteral("I101D"), Value::text(QStringLiteral("Otra vez sin guardar")));
    s.settings().spreadsheetOpener = {m_dir + QStringLiteral("/missing")};
    classArea().goTo(3);
    registro_excel(s, 1, 1, 6);
    // The stored text is back although no workbook came out, so a missing opener does not keep the
    // reload from happening.
    EXPECT_EQ(s.vars().text(QStringLiteral("I101D")), QStringLiteral("Guardada            "));
}

// A reload that fails stops the six-slot register with the reason; nothing unsaved is printed.
TEST_F(RegisterCaseTest, SixSlotStopsWhenTheReloadFails)
{
    writeFolder(classOf({{1, 1}}), {}, slotDetailFile());
    Session& s = openClass();
    const QString details = m_folder + QStringLiteral("/01MAT01A.mem");
    QFile(details).resize(QFileInfo(details).size() - 5);
    s.vars().set(QStringLiteral("I101D"), Value::text(QStringLiteral("Sin guardar         ")));
    classArea().goTo(3);
    registro_excel(s, 1, 1, 6);
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_EQ(m_messages.boxes.front().icon, MsgIcon::Stop);
    EXPECT_TRUE(m_messages.boxes.front().text.contains(details)) << m_messages.boxes.front().text.toStdString();
    EXPECT_TRUE(m_messages.boxes.front().text.contains(QStringLiteral("dañado")));
    EXPECT_FALSE(m_messages.statusHistory.contains(QStringLiteral("Un momento por favor, exportando a Excel...!")));
    EXPECT_EQ(openedCount(m_dir), 0);
}

TEST_F(RegisterCaseTest, HeightsTitleAndThirdSignatoryFollowTheClass)
{
    const struct {
        int students;
        const char* curso;
        const char* codExt;
        int slotCount, insumos;
        double height;
        const char* last;
        int signatureOffset;
        const char* third;
        const char* thirdText;
        const char* b5;
    } cases[] = {
        {31, "D1", "01", 6, 2, 15, "U", 5, "R", "VICERRECTOR", "Primer Año de Bachillerato Paralelo:A"},
        {33, "P3", "01", 6, 3, 15, "AD", 7, "U", "COORDINADOR DE EGB", "Tercer Año de Básica Paralelo:A"},
        {34, "I1", "09", 10, 2, 14, "AC", 5, "Y", "COORDINADOR DE EGB", "Inicial 1 Paralelo:A"},
        {32, "X9", "01", 15, 3, 15, "BC", 5, "AL", "COORDINADOR DE EGB", "error Paralelo:A"},
        {34, "B2", "01", 6, 2, 12, "U", 5, "R", "VICERRECTOR", "Noveno Año de Educación General Básica Paralelo:A"},
        {32, "B3", "01", 15, 2, 15, "AM", 5, "AH", "VICERRECTOR", "Décimo Año de Educación General Básica Paralelo:A"},
        // The signature row is the first to fall past row 100, beyond the heights and the size 10.
        {88, "B1", "01", 6, 2, 12, "U", 5, "R", "VICERRECTOR", "Octavo Año de Educación General Básica Paralelo:A"},
    };
    for (const auto& c : cases) {
        std::vector<StudentRecord> students;
        for (int i = 0; i < c.students; ++i)
            students.push_back({QStringLiteral("Estudiante %1").arg(i + 1),
                                QStringLiteral("Nombre"),
                                {{QStringLiteral("nota11"), QStringLiteral("8.00")}}});
        writeFolder(students, QJsonObject{{QStringLiteral("it_n3"), c.insumos == 3 ? QStringLiteral("S") : QString()}},
                    {}, false, QString::fromLatin1(c.curso), QString::fromLatin1(c.codExt));
        Session& s = openClass();
        const XlsxDump d = exportAndRead([&] { registro_excel(s, 1, 1, c.slotCount); });
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        const int m = 8 + c.students;
        const int sig = m + c.signatureOffset;
        const std::string tag = std::to_string(c.students) + " " + c.curso;
        EXPECT_NEAR(d.height(8), c.height, 0.001) << tag;
        EXPECT_NEAR(d.height(m - 1), c.height, 0.001) << tag;
        EXPECT_EQ(d.text(at(c.third, sig)), QString::fromLatin1(c.thirdText)) << tag;
        EXPECT_EQ(d.font(at(2, sig))[u"size"].toDouble(), sig > 100 ? 11 : 10) << tag;
        if (sig > 100) {
            EXPECT_LT(d.height(sig), 0) << tag;
        }
        EXPECT_EQ(d.text(QStringLiteral("B5")), QString::fromUtf8(c.b5)) << tag;
        EXPECT_EQ(d.text(QStringLiteral("B3")),
                  *c.codExt == '0' && c.codExt[1] == '9' ? QString() : QStringLiteral("Educación Básica Superior"))
            << tag;
        EXPECT_EQ(d.root[u"print_area"].toString(),
                  QStringLiteral("Hoja1!$A$1:$%1$%2").arg(QString::fromLatin1(c.last)).arg(sig))
            << tag;
        EXPECT_TRUE(d.root[u"pictures"].toArray().isEmpty());
        EXPECT_TRUE(d.root[u"media"].toArray().isEmpty());
        EXPECT_EQ(d.text(at(1, m - 1)), QStringLiteral("Estudiante %1 Nombre").arg(c.students));
        m_session.reset();
    }
}

TEST_F(RegisterCaseTest, PartialSummary)
{
    writeFolder(classOf({{2, 3}}), {}, slotDetailFile());
    Session& s = openClass(QStringLiteral("2do. Quimestre  3er. Parcial"));
    classArea().goTo(2);
    const XlsxDump d = exportAndRead([&] { informe_excel(s, 2, 3); });
    ASSERT_TRUE(d.ok()) << d.error.toStdString();

    EXPECT_TRUE(d.merges().contains(QStringLiteral("A1:J1")));
    EXPECT_EQ(d.text(QStringLiteral("A1")), kSchool);
    EXPECT_EQ(d.font(QStringLiteral("A1"))[u"name"].toString(), QStringLiteral("Arial"));
    EXPECT_EQ(d.font(QStringLiteral("A1"))[u"size"].toDouble(), 12);
    EXPECT_TRUE(d.font(QStringLiteral("A1"))[u"bold"].toBool());
    EXPECT_EQ(d.cell(QStringLiteral("A1"))[u"h"].toString(), QStringLiteral("center"));
    EXPECT_EQ(d.cell(QStringLiteral("A1"))[u"va"].toString(), QStringLiteral("center"));
    EXPECT_EQ(d.text(QStringLiteral("A2")), QStringLiteral("Educación Básica Superior"));
    EXPECT_EQ(d.text(QStringLiteral("B2")), QStringLiteral("Año Lectivo: 2025-2026"));
    EXPECT_EQ(d.text(QStringLiteral("G2")), QStringLiteral("2do. Quimestre  3er. Parcial"));
    EXPECT_EQ(d.text(QStringLiteral("A3")), QStringLiteral("Octavo Año de Educación General Básica Paralelo:A"));
    EXPECT_EQ(d.text(QStringLiteral("F3")), QStringLiteral("Asignatura: Matemática") + QString(30, u' '));
    EXPECT_EQ(d.cell(QStringLiteral("F3"))[u"va"].toString(), QStringLiteral("center"));
    EXPECT_EQ(d.font(QStringLiteral("F3"))[u"size"].toDouble(), 10);
    const char* heads[] = {"APELLIDOS/NOMBRES", "Insumo 1", "Insumo 2", "Insumo 3", "Re.Aca.1",
                           "Re.Aca.2",          "Re.Aca.3", "3er.P.",   "Comp.",    "Cual."};
    for (int c = 1; c <= 10; ++c) {
        const QString cell = at(c, 4);
        EXPECT_EQ(d.text(cell), QString::fromLatin1(heads[c - 1]));
        EXPECT_EQ(d.font(cell)[u"name"].toString(), QStringLiteral("Arial"));
        EXPECT_EQ(d.font(cell)[u"size"].toDouble(), 8);
        EXPECT_TRUE(d.font(cell)[u"bold"].toBool());
        EXPECT_EQ(d.font(cell)[u"color"].toString(), QStringLiteral("008080"));
        EXPECT_EQ(d.cell(cell)[u"h"].toString(), QStringLiteral("center"));
        EXPECT_EQ(d.cell(cell)[u"va"].toString(), QStringLiteral("center"));
        EXPECT_EQ(d.cell(cell)[u"wrap"].toBool(), c >= 2 && c <= 7) << c;
    }
    const char* cualis[4] = {"Está próximo a alcanzar los aprendizajes", "Alcanza los aprendizajes requeridos", " ",
                             "No alcanza los aprendizajes requeridos"};
    for (int i = 0; i < 4; ++i) {
        const int row = 5 + i;
        EXPECT_EQ(d.text(at(1, row)),
                  QString::fromUtf8(kSurnames[i]) + u' ' + QString::fromUtf8(kGiven[i]).leftJustified(30, u' '));
        for (int k = 0; k < 7; ++k) {
            const QString v = QString::fromLatin1(k < 3   ? kGrades[i].a[k]
                                                  : k < 6 ? kGrades[i].r[k - 3]
                                                          : kGrades[i].partial);
            const QString cell = at(2 + k, row);
            ASSERT_TRUE(d.value(cell).isDouble()) << cell.toStdString();
            EXPECT_EQ(d.number(cell), v.toDouble()) << cell.toStdString();
            EXPECT_EQ(d.cell(cell)[u"numFmt"].toString(),
                      v.toDouble() > 0 ? QStringLiteral("##.00") : QStringLiteral("##.##"))
                << cell.toStdString();
        }
        const QString h = at(8, row);
        EXPECT_TRUE(d.font(h)[u"bold"].toBool());
        EXPECT_EQ(d.font(h)[u"color"].toString(),
                  QString::fromLatin1(kGrades[i].partial).toDouble() < 7 ? QStringLiteral("FF0000") : QString())
            << h.toStdString();
        EXPECT_EQ(d.text(at(9, row)), QString::fromLatin1(kGrades[i].disc));
        EXPECT_EQ(d.cell(at(9, row))[u"h"].toString(), QStringLiteral("center"));
        EXPECT_EQ(d.text(at(10, row)), QString::fromUtf8(cualis[i]));
        EXPECT_EQ(d.cell(at(10, row))[u"h"].toString(), QStringLiteral("center"));
        EXPECT_EQ(d.font(at(1, row))[u"size"].toDouble(), 10);
        // Thin automatic lines between the columns, none between the students.
        EXPECT_EQ(d.borderStyle(at(5, row), QStringLiteral("left")), QStringLiteral("thin"));
        EXPECT_TRUE(d.borderColor(at(5, row), QStringLiteral("left")).isEmpty());
        if (row > 5) {
            EXPECT_TRUE(d.borderStyle(at(5, row), QStringLiteral("top")).isEmpty());
        }
    }
    EXPECT_EQ(d.borderStyle(QStringLiteral("C5"), QStringLiteral("top")), QStringLiteral("thin"));
    EXPECT_EQ(d.borderStyle(QStringLiteral("J4"), QStringLiteral("right")), QStringLiteral("thin"));
    EXPECT_EQ(d.borderStyle(QStringLiteral("A8"), QStringLiteral("bottom")), QStringLiteral("thin"));
    EXPECT_TRUE(d.value(QStringLiteral("A9")).isNull());
    EXPECT_EQ(d.text(QStringLiteral("A10")), QStringLiteral("Docente: Lcdo. Ramón Núñez Peña") + QString(18, u' '));
    EXPECT_FALSE(d.font(QStringLiteral("A10"))[u"bold"].toBool());
    EXPECT_EQ(d.font(QStringLiteral("A10"))[u"size"].toDouble(), 10);
    EXPECT_TRUE(d.borderStyle(QStringLiteral("A10"), QStringLiteral("top")).isEmpty());
    EXPECT_NEAR(d.width(QStringLiteral("A")), 36, 0.05);
    for (const char* c : {"B", "H", "J", "K"})
        EXPECT_NEAR(d.width(QString::fromLatin1(c)), 6, 0.05) << c;
    EXPECT_LT(d.width(QStringLiteral("L")), 0);
    for (int row = 1; row <= 4; ++row)
        EXPECT_EQ(d.height(row), 25);
    EXPECT_LT(d.height(5), 0);
    EXPECT_TRUE(d.root[u"print_area"].isNull());
    EXPECT_TRUE(d.root[u"pictures"].toArray().isEmpty());
    EXPECT_NE(d.root[u"orientation"].toString(), QStringLiteral("landscape"));

    EXPECT_TRUE(classArea().eof());
    EXPECT_TRUE(m_messages.statusHistory.isEmpty());
    EXPECT_TRUE(m_messages.boxes.empty());
}

// The summary cuts only the blanks that pad the surname, as every sheet does: a no-break
// space typed into the name is kept.
TEST_F(RegisterCaseTest, PartialSummaryCutsOnlyTheSurnamesPaddingBlanks)
{
    std::vector<StudentRecord> students = classOf({{1, 1}});
    students[0].apellid = QString::fromUtf8(kSurnames[0]) + QChar(0x00A0);
    writeFolder(students, {}, slotDetailFile());
    Session& s = openClass();
    const XlsxDump d = exportAndRead([&] { informe_excel(s, 1, 1); });
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.text(at(1, 5)), QString::fromUtf8(kSurnames[0]) + QChar(0x00A0) + u' '
                                    + QString::fromUtf8(kGiven[0]).leftJustified(30, u' '));
}

TEST_F(RegisterCaseTest, LibreOfficeShowsTheStoredAverages)
{
    writeFolder(classOf({{1, 1}}), {}, slotDetailFile());
    Session& s = openClass();
    const XlsxDump d = exportAndRead([&] { registro_excel(s, 1, 1, 15); });
    ASSERT_TRUE(d.ok());
    const QString out = m_dir + QStringLiteral("/csv");
    QProcess lo;
    // A profile folder of its own keeps this run apart from a LibreOffice the user has open. In
    // the filter options 44 and 34 are the codes of comma and double quote, and 76 is UTF-8, which
    // the fromUtf8 below relies on.
    lo.start(QStringLiteral("soffice"),
             {QStringLiteral("-env:UserInstallation=file://") + m_dir + QStringLiteral("/lo-profile"),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"),
              QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"),
              QStringLiteral("--outdir"), out, m_lastCopy});
    // A soffice that cannot be started fails here, as does one that takes more than three minutes.
    ASSERT_TRUE(lo.waitForFinished(180000));
    QFile csv(out + u'/' + QFileInfo(m_lastCopy).completeBaseName() + QStringLiteral(".csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << lo.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
    ASSERT_GT(lines.size(), 12);
    const QStringList averages = lines[11].split(u',');  // row 12
    ASSERT_GE(averages.size(), 38);
    EXPECT_EQ(averages[0], QStringLiteral("PROMEDIOS"));
    EXPECT_EQ(averages[16], QStringLiteral("7.75"));   // Q
    // Index 32 is column AG, the 33rd. The mean 22.07 / 3 = 7.3566... is shown as 7.36 through the
    // ##.00 format.
    EXPECT_EQ(averages[32], QStringLiteral("7.36"));   // AG
    EXPECT_EQ(averages[37], QStringLiteral("4.83"));   // AL
    const QStringList fourth = lines[10].split(u',');  // row 11: 0.50 as ".50"
    // The # places print no leading zero, so the text begins with the point.
    EXPECT_EQ(fourth[37], QStringLiteral(".50"));
    EXPECT_EQ(fourth[0], QStringLiteral("Peña Iñaki"));
}

}  // namespace
