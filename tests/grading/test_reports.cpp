// The report catalogue and the report engine: the choice of name at the print buttons, every
// family drawn through the print path into a PDF and read back with pdftotext, page breaks,
// and the two preview windows.

#include "grading/ReportCatalogue.h"
#include "rules/ExamFigures.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ReportRenderer.h"
#include "support/ClassFixtures.h"
#include "support/ClassSession.h"
#include "support/GradeScales.h"
#include "support/TestApplication.h"

#include <QDialog>
#include <QPageLayout>
#include <QPointer>
#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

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

// pdftotext's text of a PDF: "-layout" as the page shows it, "-raw" in drawing order.
QString pdfText(const QString& pdf, const QString& mode)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {mode, pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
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
    QString printed(const QString& name, int* pages = nullptr, const std::function<void(QPrinter&)>& choose = {})
    {
        const auto report = buildReport(*session, name);
        if (!report)
            return QStringLiteral("no report");
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        QPrinter printer(QPrinter::HighResolution);
        ReportRenderer::preparePrinter(*report, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        if (choose)
            choose(printer);
        if (!ReportRenderer::print(*report, printer))
            return QStringLiteral("print failed");
        const QString text = pdfText(pdf, QStringLiteral("-layout"));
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


// One report of each family.
const char* const kFamilies[] = {"d_nota11-2", "d_nota11-3", "d_nota11c-3", "d_nota11f-2", "d_nota11f-3",
                                 "d_nota11p",  "d_nota1e",   "d_nota2e",    "d_nota_pr"};

TEST_F(ReportTest, TitleNamesTheReportsOwnTermAndPartial)
{
    // The first assignment's term caption is "1er. Quimestre  1er. Parcial".
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"))});
    const std::pair<const char*, const char*> cases[] = {
        {"d_nota23-2", "Calificaciones y Comportamiento - 2do. Quimestre 3er. Parcial"},
        {"d_nota12f-3", "Calificaciones, Comportamiento y Faltas - 1er. Quimestre 2do. Parcial"},
        {"d_nota22c-3", "Calificaciones y Comportamiento - 2do. Quimestre 2do. Parcial"},
        {"d_nota21p", "Promedios del Parcial - 2do. Quimestre 1er. Parcial"},
        {"d_nota1e", "Calificaciones del Quimestre - 1er. Quimestre"},
        {"d_nota2e", "Calificaciones del Quimestre - 2do. Quimestre"},
        {"d_nota_pr", "Promoción del Año Lectivo - 2023-2024"},
    };
    for (const auto& [name, title] : cases) {
        const QString text = printed(QString::fromLatin1(name)).simplified();
        EXPECT_TRUE(text.contains(QString::fromUtf8(title))) << name << "\n" << text.toStdString();
    }
}

TEST_F(ReportTest, LegendListsTheSchoolsTextsWithTheRangesThatGiveThem)
{
    open({student(QStringLiteral("Zambrano"), QStringLiteral("Ana"), {{"nota11", "8.12"}, {"nota1", "8.12"}}),
          student(QStringLiteral("Álvarez"), QStringLiteral("Luis"),
                  {{"nota11", "5.90"}, {"nota1", "5.90"}, {"cuan", "S"}})});
    Variables& v = session->vars();
    const std::pair<const char*, const char*> bounds[] = {
        {"it_s0", "9.5"},   {"it_mb0", "7"},      {"it_b0", "5"},     {"it_r0", "0.01"},    {"it_club1a", "9"},
        {"it_club2a", "8"}, {"it_club3a", "5.5"}, {"it_club4a", "4"}, {"it_club5a", "0.01"}};
    for (const auto& [name, value] : bounds)
        v.set(QString::fromLatin1(name), Value::number(dec(value)));
    const std::pair<const char*, const char*> texts[] = {
        {"it_s1", "Domina"},     {"it_s2", "Alcanza"},      {"it_s3", "Próximo"},
        {"it_s4", "No alcanza"}, {"it_club1", "Excelente"}, {"it_club2", "Muy Buena"},
        {"it_club3", "Buena"},   {"it_club4", "Regular"},   {"it_club5", "Insuficiente"}};
    for (const auto& [name, value] : texts)
        v.set(QString::fromLatin1(name), Value::text(QString::fromUtf8(value)));
    for (const char* name : {"d_nota11-2", "d_nota1e"}) {
        const QString text = printed(QString::fromLatin1(name));
        EXPECT_TRUE(lineWith(text, QStringLiteral("Álvarez")).contains(QStringLiteral("5.90 Buena"))) << name;
        EXPECT_TRUE(lineWith(text, QStringLiteral("Zambrano")).contains(QStringLiteral("8.12 Alcanza"))) << name;
        EXPECT_TRUE(
            text.contains(QStringLiteral("Domina=9.50-10 Alcanza=7.00-9.49 Próximo=5.00-6.99 No alcanza=0.01-4.99")))
            << name << "\n"
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(
            "Excelente=9.00-10 Muy Buena=8.00-8.99 Buena=5.50-7.99 Regular=4.00-5.49 Insuficiente=0.01-3.99")))
            << name;
        // None of the sheets' fixed scales.
        EXPECT_FALSE(text.contains(QStringLiteral("B=7-7.99"))) << name;
        EXPECT_FALSE(text.contains(QStringLiteral("DAR="))) << name;
    }
    // A report that prints no qualitative text has no scale in its legend.
    const QString average = printed(QStringLiteral("d_nota11p"));
    EXPECT_FALSE(average.contains(QStringLiteral("Domina="))) << average.toStdString();
    EXPECT_TRUE(average.contains(QStringLiteral("A=muy-satisfactorio")));
}

// The widest texts the fields can hold: 30-character surnames and names, a 78-character
// qualitative text, a club text as long.
TEST_F(ReportTest, LongestTextsWrapAndEveryColumnIsOnEveryPage)
{
    const QString surnames = QStringLiteral("WWWWWWWWW MMMMMMMMM WWWWWWWWWW");
    const QString names = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");  // one word: it breaks anywhere
    std::vector<test::ClassRecord> records;
    for (int i = 1; i <= 40; ++i)
        records.push_back(student(surnames, names,
                                  {{"nota111", "7.50"},
                                   {"nota112", "7.50"},
                                   {"nota113", "7.50"},
                                   {"nota114", "7.50"},
                                   {"nota11", "7.50"},
                                   {"nota1", "7.50"},
                                   {"nota2", "7.50"},
                                   {"nota21", "7.50"},
                                   {"d111", "A"},
                                   {"d112", "B"},
                                   {"disc11", "B"},
                                   {"f11in", "12"},
                                   {"f11ju", "3"},
                                   {"pro_not", "7.50"},
                                   {"cuan", i % 2 ? "S" : " "}}));
    open(records);
    test::setGradeScales(session->vars());
    const QString longText =
        QStringLiteral("Alcanza los aprendizajes requeridos en todas las destrezas con criterio de desempeño");
    ASSERT_EQ(longText.size(), 84);
    // Every text of both scales as long: the legends wrap across the page too.
    for (const char* text :
         {"it_s1", "it_s2", "it_s3", "it_s4", "it_club1", "it_club2", "it_club3", "it_club4", "it_club5"})
        session->vars().set(QString::fromLatin1(text), Value::text(longText.left(78)));
    for (const char* name : kFamilies) {
        const auto report = buildReport(*session, QString::fromLatin1(name));
        ASSERT_TRUE(report);
        int pages = 0;
        const QString text = printed(QString::fromLatin1(name), &pages);
        ASSERT_GT(pages, 0) << name;
        const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        for (int p = 0; p < pages; ++p) {
            if (!pageTexts.value(p).contains(QStringLiteral("WWWWWWWWW")))
                continue;
            for (const ReportColumn& c : report->columns)
                for (const QString& word : c.header.split(QRegularExpression(QStringLiteral("\\s+"))))
                    EXPECT_TRUE(pageTexts[p].contains(word)) << name << " page " << p + 1 << ": " << word.toStdString();
        }
        // Every character of the wrapped texts is printed.
        const QString compact = pdfText(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf")),
                                        QStringLiteral("-raw"))
                                    .simplified()
                                    .remove(QLatin1Char(' '));
        EXPECT_EQ(compact.count(QString(surnames).remove(QLatin1Char(' '))), 40) << name;
        EXPECT_GE(compact.count(names), 40) << name;
        const bool quality = std::any_of(report->columns.begin(), report->columns.end(), [](const ReportColumn& c) {
            return c.header == QLatin1String("Cualitativa");
        });
        if (quality) {
            EXPECT_GE(compact.count(QString(longText.left(78)).remove(QLatin1Char(' '))), 40) << name;
            for (const char* range : {"=9.00-10", "=7.00-8.99", "=4.01-6.99", "=0.01-4.00", "=8.00-8.99", "=6.00-6.99"})
                EXPECT_TRUE(compact.contains(QString(longText.left(78)).remove(QLatin1Char(' '))
                                             + QString::fromLatin1(range)))
                    << name << range;
        }
    }
}

// Laid out without drawing: every family at every class size, on A4 in its orientation.
TEST_F(ReportTest, NoPageHoldsOnlyTheLegendAndSignatures)
{
    std::vector<test::ClassRecord> records;
    for (int i = 1; i <= 140; ++i)
        records.push_back(student(QStringLiteral("Apellido%1 Segundo").arg(i), QStringLiteral("Nombre Otro"),
                                  {{"nota11", "7.50"}, {"nota1", "7.50"}, {"disc11", "B"}, {"f11in", "2"}}));
    open(records);
    for (const char* name : kFamilies) {
        const auto full = buildReport(*session, QString::fromLatin1(name));
        ASSERT_TRUE(full);
        QPrinter printer(QPrinter::HighResolution);
        ReportRenderer::preparePrinter(*full, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        for (int n = 1; n <= 140; ++n) {
            Report report = *full;
            report.rows.resize(n);
            const ReportRenderer r(report, &printer, page);
            int next = 0;
            for (int p = 0; p < r.pageCount(); ++p) {
                const auto [first, count] = r.rowsOf(p);
                EXPECT_GT(count, 0) << name << " with " << n << " students, page " << p + 1;
                EXPECT_EQ(first, next) << name << " " << n;
                next = first + count;
            }
            EXPECT_EQ(next, n) << name;
        }
    }
}

TEST_F(ReportTest, PrintingTakesThePageRangeCopiesAndCollationChosen)
{
    std::vector<test::ClassRecord> records;
    for (int i = 1; i <= 130; ++i)
        records.push_back(student(QStringLiteral("Estudiante%1").arg(i), QStringLiteral("X"), {{"nota11", "7.00"}}));
    open(records);
    int pages = 0;
    printed(QStringLiteral("d_nota11-2"), &pages);
    ASSERT_GE(pages, 4);
    const auto footers = [](const QString& text) {
        QStringList seen;
        for (const QString& page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts))
            seen << lineWith(page, QStringLiteral("Página"));
        return seen;
    };
    const QString of = QStringLiteral(" de %1").arg(pages);
    struct Case {
        int copies;
        bool collate;
        std::vector<int> pages;
    };
    const Case cases[] = {{1, true, {2, 3}}, {2, true, {2, 3, 2, 3}}, {2, false, {2, 2, 3, 3}}};
    for (const Case& c : cases) {
        const QString text = printed(QStringLiteral("d_nota11-2"), nullptr, [&](QPrinter& p) {
            p.setPrintRange(QPrinter::PageRange);
            p.setFromTo(2, 3);
            p.setCopyCount(c.copies);
            p.setCollateCopies(c.collate);
        });
        QStringList expected;
        for (int p : c.pages)
            expected << QStringLiteral("Página %1").arg(p) + of;
        EXPECT_EQ(footers(text), expected) << c.copies << c.collate;
    }
    // All pages once when no range is chosen.
    EXPECT_EQ(footers(printed(QStringLiteral("d_nota11-2"))).size(), pages);
}


TEST_F(ReportTest, PrintDialogOffersOnlyWhatThePrintHonours)
{
    std::vector<test::ClassRecord> records;
    for (int i = 1; i <= 130; ++i)
        records.push_back(student(QStringLiteral("Estudiante%1").arg(i), QStringLiteral("X")));
    open(records);
    int pages = 0;
    printed(QStringLiteral("d_nota11-2"), &pages);
    bool seen = false;
    ReportPreview::setHooks({[&](QDialog& w) {
                                 QTimer::singleShot(0, [&] {
                                     auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                                     if (!dialog) {
                                         ADD_FAILURE() << "no print dialog";
                                         if (QWidget* other = QApplication::activeModalWidget())
                                             other->close();
                                         return;
                                     }
                                     seen = true;
                                     EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
                                     EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintCollateCopies));
                                     EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
                                     EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
                                     EXPECT_EQ(dialog->minPage(), 1);
                                     EXPECT_EQ(dialog->maxPage(), pages);
                                     dialog->reject();
                                 });
                                 ReportPreview::printFrom(w);
                             },
                             {}});
    ver_reporte(*session, QStringLiteral("d_nota11-2"), nullptr);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
