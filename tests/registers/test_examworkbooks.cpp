// The term register and the year summary register, read back cell by cell with
// python3-openpyxl; one of them also opened by a headless LibreOffice.

#include "registers/ExamWorkbooks.h"
#include "RegisterFixture.h"

#include <QTemporaryDir>

using namespace talvero;
using namespace talvero::test;

namespace {

const QString kAlcanza = QStringLiteral("Alcanza los aprendizajes requeridos");
const QString kProximo = QStringLiteral("Está próximo a alcanzar los aprendizajes");

struct Student {
    const char *p1, *p2, *p3, *exam, *stored;  // the term's partials, exam and stored term grade
};

// Hand-worked: B..I of each student, the red term total and the text of J.
struct Expected {
    double b, c, d, e, f, g, h, i;
    bool red;
    const char* cualit;  // "" blank, "A" and "P" the texts of the two middle bands
};

const Student kStudents[] = {
    {"8.00", "7.50", "9.00", "9.25", "8.37"},  // the worked example
    {"9.50", "9.50", "9.50", "0", "0"},        // no exam: the total is the partials part cut
    {"0", "8.00", "9.00", "9.00", "0"},        // a partial missing
    {"7.00", "7.00", "7.00", "6.95", "6.99"},  // 5.600 + 1.390
    {"7.00", "7.00", "7.00", "7.00", "7.00"},  // deleted, and not below 7
};
const Expected kExpected[] = {
    {8, 7.5, 9, 8.16, 6.528, 9.25, 1.85, 8.37, false, "A"},
    {9.5, 9.5, 9.5, 9.5, 7.6, 0, 0, 7.6, false, "A"},
    {0, 8, 9, 0, 0, 9, 0, 0, true, ""},
    {7, 7, 7, 7, 5.6, 6.95, 1.39, 6.99, true, "P"},
    {7, 7, 7, 7, 5.6, 7, 1.4, 7, false, "A"},
};
const char* const kNames[] = {"Núñez Peña", "Zúñiga", "Álvarez", "Peña", "Ordóñez"};

std::vector<StudentRecord> classOf(int term)
{
    std::vector<StudentRecord> out;
    for (int i = 0; i < int(std::size(kStudents)); ++i) {
        const Student& st = kStudents[i];
        StudentRecord s;
        s.apellid = QString::fromUtf8(kNames[i]) + QStringLiteral("   ");
        s.nombres = QStringLiteral("José");
        s.deleted = i == 4;
        const QString t = QString::number(term), o = QString::number(3 - term);
        const char* p[3] = {st.p1, st.p2, st.p3};
        for (int k = 0; k < 3; ++k) {
            s.fields[QStringLiteral("nota") + t + QString::number(k + 1)] = QString::fromLatin1(p[k]);
            s.fields[QStringLiteral("nota") + o + QString::number(k + 1)] = QStringLiteral("3.33");  // never read
        }
        s.fields[QStringLiteral("nota") + t + QStringLiteral("ex")] = QString::fromLatin1(st.exam);
        s.fields[QStringLiteral("nota") + t] = QString::fromLatin1(st.stored);
        s.fields[QStringLiteral("nota") + o + QStringLiteral("ex")] = QStringLiteral("1.11");
        out.push_back(s);
    }
    return out;
}

QString at(char column, int row)
{
    return QString(QChar::fromLatin1(column)) + QString::number(row);
}

class ExamWorkbookTest : public RegisterFixture {
protected:
    void expectRow(const XlsxDump& d, int row, int student, int term)
    {
        const Expected& x = kExpected[student];
        SCOPED_TRACE("row " + std::to_string(row));
        // The trimmed surnames, a blank, the given names as stored.
        EXPECT_EQ(d.text(at('A', row)).trimmed(), QString::fromUtf8(kNames[student]) + QStringLiteral(" José"));
        const double v[8] = {x.b, x.c, x.d, x.e, x.f, x.g, x.h, x.i};
        for (int c = 0; c < 8; ++c) {
            const QString cell = at(char('B' + c), row);
            ASSERT_TRUE(d.value(cell).isDouble()) << cell.toStdString();  // also when 0
            EXPECT_EQ(d.number(cell), v[c]) << cell.toStdString();
            const bool share = c == 4 || c == 6;
            const QString above = share && term == 1 ? QStringLiteral("##.000") : QStringLiteral("##.00");
            EXPECT_EQ(d.cell(cell)[u"numFmt"].toString(), v[c] > 0 ? above : QStringLiteral("##.##"))
                << cell.toStdString();
            EXPECT_EQ(d.font(cell)[u"size"].toDouble(), 10);
        }
        EXPECT_EQ(d.font(at('I', row))[u"color"].toString(), x.red ? QStringLiteral("FF0000") : QString());
        EXPECT_TRUE(d.font(at('I', row))[u"bold"].toBool());
        EXPECT_EQ(d.text(at('J', row)).trimmed(), *x.cualit == 'A'   ? kAlcanza
                                                  : *x.cualit == 'P' ? kProximo
                                                                     : QString());
        EXPECT_EQ(d.cell(at('J', row))[u"h"].toString(), QStringLiteral("center"));
        for (char c : {'F', 'H'}) {
            EXPECT_EQ(d.font(at(c, row))[u"color"].toString(), QStringLiteral("339966"));
            EXPECT_TRUE(d.font(at(c, row))[u"bold"].toBool());
        }
        for (char c : {'B', 'E', 'G'})
            EXPECT_FALSE(d.font(at(c, row))[u"bold"].toBool());
        for (char c : {'K', 'L'})
            EXPECT_TRUE(d.value(at(c, row)).isNull());
        // Inside verticals and the outline, thin and automatic.
        for (char c = 'A'; c <= 'L'; ++c) {
            EXPECT_EQ(d.borderStyle(at(c, row), QStringLiteral("left")), QStringLiteral("thin")) << c;
            EXPECT_TRUE(d.borderColor(at(c, row), QStringLiteral("left")).isEmpty()) << c;
        }
        EXPECT_EQ(d.borderStyle(at('L', row), QStringLiteral("right")), QStringLiteral("thin"));
    }

