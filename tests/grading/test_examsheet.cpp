// The term exam sheets on the offscreen platform, over a class grade table written by
// tools/fixtures.py: the columns of each term, the one cell that takes the focus, the rules
// run once on every leave, the row colours, the ways out and the exports from the window.

#include "grading/ExamSheetWindow.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridView.h"
#include "support/ClassSession.h"
#include "support/DbfReadDump.h"
#include "support/FullDisk.h"
#include "support/OpenerScript.h"
#include "support/PrintValue.h"
#include "support/GradeScales.h"
#include "support/GridTyping.h"
#include "support/TestApplication.h"
#include "support/XlsxDump.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace talvero;
using Col = ExamSheetWindow::Column;

namespace {

Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

test::ClassRecord student(const char* surnames, std::initializer_list<std::pair<const char*, const char*>> fields = {})
{
    return test::classStudent(QString::fromUtf8(surnames), QStringLiteral("Ana"), fields);
}

class ExamSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        sheet.reset();
        if (session)
            session->areas().closeAll();
    }

    // The class open as the panel leaves it for the exam sheet of `term`, and the sheet shown.
    void open(int term, const std::vector<test::ClassRecord>& records, const char* largo = "30")
    {
        sheet.reset();
        if (session)
            session->areas().closeAll();
        test::ClassFolder folder{records};
        folder.assignment.descrip = QStringLiteral("Educación Básica   ");
        folder.assignment.tr = term;
        folder.assignment.parcial = 4;
        QString error;
        session = test::openClassSession(dir.path(), messages, folder, &error);
        ASSERT_TRUE(session) << error.toStdString();
        Variables& v = session->vars();
        test::setSchool(v, QStringLiteral("1er. Quimestre  1er. Parcial"));
        v.set(QStringLiteral("largo"), Value::number(dec(largo)));
        test::setGradeScales(v);
        const QString openerDir = dir.filePath(QStringLiteral("opener"));
        QDir(openerDir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(openerDir));
        session->settings().spreadsheetOpener = test::copyingOpener(openerDir);
        sheet = std::make_unique<ExamSheetWindow>(*session, term);
        sheet->setWindowState(Qt::WindowNoState);
        sheet->resize(1300, 700);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        QCoreApplication::processEvents();
    }

    WorkArea& area() { return *session->areas().area(2); }
    Decimal num(int recno, const char* field)
    {
        return area().table()->value(recno, QString::fromLatin1(field)).asNumber();
    }
    QString text(int recno, const char* field)
    {
        return area().table()->value(recno, QString::fromLatin1(field)).asText();
    }
    Grid* grid() { return sheet->grid(); }
    int col(Col what) { return sheet->column(what); }
    QString cell(int row, Col what) { return grid()->model()->text(row, col(what)); }
    QColor colour(int row)
    {
        return grid()->model()->data(grid()->model()->index(row, 0), Qt::ForegroundRole).value<QColor>();
    }
    QString openerDir() { return dir.filePath(QStringLiteral("opener")); }

    void clickCell(int row, int c) { test::clickCell(grid(), row, c); }
    // As a user types the exam grade of a row.
    void typeExam(int row, const QString& typed) { test::typeInto(grid(), row, col(Col::ColExam), typed); }
    void tab() { test::tab(); }

    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<Session> session;
    std::unique_ptr<ExamSheetWindow> sheet;
};

const std::vector<test::ClassRecord> kFirstTerm{
    student("Álvarez Peña",
            {{"nota11", "8.00"}, {"nota12", "7.50"}, {"nota13", "9.00"}, {"nota1ex", "9.25"}, {"nota1", "8.37"}}),
    student("Benítez", {{"nota11", "8.04"}, {"nota12", "8.04"}, {"nota13", "8.04"}}),
    student("Castro",
            {{"nota11", "0"}, {"nota12", "7.50"}, {"nota13", "9.00"}, {"nota1ex", "9.00"}, {"nota1", "6.99"}}),
};

