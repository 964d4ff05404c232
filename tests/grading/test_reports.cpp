// The report catalogue and the report engine: the choice of name at the print buttons, every
// family drawn through the print path into a PDF and read back with pdftotext, page breaks,
// and the two preview windows.

#include "grading/ReportCatalogue.h"
#include "rules/ExamFigures.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ReportRenderer.h"
#include "support/ClassSession.h"
#include "support/GradeScales.h"
#include "support/TestApplication.h"

#include <QDialog>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvero;

namespace {

Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

// A student of the class whose records name the teacher.
test::ClassRecord student(const QString& surnames, const QString& names,
                          std::initializer_list<std::pair<const char*, const char*>> fields = {})
{
    test::ClassRecord r = test::classStudent(surnames, names, fields);
    r.emplace(QStringLiteral("nom_pro"), QStringLiteral("Lcdo. Ramón Núñez Peña"));
    return r;
}

TEST(ReportNames, ChoiceAtThePrintButtons)
{
    struct Case {
        const char* comp;
        const char* n3;
        const char* grades;  // tail of "Notas, Comportam."
        const char* absences;
    };
    const Case cases[] = {
        {"SI", "", "-2", "f-2"},  {"SI", "S", "-3", "f-3"},  {"SI ", "", "-2", "f-2"},  {"SIEMPRE", "S", "-3", "f-3"},
        {"si", "", "c-3", "f-2"}, {"si", "S", "c-3", "f-3"}, {"NO", "", "c-3", "f-2"},  {"NO", "  ", "c-3", "f-2"},
        {"", "S", "c-3", "f-3"},  {" SI", "", "c-3", "f-2"}, {"SI", "  ", "-2", "f-2"},
    };
    for (const Case& c : cases)
        for (int t = 1; t <= 2; ++t)
            for (int p = 1; p <= 3; ++p) {
                Variables v;
                v.set(QStringLiteral("it_comp"), Value::text(QString::fromLatin1(c.comp)));
                v.set(QStringLiteral("it_n3"), Value::text(QString::fromLatin1(c.n3)));
                const QString base = QStringLiteral("d_nota%1%2").arg(t).arg(p);
                EXPECT_EQ(gradesReportName(v, t, p), base + QLatin1String(c.grades)) << c.comp << "/" << c.n3;
                EXPECT_EQ(absencesReportName(v, t, p), base + QLatin1String(c.absences)) << c.comp << "/" << c.n3;
            }
}

TEST(ReportNames, ThirtyNineDistinctNames)
{
    const QStringList& names = reportNames();
    EXPECT_EQ(names.size(), 39);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 39);
    EXPECT_TRUE(names.contains(QStringLiteral("d_nota23c-3")));
    EXPECT_TRUE(names.contains(QStringLiteral("d_nota_pr")));
}

TEST(ExamFiguresTest, HandWorkedCases)
{
    struct Case {
        const char *p1, *p2, *p3, *exam, *sum, *average, *part80, *part20;
    };
    const Case cases[] = {
        {"8.00", "7.50", "9.00", "9.25", "24.50", "8.16", "6.528", "1.850"},
        {"8.04", "8.04", "8.04", "9.20", "24.12", "8.04", "6.432", "1.840"},
        {"8.00", "7.50", "9.00", "0", "24.50", "8.16", "6.528", "0"},
        {"0", "7.50", "9.00", "9.00", "16.50", "0", "0", "1.800"},
        {"9.99", "9.99", "9.98", "10", "29.96", "9.98", "7.984", "2.000"},
    };
    for (const Case& c : cases) {
        const ExamFigures f = examFigures(dec(c.p1), dec(c.p2), dec(c.p3), dec(c.exam));
        EXPECT_EQ(f.sum, dec(c.sum)) << c.p1;
        EXPECT_EQ(f.average, dec(c.average)) << c.p1;
        EXPECT_EQ(f.partialsPart, dec(c.part80)) << c.p1;
        EXPECT_EQ(f.examPart, dec(c.part20)) << c.p1;
    }
    EXPECT_EQ(promotionText(QStringLiteral(" ")), QStringLiteral("SI"));
    EXPECT_EQ(promotionText(QString()), QStringLiteral("SI"));
    EXPECT_EQ(promotionText(QStringLiteral("S")), QStringLiteral("Supletorio"));
    EXPECT_EQ(promotionText(QStringLiteral("R")), QStringLiteral("Remedial"));
    EXPECT_EQ(promotionText(QStringLiteral("*")), QStringLiteral("NO"));
    EXPECT_EQ(promotionText(QStringLiteral("s")), QStringLiteral("NO"));
}

class ReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        ReportPreview::setHooks({});
        if (session)
            session->areas().closeAll();
    }

    void open(const std::vector<test::ClassRecord>& records, std::vector<int> deleted = {}, bool absences = true)
    {
        test::ClassFolder folder{records};
        folder.table.deleted = std::move(deleted);
        folder.sections = {{QStringLiteral("00"), QStringLiteral("Otra")},
                           {QStringLiteral("01"), QStringLiteral("Matutina")}};
        QString error;
        session = test::openClassSession(dir.path(), messages, folder, &error);
        ASSERT_TRUE(session) << error.toStdString();
        Variables& v = session->vars();
        test::setSchool(v, QStringLiteral("1er. Quimestre  1er. Parcial"));
        test::setGradeScales(v);
        const std::pair<const char*, const char*> texts[] = {
            {"it_rector", "Dra. Elena Ríos"}, {"it_rec1", "Rectora"}, {"it_secre", "Sr. Pablo Vera"},
            {"it_sec1", "Secretario"},        {"it_comp", "SI"},      {"it_n3", ""}};
        for (const auto& [name, value] : texts)
            v.set(QString::fromLatin1(name), Value::text(QString::fromUtf8(value)));
        v.set(QStringLiteral("em_falt"), Value::logical(absences));
    }

    // The report printed through the print path into a PDF, as pdftotext -layout reads it.
    QString printed(const QString& name, int* pages = nullptr)
    {
        const auto report = buildReport(*session, name);
        if (!report)
            return QStringLiteral("no report");
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        ReportRenderer::preparePrinter(*report, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (!ReportRenderer::print(*report, printer))
            return QStringLiteral("print failed");
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        if (pages)
            *pages = static_cast<int>(text.count(QLatin1Char('\f')));
        return text;
    }

    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<Session> session;
};

// The text of the line that holds `needle`.
QString lineWith(const QString& text, const QString& needle)
{
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(needle))
            return line.simplified();
    return QStringLiteral("<none>");
}

TEST_F(ReportTest, PartialReportShowsTheStoredValuesOfEveryStudentInStoredOrder)
{
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"),
                  {{"nota111", "8.12"},
                   {"nota112", "4.35"},
                   {"nota114", "9.00"},
                   {"nota11", "6.23"},
                   {"d111", "A"},
                   {"d112", "B"},
                   {"disc11", "B"},
                   {"f11in", "3"}}),
          student(QStringLiteral("Álvarez"), QStringLiteral("Luis"), {{"nota11", "9.50"}, {"disc11", "A"}}),
          student(QStringLiteral("Núñez"), QStringLiteral("Íñigo"), {{"nota111", "10.00"}})},
         {2});
    const QString text = printed(QStringLiteral("d_nota11f-2"));
    // Title block and header data.
    EXPECT_TRUE(text.contains(QStringLiteral("Colegio Central")));
    EXPECT_TRUE(text.contains(QStringLiteral("Año Lectivo: 2023-2024")));
    EXPECT_TRUE(text.simplified().contains(QStringLiteral("Comportamiento y Faltas - 1er. Quimestre 1er. Parcial")));
    EXPECT_TRUE(text.contains(QStringLiteral("Matemática")));
    EXPECT_TRUE(text.contains(QStringLiteral("Octavo Año")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"A\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("Matutina")));
    EXPECT_TRUE(text.contains(QStringLiteral("Lcdo. Ramón Núñez Peña")));
    // Rows in stored order, the deleted one included, values as stored, 0 blank.
    const qsizetype z = text.indexOf(QStringLiteral("Zambrano Ana"));
    const qsizetype a = text.indexOf(QStringLiteral("Álvarez Luis"));
    const qsizetype n = text.indexOf(QStringLiteral("Núñez Íñigo"));
    EXPECT_TRUE(z >= 0 && z < a && a < n) << text.toStdString();
    EXPECT_EQ(lineWith(text, QStringLiteral("Zambrano")), QStringLiteral("1 Zambrano Ana 8.12 4.35 9.00 6.23 PAR B 3"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Álvarez")), QStringLiteral("2 Álvarez Luis 9.50 DAR A"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Núñez Íñigo")), QStringLiteral("3 Núñez Íñigo 10.00"));
    // Legend and signatures.
    EXPECT_TRUE(text.contains(QStringLiteral("DAR=9.00-10 AAR=7.00-8.99 PAR=4.01-6.99 NAR=0.01-4.00")));
    EXPECT_TRUE(text.contains(QStringLiteral("Dra. Elena Ríos")));
    EXPECT_TRUE(text.contains(QStringLiteral("Rectora")));
    EXPECT_TRUE(text.contains(QStringLiteral("Secretario")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

TEST_F(ReportTest, EveryNameOfTheCatalogueIsDrawn)
{
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"),
                  {{"nota11", "8.00"},
                   {"nota12", "7.50"},
                   {"nota13", "9.00"},
                   {"nota1ex", "9.25"},
                   {"nota1", "8.37"},
                   {"nota2", "9.40"},
                   {"pro_not", "8.88"},
                   {"suple_n", " "},
                   {"nota21", "8.04"}})});
    for (const QString& name : reportNames()) {
        const QString text = printed(name);
        EXPECT_TRUE(text.contains(QStringLiteral("Zambrano Ana"))) << name.toStdString() << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de"))) << name.toStdString();
    }
    // The exam figures of the sheet: 24.50, 8.16, 6.528, 1.850 and the term grade as stored.
    EXPECT_TRUE(lineWith(printed(QStringLiteral("d_nota1e")), QStringLiteral("Zambrano"))
                    .contains(QStringLiteral("8.00 7.50 9.00 24.50 8.16 6.528 9.25 1.850 8.37")));
    EXPECT_TRUE(lineWith(printed(QStringLiteral("d_nota_pr")), QStringLiteral("Zambrano"))
                    .endsWith(QStringLiteral("8.37 9.40 8.88 SI")));
}