    // The title rows and the header row, which every term register has.
    void expectFrame(const XlsxDump& d, int term)
    {
        EXPECT_EQ(d.text(QStringLiteral("A1")), kSchool);
        EXPECT_TRUE(d.merges().contains(QStringLiteral("A1:L1")));
        EXPECT_EQ(d.cell(QStringLiteral("A1"))[u"h"].toString(), QStringLiteral("center"));
        EXPECT_EQ(d.cell(QStringLiteral("A1"))[u"va"].toString(), QStringLiteral("center"));
        EXPECT_EQ(d.font(QStringLiteral("A1"))[u"name"].toString(), QStringLiteral("Arial"));
        EXPECT_EQ(d.font(QStringLiteral("A1"))[u"size"].toDouble(), 12);
        EXPECT_TRUE(d.font(QStringLiteral("A1"))[u"bold"].toBool());
        EXPECT_EQ(d.text(QStringLiteral("A2")), QStringLiteral("Educación Básica Superior"));
        // The first record's level (the others are of another course).
        EXPECT_EQ(d.text(QStringLiteral("A3")), QStringLiteral("Octavo Año de Educación General Básica Paralelo:A"));
        EXPECT_EQ(d.text(QStringLiteral("E3")).trimmed(), QStringLiteral("Asignatura: Matemática"));  // as stored
        EXPECT_EQ(d.text(QStringLiteral("L2")), QStringLiteral("Año Lectivo: 2025-2026"));
        EXPECT_EQ(d.text(QStringLiteral("L3")), QStringLiteral("2do. Quimestre  Examen"));
        for (const char* c : {"A2", "A3", "E3", "L2", "L3"}) {
            EXPECT_EQ(d.cell(QString::fromLatin1(c))[u"va"].toString(), QStringLiteral("center")) << c;
            EXPECT_TRUE(d.font(QString::fromLatin1(c))[u"bold"].toBool()) << c;
        }
        EXPECT_EQ(d.font(QStringLiteral("A2"))[u"size"].toDouble(), 11);  // the workbook's default
        EXPECT_EQ(d.font(QStringLiteral("A3"))[u"size"].toDouble(), 10);
        const char* heads[] = {"APELLIDOS/NOMBRES",
                               "1er.P.",
                               "2do.P.",
                               "3er.P.",
                               "Prom.",
                               "80%",
                               "Exam.",
                               "20%",
                               term == 1 ? "Nota 1Q." : "Nota 2Q.",
                               "Cualit.",
                               "RECOMENDACIONES",
                               "Plan de Mejoras"};
        for (int c = 0; c < 12; ++c) {
            const QString cell = at(char('A' + c), 4);
            SCOPED_TRACE(cell.toStdString());
            EXPECT_EQ(d.text(cell), QString::fromLatin1(heads[c]));
            EXPECT_EQ(d.cell(cell)[u"type"].toString(), QStringLiteral("s"));
            EXPECT_EQ(d.font(cell)[u"name"].toString(), QStringLiteral("Arial"));
            EXPECT_EQ(d.font(cell)[u"size"].toDouble(), 8);
            EXPECT_TRUE(d.font(cell)[u"bold"].toBool());
            EXPECT_EQ(d.font(cell)[u"color"].toString(),
                      c == 5 || c == 7 ? QStringLiteral("339966") : QStringLiteral("008080"));
            EXPECT_EQ(d.cell(cell)[u"h"].toString(), QStringLiteral("center"));
            EXPECT_EQ(d.cell(cell)[u"va"].toString(), QStringLiteral("center"));
            EXPECT_EQ(d.borderStyle(cell, QStringLiteral("top")), QStringLiteral("thin"));
            EXPECT_EQ(d.borderStyle(cell, QStringLiteral("bottom")), QStringLiteral("thin"));
            EXPECT_EQ(d.borderStyle(cell, QStringLiteral("left")), QStringLiteral("thin"));
        }
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(d.height(r), 25) << r;
        EXPECT_NEAR(d.width(QStringLiteral("A")), 36, 0.01);
        for (const char* c : {"B", "E", "J"})
            EXPECT_NEAR(d.width(QString::fromLatin1(c)), 6, 0.01) << c;
        for (const char* c : {"K", "L"})
            EXPECT_NEAR(d.width(QString::fromLatin1(c)), 40, 0.01) << c;
        // No crest, no page setup.
        EXPECT_TRUE(d.root[u"pictures"].toArray().isEmpty());
        EXPECT_TRUE(d.root[u"print_area"].isNull());
        EXPECT_NE(d.root[u"orientation"].toString(), QStringLiteral("landscape"));
    }
};

TEST_F(ExamWorkbookTest, TermRegisterOfEachTermEveryStudent)
{
    for (int term : {1, 2}) {
        SCOPED_TRACE("term " + std::to_string(term));
        writeFolder(classOf(term), {}, {}, true);
        Session& s = openClass(QStringLiteral("2do. Quimestre  Examen"));
        classArea().goTo(3);
        const XlsxDump d = exportAndRead([&] { termRegister(s, term, false); });
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        expectFrame(d, term);
        for (int i = 0; i < 5; ++i)
            expectRow(d, 5 + i, i, term);
        EXPECT_EQ(d.borderStyle(QStringLiteral("A9"), QStringLiteral("bottom")), QStringLiteral("thin"));
        EXPECT_TRUE(d.borderStyle(QStringLiteral("A6"), QStringLiteral("top")).isEmpty());  // no lines between rows
        EXPECT_TRUE(d.value(QStringLiteral("A10")).isNull());
        EXPECT_EQ(d.text(QStringLiteral("A11")).trimmed(), QStringLiteral("Docente: Lcdo. Ramón Núñez Peña"));
        EXPECT_TRUE(m_messages.boxes.empty());
        EXPECT_TRUE(m_messages.statusHistory.isEmpty());
        // Afterwards: no filter, the first record; nothing written to the table.
        EXPECT_FALSE(classArea().hasFilter());
        EXPECT_EQ(classArea().recno(), 1);
        EXPECT_EQ(classArea().table()->value(2, QStringLiteral("nota") + QString::number(term)).asNumber(), Decimal());
        m_session.reset();
    }
}

TEST_F(ExamWorkbookTest, BelowSevenListsTheStoredTermGradesBelowSevenZerosIncluded)
{
    writeFolder(classOf(2), {}, {}, false);
    Session& s = openClass(QStringLiteral("2do. Quimestre  Examen"));
    classArea().goTo(5);
    const XlsxDump d = exportAndRead([&] { termRegister(s, 2, true); });
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    expectFrame(d, 2);  // the class data of the first record, which is not listed
    // Zúñiga (stored 0, total 7.60), Álvarez (0), Peña (6.99).
    expectRow(d, 5, 1, 2);
    expectRow(d, 6, 2, 2);
    expectRow(d, 7, 3, 2);
    EXPECT_EQ(d.number(QStringLiteral("F5")), 7.6);
    EXPECT_TRUE(d.value(QStringLiteral("A8")).isNull());
    EXPECT_EQ(d.text(QStringLiteral("A9")).trimmed(), QStringLiteral("Docente: Lcdo. Ramón Núñez Peña"));
    EXPECT_EQ(d.borderStyle(QStringLiteral("A7"), QStringLiteral("bottom")), QStringLiteral("thin"));
    EXPECT_FALSE(classArea().hasFilter());
    EXPECT_EQ(classArea().recno(), 1);
}

TEST_F(ExamWorkbookTest, BelowSevenWithNobodyBelowSevenLeavesRowFiveEmptyAndBoxed)
{
    std::vector<StudentRecord> all = classOf(1);
    all.erase(all.begin() + 1, all.begin() + 4);  // the worked example and the deleted 7.00
    writeFolder(all, {}, {}, false);
    Session& s = openClass(QStringLiteral("2do. Quimestre  Examen"));
    const XlsxDump d = exportAndRead([&] { termRegister(s, 1, true); });
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    expectFrame(d, 1);
    for (char c = 'A'; c <= 'L'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_TRUE(d.value(at(c, 5)).isNull());
        EXPECT_EQ(d.borderStyle(at(c, 5), QStringLiteral("left")), QStringLiteral("thin"));
        EXPECT_EQ(d.borderStyle(at(c, 5), QStringLiteral("bottom")), QStringLiteral("thin"));
        EXPECT_EQ(d.borderStyle(at(c, 4), QStringLiteral("bottom")), QStringLiteral("thin"));
    }
    EXPECT_EQ(d.text(QStringLiteral("A6")).trimmed(), QStringLiteral("Docente: Lcdo. Ramón Núñez Peña"));
    EXPECT_FALSE(classArea().hasFilter());
    EXPECT_EQ(classArea().recno(), 1);
}

TEST_F(ExamWorkbookTest, WithoutASpreadsheetApplicationTheBoxAndNothingMoves)
{
    writeFolder(classOf(2), {}, {}, false);
    m_settings.spreadsheetOpener = {m_dir + QStringLiteral("/no-such-opener")};
    Session& s = openClass();
    const std::function<void()> exports[] = {[&] { termRegister(s, 2, true); }, [&] { termRegister(s, 1, false); },
                                             [&] { yearSummary(s); }};
    for (const auto& run : exports) {
        classArea().goTo(4);
        m_messages.boxes.clear();
        run();
        ASSERT_EQ(m_messages.boxes.size(), 1u);
        EXPECT_EQ(m_messages.boxes[0].title, QStringLiteral("Falta de Software"));
        EXPECT_EQ(m_messages.boxes[0].text, QStringLiteral("Aparentemente no tiene EXCEL instalado en este equipo.\r"
                                                           "No será posible volcar esta consulta hacia EXCEL."));
        EXPECT_EQ(m_messages.boxes[0].icon, MsgIcon::Stop);
        EXPECT_EQ(classArea().recno(), 4);
        EXPECT_FALSE(classArea().hasFilter());
        EXPECT_TRUE(m_messages.statusHistory.isEmpty());
    }
    EXPECT_EQ(openedCount(m_dir), 0);
}

TEST_F(ExamWorkbookTest, AClassOfOneHundredTwentyStudents)
{
    std::vector<StudentRecord> big;
    for (int i = 0; i < 120; ++i) {
        StudentRecord s = classOf(1)[i % 4];
        s.apellid = QStringLiteral("Alumno %1").arg(i + 1, 3, 10, QChar(u'0'));
        s.deleted = false;
        big.push_back(s);
    }
    writeFolder(big, {}, {}, false);
    Session& s = openClass();
    const XlsxDump d = exportAndRead([&] { termRegister(s, 1, false); });
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    for (int i = 0; i < 120; ++i) {
        EXPECT_EQ(d.text(QStringLiteral("A%1").arg(5 + i)).trimmed(),
                  QStringLiteral("Alumno %1 José").arg(i + 1, 3, 10, QChar(u'0')));
        EXPECT_EQ(d.number(QStringLiteral("I%1").arg(5 + i)), kExpected[i % 4].i) << i;
    }
    EXPECT_EQ(d.font(QStringLiteral("A100"))[u"size"].toDouble(), 10);
    EXPECT_EQ(d.font(QStringLiteral("A101"))[u"size"].toDouble(), 11);  // the default past row 100
    EXPECT_EQ(d.borderStyle(QStringLiteral("L124"), QStringLiteral("bottom")), QStringLiteral("thin"));
    EXPECT_EQ(d.text(QStringLiteral("A126")).trimmed(), QStringLiteral("Docente: Lcdo. Ramón Núñez Peña"));
}

TEST_F(ExamWorkbookTest, YearSummaryShowsWhatIsStored)
{
    struct Year {
        const char *t1, *t2, *fin, *code, *shown;
        bool red;
        const char* cualit;
    } const years[] = {
        {"7.00", "9.40", "8.20", " ", "SI", false, "A"},
        {"2.00", "8.00", "5.00", "S", "Supletorio", true, "P"},
        {"1.98", "8.00", "4.99", "R", "Remedial", true, "P"},
        {"0", "8.00", "0", "*", "NO", true, ""},
        {"8.00", "0", "0", "", "SI", true, ""},  // never closed
        {"9.50", "9.50", "9.50", "X", "NO", false, "D"},
    };
    std::vector<StudentRecord> records;
    for (const Year& y : years) {
        StudentRecord s;
        s.apellid = QStringLiteral("Peña ");
        s.nombres = QStringLiteral("Ana");
        s.fields = {{QStringLiteral("nota1"), QString::fromLatin1(y.t1)},
                    {QStringLiteral("nota2"), QString::fromLatin1(y.t2)},
                    {QStringLiteral("pro_not"), QString::fromLatin1(y.fin)},
                    {QStringLiteral("suple_n"), QString::fromLatin1(y.code)},
                    // The exam figures would give other values: the summary reads only what is stored.
                    {QStringLiteral("nota21"), QStringLiteral("1.00")},
                    {QStringLiteral("nota22"), QStringLiteral("1.00")},
                    {QStringLiteral("nota23"), QStringLiteral("1.00")},
                    {QStringLiteral("nota2ex"), QStringLiteral("1.00")}};
        records.push_back(s);
    }
    writeFolder(records, {}, {}, true);
    Session& s = openClass(QStringLiteral("2do. Quimestre  Examen"));
    classArea().goTo(2);
    const XlsxDump d = exportAndRead([&] { yearSummary(s); });
    ASSERT_TRUE(d.ok()) << d.error.toStdString();

    EXPECT_EQ(d.text(QStringLiteral("A1")), kSchool);
    EXPECT_TRUE(d.merges().contains(QStringLiteral("A1:F1")));
    EXPECT_EQ(d.font(QStringLiteral("A1"))[u"name"].toString(), QStringLiteral("Arial"));
    EXPECT_EQ(d.text(QStringLiteral("A2")), QStringLiteral("Educación Básica Superior"));
    EXPECT_EQ(d.text(QStringLiteral("A3")), QStringLiteral("Octavo Año de Educación General Básica Paralelo:A"));
    EXPECT_EQ(d.text(QStringLiteral("D2")), QStringLiteral("Año Lectivo: 2025-2026"));
    EXPECT_EQ(d.text(QStringLiteral("D3")).trimmed(), QStringLiteral("Asignatura: Matemática"));
    // No term caption anywhere.
    const QJsonObject cells = d.root[u"cells"].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        EXPECT_FALSE(it.value().toObject()[u"v"].toString().contains(QStringLiteral("Quimestre")))
            << it.key().toStdString();
    const char* heads[] = {"APELLIDOS/NOMBRES", "1er.Q.", "2do.Q.", "Final", " ", "Promovido"};
    for (int c = 0; c < 6; ++c) {
        const QString cell = at(char('A' + c), 4);
        EXPECT_EQ(d.text(cell), QString::fromLatin1(heads[c])) << c;
        EXPECT_EQ(d.font(cell)[u"size"].toDouble(), 8);
        EXPECT_EQ(d.font(cell)[u"color"].toString(), QStringLiteral("008080"));
        EXPECT_EQ(d.cell(cell)[u"h"].toString(), QStringLiteral("center"));
        EXPECT_EQ(d.borderStyle(cell, QStringLiteral("bottom")), QStringLiteral("thin"));
    }
    EXPECT_NEAR(d.width(QStringLiteral("A")), 40, 0.01);
    for (const char* c : {"B", "C", "D", "E"})
        EXPECT_NEAR(d.width(QString::fromLatin1(c)), 7, 0.01) << c;
    const QString texts[] = {kAlcanza, QStringLiteral("Está próximo a alcanzar los aprendizajes"),
                             QStringLiteral("Domina los aprendizajes requeridos")};
    for (int i = 0; i < int(std::size(years)); ++i) {
        const Year& y = years[i];
        const int row = 5 + i;
        SCOPED_TRACE("row " + std::to_string(row));
        const char* stored[3] = {y.t1, y.t2, y.fin};
        for (int c = 0; c < 3; ++c) {
            const QString cell = at(char('B' + c), row);
            const double v = QString::fromLatin1(stored[c]).toDouble();
            ASSERT_TRUE(d.value(cell).isDouble()) << cell.toStdString();
            EXPECT_EQ(d.number(cell), v);
            EXPECT_EQ(d.cell(cell)[u"numFmt"].toString(), v > 0 ? QStringLiteral("##.00") : QStringLiteral("##.##"));
        }
        EXPECT_EQ(d.font(at('D', row))[u"color"].toString(), y.red ? QStringLiteral("FF0000") : QString());
        EXPECT_TRUE(d.font(at('D', row))[u"bold"].toBool());
        const QString cualit = *y.cualit == 'A'   ? texts[0]
                               : *y.cualit == 'P' ? texts[1]
                               : *y.cualit == 'D' ? texts[2]
                                                  : QString();
        EXPECT_EQ(d.text(at('E', row)).trimmed(), cualit);
        EXPECT_EQ(d.text(at('F', row)), QString::fromLatin1(y.shown));
        for (char c : {'E', 'F'})
            EXPECT_EQ(d.cell(at(c, row))[u"h"].toString(), QStringLiteral("center"));
        EXPECT_EQ(d.borderStyle(at('F', row), QStringLiteral("right")), QStringLiteral("thin"));
    }
    EXPECT_EQ(d.text(QStringLiteral("A12")).trimmed(), QStringLiteral("Docente: Lcdo. Ramón Núñez Peña"));
    EXPECT_TRUE(d.root[u"pictures"].toArray().isEmpty());
    EXPECT_EQ(classArea().recno(), 1);
    EXPECT_TRUE(m_messages.statusHistory.isEmpty());
}

// LibreOffice's own display of the term register of the second term: the shares held with
// three decimals are shown with two; the first term's show three.
TEST_F(ExamWorkbookTest, LibreOfficeShowsTheSharesByTheirFormats)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/soffice")))
        FAIL() << "soffice is not installed (libreoffice-calc-nogui)";
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    for (int term : {2, 1}) {
        writeFolder(classOf(term), {}, {}, false);
        Session& s = openClass();
        const XlsxDump d = exportAndRead([&] { termRegister(s, term, false); });
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        EXPECT_EQ(d.number(QStringLiteral("F5")), 6.528);
        const QString book = work.filePath(QStringLiteral("term%1.xlsx").arg(term));
        ASSERT_TRUE(QFile::copy(m_lastCopy, book));
        QProcess lo;
        lo.start(QStringLiteral("/usr/bin/soffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + work.filePath(QStringLiteral("profile")),
                  QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                  // UTF-8, the cells as shown
                  QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"),
                  QStringLiteral("--outdir"), work.path(), book});
        ASSERT_TRUE(lo.waitForFinished(120000));
        ASSERT_EQ(lo.exitCode(), 0) << lo.readAllStandardError().toStdString();
        QFile csv(work.filePath(QStringLiteral("term%1.csv").arg(term)));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly)) << lo.readAllStandardOutput().toStdString();
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
        ASSERT_GT(lines.size(), 5);
        const QStringList row5 = lines[4].split(u',');
        ASSERT_GE(row5.size(), 10) << lines[4].toStdString();
        const QStringList want = term == 2 ? QStringList{QStringLiteral("8.00"), QStringLiteral("7.50"),
                                                         QStringLiteral("9.00"), QStringLiteral("8.16"),
                                                         QStringLiteral("6.53"), QStringLiteral("9.25"),
                                                         QStringLiteral("1.85"), QStringLiteral("8.37")}
                                           : QStringList{QStringLiteral("8.00"),  QStringLiteral("7.50"),
                                                         QStringLiteral("9.00"),  QStringLiteral("8.16"),
                                                         QStringLiteral("6.528"), QStringLiteral("9.25"),
                                                         QStringLiteral("1.850"), QStringLiteral("8.37")};
        EXPECT_EQ(row5.mid(1, 8), want) << lines[4].toStdString();
        EXPECT_EQ(lines[3].split(u',').mid(5, 3),
                  (QStringList{QStringLiteral("80%"), QStringLiteral("Exam."), QStringLiteral("20%")}));
        m_session.reset();
    }
}

}  // namespace