// Term 2 before its exam: the partial grades 9.50, a term grade and a year closing stored
// earlier; an exam of 9 makes them 9.40, 8.20 and " ".
const test::ClassRecord kBeforeTheSecondExam = student("A", {{"nota1", "7.00"},
                                                             {"nota21", "9.50"},
                                                             {"nota22", "9.50"},
                                                             {"nota23", "9.50"},
                                                             {"nota2", "6.00"},
                                                             {"pro_not", "6.50"},
                                                             {"suple_n", "S"}});

TEST_F(ExamSheetTest, EachTermShowsItsColumnsAndFigures)
{
    open(1, kFirstTerm);
    const QStringList first{QStringLiteral("Apellidos"),
                            QStringLiteral("No."),
                            QStringLiteral("Parcial  1"),
                            QStringLiteral("Parcial  2"),
                            QStringLiteral("Parcial  3"),
                            QStringLiteral("Suman"),
                            QStringLiteral("Promedio Parcial"),
                            QStringLiteral("80%"),
                            QStringLiteral("Exam."),
                            QStringLiteral("20%"),
                            QStringLiteral("Prom. Quim."),
                            QStringLiteral("Cuali tativa")};
    ASSERT_EQ(grid()->columnCount(), first.size());
    for (int c = 0; c < first.size(); ++c)
        EXPECT_EQ(grid()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), first[c]) << c;
    // The worked example, a student without an exam, one without a partial grade.
    const QStringList row0{QStringLiteral("Álvarez Peña Ana"),
                           QStringLiteral("1"),
                           QStringLiteral("8.00"),
                           QStringLiteral("7.50"),
                           QStringLiteral("9.00"),
                           QStringLiteral("24.50"),
                           QStringLiteral("8.16"),
                           QStringLiteral("6.528"),
                           QStringLiteral("9.25"),
                           QStringLiteral("1.850"),
                           QStringLiteral("8.37"),
                           QStringLiteral("AAR")};
    const QStringList row1{QStringLiteral("Benítez Ana"),
                           QStringLiteral("2"),
                           QStringLiteral("8.04"),
                           QStringLiteral("8.04"),
                           QStringLiteral("8.04"),
                           QStringLiteral("24.12"),
                           QStringLiteral("8.04"),
                           QStringLiteral("6.432"),
                           QString(),
                           QString(),
                           QString(),
                           QString()};
    const QStringList row2{QStringLiteral("Castro Ana"),
                           QStringLiteral("3"),
                           QString(),
                           QStringLiteral("7.50"),
                           QStringLiteral("9.00"),
                           QStringLiteral("16.50"),
                           QString(),
                           QString(),
                           QStringLiteral("9.00"),
                           QStringLiteral("1.800"),
                           QStringLiteral("6.99"),
                           QStringLiteral("PAR")};
    for (int c = 0; c < first.size(); ++c) {
        EXPECT_EQ(grid()->model()->text(0, c), row0[c]) << c;
        EXPECT_EQ(grid()->model()->text(1, c).trimmed(), row1[c]) << c;  // the blank text of 0
        EXPECT_EQ(grid()->model()->text(2, c), row2[c]) << c;
    }
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Colegio Central - 2023-2024  1er. Quimestre  1er. Parcial"));
    EXPECT_EQ(sheet->subjectCodeBox()->text(), QStringLiteral("MAT01"));
    EXPECT_EQ(sheet->subjectNameBox()->text(), QStringLiteral("Matemática"));
    EXPECT_EQ(sheet->levelBox()->text(), QStringLiteral("Octavo Año \"A\""));
    EXPECT_EQ(sheet->specialityBox()->text(), QStringLiteral("Educación Básica"));
    for (QLineEdit* box : {sheet->subjectCodeBox(), sheet->subjectNameBox(), sheet->levelBox(), sheet->specialityBox()})
        EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(sheet->allOption()->isChecked());
    EXPECT_EQ(sheet->belowSevenOption()->text(), QStringLiteral("Solo menores a 7"));
    EXPECT_EQ(grid()->view()->verticalHeader()->defaultSectionSize(), 16);
    const QStringList buttons1{QStringLiteral("Salir"), QStringLiteral(" Imprimir"),
                               QStringLiteral("Envia informe Excel")};
    for (const QString& b : buttons1) {
        ASSERT_NE(sheet->button(b), nullptr) << b.toStdString();
        EXPECT_EQ(sheet->button(b)->accessibleName(), b);
    }
    EXPECT_EQ(sheet->button(QStringLiteral("Excel 1Q 2Q Final")), nullptr);
    EXPECT_TRUE(sheet->isModal());
    EXPECT_FALSE(sheet->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(sheet->windowFlags() & Qt::WindowMinimizeButtonHint);
    {
        ExamSheetWindow fresh(*session, 1);
        EXPECT_TRUE(fresh.windowState() & Qt::WindowMaximized);
    }

    open(2, {student("Álvarez Peña", {{"nota1", "7.00"},
                                      {"nota21", "9.50"},
                                      {"nota22", "9.50"},
                                      {"nota23", "9.50"},
                                      {"nota2ex", "9.00"},
                                      {"nota2", "9.40"},
                                      {"pro_not", "8.20"},
                                      {"suple_n", " "},
                                      {"nota11", "1.00"}}),
             student("Benítez", {{"suple_n", "*"}})});
    const QStringList second{QStringLiteral("Estudiante"), QStringLiteral("No."),
                             QStringLiteral("1er Quim"),   QStringLiteral("Parcial  1"),
                             QStringLiteral("Parcial  2"), QStringLiteral("Parcial  3"),
                             QStringLiteral("Suman"),      QStringLiteral("Promedio Parcial"),
                             QStringLiteral("80%"),        QStringLiteral("Exam"),
                             QStringLiteral("20%"),        QStringLiteral("2do Quim"),
                             QStringLiteral("Prom Final"), QStringLiteral("Promovido")};
    ASSERT_EQ(grid()->columnCount(), second.size());
    const QStringList row{QStringLiteral("Álvarez Peña Ana"),
                          QStringLiteral("1"),
                          QStringLiteral("7.00"),
                          QStringLiteral("9.50"),
                          QStringLiteral("9.50"),
                          QStringLiteral("9.50"),
                          QStringLiteral("28.50"),
                          QStringLiteral("9.50"),
                          QStringLiteral("7.600"),
                          QStringLiteral("9.00"),
                          QStringLiteral("1.800"),
                          QStringLiteral("9.40"),
                          QStringLiteral("8.20"),
                          QStringLiteral("SI")};
    for (int c = 0; c < second.size(); ++c) {
        EXPECT_EQ(grid()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), second[c]) << c;
        EXPECT_EQ(grid()->model()->text(0, c), row[c]) << c;
    }
    EXPECT_EQ(cell(1, Col::ColPromoted), QStringLiteral("NO"));
    EXPECT_EQ(cell(1, Col::ColRecno), QStringLiteral("2"));
    EXPECT_EQ(grid()->view()->verticalHeader()->defaultSectionSize(), 17);
    for (const char* b : {"Salir", " Imprimir Nota", " Imp. Promovidos", "Envia informe Excel", "Excel 1Q 2Q Final"})
        EXPECT_NE(sheet->button(QString::fromLatin1(b)), nullptr) << b;
    EXPECT_EQ(sheet->button(QStringLiteral(" Imprimir")), nullptr);
    EXPECT_TRUE(sheet->windowFlags() & Qt::WindowMaximizeButtonHint);
    ExamSheetWindow fresh(*session, 2);
    EXPECT_FALSE(fresh.windowState() & Qt::WindowMaximized);
}