// The second term's exam report opens with the stored first-term grade, not the second's.
TEST_F(ReportTest, SecondTermExamReportShowsTheFirstTermGradeFirst)
{
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"),
                  {{"nota1", "7.00"},
                   {"nota21", "8.04"},
                   {"nota22", "8.04"},
                   {"nota23", "8.04"},
                   {"nota2ex", "9.20"},
                   {"nota2", "8.27"},
                   {"pro_not", "7.63"},
                   {"suple_n", " "}})});
    EXPECT_EQ(lineWith(printed(QStringLiteral("d_nota2e")), QStringLiteral("Zambrano")),
              QStringLiteral("1 Zambrano Ana 7.00 8.04 8.04 8.04 24.12 8.04 6.432 9.20 1.840 8.27 7.63 SI"));
}

TEST_F(ReportTest, DirectAverageAboveTenPrintsAsTypedAndAbsencesFollowTheSetting)
{
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"), {{"nota23", "10.50"}, {"f23in", "2"}})}, {},
         false);
    const QString text = printed(QStringLiteral("d_nota23p"));
    EXPECT_EQ(lineWith(text, QStringLiteral("Zambrano")), QStringLiteral("1 Zambrano Ana 10.50"));
    EXPECT_FALSE(text.contains(QStringLiteral("Falta")));
}

TEST_F(ReportTest, LongClassBreaksIntoPagesWithTheHeadersOnEach)
{
    std::vector<test::ClassRecord> records;
    for (int i = 1; i <= 120; ++i)
        records.push_back(student(QStringLiteral("Estudiante%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("X"),
                                  {{"nota11", "7.00"}}));
    open(records);
    int pages = 0;
    const QString text = printed(QStringLiteral("d_nota11-3"), &pages);
    ASSERT_GT(pages, 1);
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    for (int i = 0; i < pages; ++i) {
        EXPECT_TRUE(pageTexts[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(pages))) << i;
        if (pageTexts[i].contains(QStringLiteral("Estudiante"))) {
            EXPECT_TRUE(pageTexts[i].contains(QStringLiteral("Apellidos y Nombres"))) << i;
        }
    }
    for (int i = 1; i <= 120; ++i)
        EXPECT_EQ(text.count(QStringLiteral("Estudiante%1 X").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    // Every column fits across the page: the last one is on the row's line.
    EXPECT_TRUE(lineWith(text, QStringLiteral("Estudiante120")).startsWith(QStringLiteral("120 Estudiante120 X")));
}

TEST_F(ReportTest, HostWindowIsCaptionedMaximisedAndReleased)
{
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"))});
    QPointer<QDialog> seen;
    QString caption;
    bool maximised = false;
    ReportPreview::setHooks({[&](QDialog& w) {
                                 seen = &w;
                                 caption = w.windowTitle();
                                 maximised = w.windowState() & Qt::WindowMaximized;
                             },
                             {}});
    ver_reporte(*session, QStringLiteral("d_nota23-2"), nullptr);
    EXPECT_EQ(caption, QStringLiteral("Ver Reporte - d_nota23-2"));
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(seen.isNull());  // released after the preview
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ReportTest, PlainPreviewIsThePreviewDialogAndCancelPrintsNothing)
{
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"))});
    bool plain = false;
    int prompts = 0;
    ReportPreview::setHooks({[&](QDialog& w) {
                                 plain = qobject_cast<QPrintPreviewDialog*>(&w) != nullptr;
                                 ReportPreview::printFrom(w);
                             },
                             [&](QPrinter&, QWidget*) {
                                 ++prompts;
                                 return false;
                             }});
    plainPreview(*session, QStringLiteral("d_nota12f-2"), nullptr);
    EXPECT_TRUE(plain);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ReportTest, UnknownReportIsNamedInAStopBox)
{
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"))});
    ver_reporte(*session, QStringLiteral("d_nota99-2"), nullptr);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_TRUE(messages.boxes[0].text.contains(QStringLiteral("d_nota99-2")));
}

}  // namespace