TEST_F(ExamSheetTest, OnlyTheExamCellTakesTheFocus)
{
    open(1, kFirstTerm);
    // The sheet opens with the typing in the first student's exam cell.
    EXPECT_EQ(QApplication::focusWidget(), grid()->view());
    ASSERT_TRUE(grid()->activeCell());
    EXPECT_EQ(*grid()->activeCell(), (Grid::Cell{col(Col::ColExam), 1}));
    for (int c = 0; c < grid()->columnCount(); ++c)
        EXPECT_EQ(grid()->canFocus(c), c == col(Col::ColExam)) << c;
    clickCell(2, col(Col::ColName));
    EXPECT_EQ(grid()->currentColumn(), col(Col::ColExam));
    EXPECT_EQ(grid()->view()->currentIndex().row(), 2);
    ASSERT_TRUE(grid()->activeCell());
    EXPECT_EQ(*grid()->activeCell(), (Grid::Cell{col(Col::ColExam), 3}));
}

TEST_F(ExamSheetTest, TypingTheExamStoresTheTermGradeAndTheFiguresFollowAtOnce)
{
    open(1, kFirstTerm);
    typeExam(1, QStringLiteral("9,2"));
    tab();
    // 8.04 (not 8.03): 6.432 + 1.840 = 8.27.
    EXPECT_EQ(num(2, "nota1ex"), dec("9.20"));
    EXPECT_EQ(num(2, "nota1"), dec("8.27"));
    EXPECT_EQ(cell(1, Col::ColExamPart), QStringLiteral("1.840"));
    EXPECT_EQ(cell(1, Col::ColTermGrade), QStringLiteral("8.27"));
    EXPECT_EQ(text(2, "pro_not").trimmed(), QString());  // the first term never closes the year
    // A partial grade changed elsewhere: the figures follow, the stored term grade waits for a leave.
    ASSERT_TRUE(area().goTo(1));
    ASSERT_TRUE(area().set(QStringLiteral("nota12"), Value::number(dec("9.50"))));
    grid()->refresh();
    EXPECT_EQ(cell(0, Col::ColAverage), QStringLiteral("8.83"));
    EXPECT_EQ(cell(0, Col::ColTermGrade), QStringLiteral("8.37"));
    // Above the ceiling: 0 on leaving, and so the term grade.
    typeExam(0, QStringLiteral("10.5"));
    tab();
    EXPECT_EQ(num(1, "nota1ex"), Decimal());
    EXPECT_EQ(num(1, "nota1"), Decimal());
    EXPECT_EQ(cell(0, Col::ColExam), QString());
    // The typed value reaches the rule whole: "100" is above the ceiling, never 10.00.
    typeExam(0, QStringLiteral("100"));
    tab();
    EXPECT_EQ(num(1, "nota1ex"), Decimal());
    EXPECT_EQ(num(1, "nota1"), Decimal());
    // Rounded half away from zero: 7.064 + 1.852.
    typeExam(0, QStringLiteral("9.255"));
    tab();
    EXPECT_EQ(num(1, "nota1ex"), dec("9.26"));
    EXPECT_EQ(num(1, "nota1"), dec("8.91"));
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(ExamSheetTest, AStoredExamAboveTheCeilingBecomesZeroWhenItsCellTakesTheFocus)
{
    open(1, {student("A", {{"nota1ex", "8.00"}}), student("B", {{"nota11", "8.00"},
                                                                {"nota12", "8.00"},
                                                                {"nota13", "8.00"},
                                                                {"nota1ex", "10.50"},
                                                                {"nota1", "7.77"}})});
    EXPECT_EQ(num(2, "nota1ex"), dec("10.50"));
    clickCell(1, col(Col::ColSum));
    EXPECT_EQ(num(2, "nota1ex"), Decimal());
    EXPECT_EQ(num(2, "nota1"), dec("7.77"));  // until the cell is left
    EXPECT_EQ(cell(1, Col::ColExam), QString());
}

// Term 2: every way of leaving the exam cell runs the term grade and the year closing once,
// before what the leave leads to.
class ExamSheetLeaveTest : public ExamSheetTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExamSheetLeaveTest, EveryLeaveRunsTheRulesOnceAndFirst)
{
    open(2, {kBeforeTheSecondExam, student("B", {{"nota1", "4.00"}, {"nota2", "5.00"}})});
    const QString way = QString::fromLatin1(GetParam());
    QSignalSpy left(grid(), &Grid::cellLeft);
    typeExam(0, QStringLiteral("9"));
    if (way == QLatin1String("tab")) {
        tab();
    } else if (way == QLatin1String("down")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    } else if (way == QLatin1String("row")) {
        clickCell(1, col(Col::ColName));
    } else if (way == QLatin1String("option")) {
        QTest::mouseClick(sheet->belowSevenOption(), Qt::LeftButton);
    } else if (way == QLatin1String("salir")) {
        QTest::mouseClick(sheet->button(QStringLiteral("Salir")), Qt::LeftButton);
    } else if (way == QLatin1String("workbook")) {
        // The filter reads the term grade the leave stored: 9.40 is not below 7, 5.00 is.
        QTest::mouseClick(sheet->belowSevenOption(), Qt::LeftButton);
        typeExam(0, QStringLiteral("9"));
        sheet->button(QStringLiteral("Envia informe Excel"))->click();  // a press that does not move the focus
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(num(1, "nota2ex"), dec("9.00"));
    EXPECT_EQ(num(1, "nota2"), dec("9.40"));
    EXPECT_EQ(num(1, "pro_not"), dec("8.20"));  // not 8.19
    EXPECT_EQ(text(1, "suple_n"), QStringLiteral(" "));
    EXPECT_EQ(num(2, "nota2"), dec("5.00"));  // the other row is not recomputed
    int examLeaves = 0;
    for (const QList<QVariant>& args : left)
        examLeaves += args.at(0).toInt() == col(Col::ColExam) && args.at(1).toInt() == 1;
    EXPECT_EQ(examLeaves, way == QLatin1String("workbook") ? 2 : 1);
    if (way == QLatin1String("salir")) {
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(session->areas().selected(), 1);
    }
    if (way == QLatin1String("workbook")) {
        const QString book = test::waitForOpened(openerDir(), 1);
        ASSERT_FALSE(book.isEmpty());
        const test::XlsxDump d = test::XlsxDump::read(book);
        ASSERT_TRUE(d.ok()) << d.error.toStdString();
        EXPECT_EQ(d.text(QStringLiteral("A5")).trimmed(), QStringLiteral("B Ana"));
        EXPECT_EQ(area().recno(), 1);
        EXPECT_FALSE(area().hasFilter());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ExamSheetLeaveTest,
                         ::testing::Values("tab", "down", "row", "option", "salir", "workbook"));

TEST_F(ExamSheetTest, EscAndTheCloseBoxStoreTheTypedExamAndComputeNothing)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "esc" : "close box");
        open(2, {kBeforeTheSecondExam, student("B")});
        typeExam(0, QStringLiteral("9"));
        ASSERT_TRUE(area().goTo(1));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            sheet->close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(num(1, "nota2ex"), dec("9.00"));
        EXPECT_EQ(num(1, "nota2"), dec("6.00"));
        EXPECT_EQ(num(1, "pro_not"), dec("6.50"));
        // Area 1 selected, the class left open at the record the grid left.
        EXPECT_EQ(session->areas().selected(), 1);
        EXPECT_TRUE(area().isOpen());
        EXPECT_EQ(area().recno(), 1);
    }
}

TEST_F(ExamSheetTest, RowColourAndLegendFromTheFirstStudent)
{
    // A club subject: olive below 6 on the stored term grade; the club legend.
    open(1, {student("A", {{"cuan", "S"}, {"nota1", "5.99"}}), student("B", {{"nota1", "6.00"}}),
             student("C", {{"nota1", "0"}})});
    EXPECT_TRUE(sheet->clubLegend()->isVisible());
    EXPECT_FALSE(sheet->standardLegend()->isVisible());
    EXPECT_EQ(sheet->clubLegend()->text(), QStringLiteral("EX=9-10 MB=8-8.99 B=7-7.99 R=6-6.99"));
    EXPECT_EQ(colour(0), QColor(128, 128, 0));
    EXPECT_EQ(colour(1), QColor(0, 0, 0));
    EXPECT_EQ(colour(2), QColor(0, 0, 0));
    EXPECT_EQ(cell(0, Col::ColQuality), QStringLiteral("I"));    // club_ of 5.99: its own cuan
    EXPECT_EQ(cell(1, Col::ColQuality), QStringLiteral("PAR"));  // cuali: its cuan is blank
    // The second term colours by the stored final average, red below 7.
    open(2, {student("A", {{"nota2", "5.00"}, {"pro_not", "6.99"}}),
             student("B", {{"nota2", "5.00"}, {"pro_not", "7.00"}}), student("C", {{"nota2", "5.00"}})});
    EXPECT_TRUE(sheet->standardLegend()->isVisible());
    EXPECT_FALSE(sheet->clubLegend()->isVisible());
    EXPECT_EQ(sheet->standardLegend()->text(), QStringLiteral("DAR=9.00-10 AAR=7.00-8.99 PAR=4.01-6.99 NAR=0.01-4.00"));
    EXPECT_EQ(colour(0), QColor(255, 0, 0));
    EXPECT_EQ(colour(1), QColor(0, 0, 0));
    EXPECT_EQ(colour(2), QColor(0, 0, 0));
    // The colour follows the stored value as the row is drawn again.
    typeExam(0, QStringLiteral("1"));
    tab();
    EXPECT_EQ(num(1, "pro_not"), Decimal());
    EXPECT_EQ(colour(0), QColor(0, 0, 0));
}

TEST_F(ExamSheetTest, TheSecondTermSheetGrowsWithATallMainWindow)
{
    open(2, {student("A")}, "40");
    const int usual = grid()->height();
    EXPECT_LT(usual, 550);
    open(2, {student("A")}, "41");
    sheet->resize(sheet->width(), 585);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid()->height(), 550);
    EXPECT_GE(sheet->height(), 585);
}

TEST_F(ExamSheetTest, AnExamThatCannotBeWrittenIsToldWithAStopBox)
{
    open(1, kFirstTerm);
    ASSERT_TRUE(test::actAsFullDisk(dir.filePath(test::kClassTableFile)));
    typeExam(1, QStringLiteral("9"));
    tab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes.empty(); }, 2000));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(QStringLiteral("No se pudo grabar")))
        << messages.boxes[0].text.toStdString();
    EXPECT_EQ(num(2, "nota1ex"), Decimal());
    EXPECT_EQ(num(1, "nota1"), dec("8.37"));
}

TEST_F(ExamSheetTest, TheYearSummaryFromTheWindowListsEveryStudentAndTheGridFollows)
{
    // The sheet opens on A's exam cell, which the option's click leaves: A's figures hold.
    open(2, {student("A", {{"nota1", "7.00"},
                           {"nota21", "9.50"},
                           {"nota22", "9.50"},
                           {"nota23", "9.50"},
                           {"nota2ex", "9.00"},
                           {"nota2", "9.40"},
                           {"pro_not", "8.20"}}),
             student("B", {{"nota1", "9.00"}})});
    QTest::mouseClick(sheet->belowSevenOption(), Qt::LeftButton);  // no effect on the summary
    clickCell(1, 0);
    QTest::mouseClick(sheet->button(QStringLiteral("Excel 1Q 2Q Final")), Qt::LeftButton);
    const QString book = test::waitForOpened(openerDir(), 1);
    ASSERT_FALSE(book.isEmpty());
    const test::XlsxDump d = test::XlsxDump::read(book);
    ASSERT_TRUE(d.ok()) << d.error.toStdString();
    EXPECT_EQ(d.number(QStringLiteral("D5")), 8.2);
    EXPECT_EQ(d.text(QStringLiteral("A6")).trimmed(), QStringLiteral("B Ana"));
    // The press left B's exam cell first: its year closed without a second term.
    EXPECT_EQ(d.text(QStringLiteral("F6")), QStringLiteral("NO"));
    EXPECT_EQ(area().recno(), 1);
    EXPECT_EQ(grid()->view()->currentIndex().row(), 0);
}

}  // namespace

namespace {

TEST_F(ExamSheetTest, ThePrintButtonsPreviewTheirReports)
{
    struct Case {
        int term;
        const char* caption;
        const char* window;
    } const cases[] = {{1, " Imprimir", "Ver Reporte - d_nota1e"},
                       {2, " Imprimir Nota", "Ver Reporte - d_nota2e"},
                       {2, " Imp. Promovidos", "Ver Reporte - d_nota_pr"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        open(c.term, kFirstTerm);
        QString shown;
        QObject pressOnly;
        QTimer::singleShot(0, &pressOnly, [&] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w != sheet.get()) {
                shown = w->windowTitle();
                w->close();
            }
        });
        QTest::mouseClick(sheet->button(QString::fromLatin1(c.caption)), Qt::LeftButton);
        EXPECT_EQ(shown, QString::fromLatin1(c.window));
        EXPECT_TRUE(messages.boxes.empty());
        EXPECT_EQ(session->areas().selected(), 2);
    }
}

}  // namespace
