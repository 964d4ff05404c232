// The direct-average forms on the offscreen platform, over class grade tables written by
// tools/fixtures.py and read back with python3-dbfread: the bound on the partial grade by each
// way of closing, the letter check, the forms without absences, the enlargement of the last
// form, the report, and a write that fails.

#include "grading/DirectAverageWindow.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/ReportPreview.h"
#include "support/ClassSession.h"
#include "support/GridTyping.h"
#include "support/DbfReadDump.h"
#include "support/FullDisk.h"
#include "support/TestApplication.h"
#include "support/ThreadFlushes.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace talvero;
using Col = DirectAverageWindow::Column;

namespace {

test::ClassRecord student(const char* surnames, std::initializer_list<std::pair<const char*, const char*>> fields = {})
{
    return test::classStudent(QString::fromUtf8(surnames), QStringLiteral("Ana"), fields);
}

struct FormSetup {
    int term = 1;
    int partial = 1;
    bool absences = true;  // em_falt
    int largo = 30;
    const char* itPt = "10";   // the school's grade ceiling, which the form must not use
    std::vector<int> deleted;  // records marked deleted
};

enum class Way { Salir, Esc, CloseBox };

class DirectAverageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        ReportPreview::setHooks({});
        form.reset();
        if (session)
            session->areas().closeAll();
    }

    QString tablePath() const { return dir.filePath(test::kClassTableFile); }

    // Writes the class and opens it as "Ingreso Promedio" leaves it, then builds and shows the form.
    void open(const std::vector<test::ClassRecord>& records, const FormSetup& s = {})
    {
        form.reset();
        if (session)
            session->areas().closeAll();
        test::ClassFolder folder{records};
        folder.table.deleted = s.deleted;
        folder.assignment.descrip = QStringLiteral("Educación Básica ");
        folder.assignment.tr = s.term;
        folder.assignment.parcial = s.partial;
        QString error;
        session = test::openClassSession(dir.path(), messages, folder, &error);
        ASSERT_TRUE(session) << error.toStdString();
        Variables& v = session->vars();
        test::setSchool(v, QStringLiteral("2do. Quimestre  Examen"));
        v.set(QStringLiteral("em_falt"), Value::logical(s.absences));
        v.set(QStringLiteral("largo"), Value::number(Decimal::fromInt(s.largo)));
        v.set(QStringLiteral("it_pt"), Value::number(*Decimal::parse(std::string_view(s.itPt))));
        v.set(QStringLiteral("puntos"), v.get(QStringLiteral("it_pt")));
        form = std::make_unique<DirectAverageWindow>(*session, s.term, s.partial);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QCoreApplication::processEvents();
    }

    Grid* grid() { return form->grid(); }
    QModelIndex at(int row, int col) { return grid()->model()->index(row, col); }
    void clickCell(int row, int col) { test::clickCell(grid(), row, col); }
    // As a user types into a cell: select it, F2, Ctrl+A, the text (the edit stays open).
    void typeInto(int row, int col, const QString& typed) { test::typeInto(grid(), row, col, typed); }
    void tab() { test::tab(); }

    void closeBy(Way way)
    {
        if (way == Way::Salir)
            QTest::mouseClick(form->button(QStringLiteral(" Salir")), Qt::LeftButton);
        else if (way == Way::Esc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            form->close();
        QCoreApplication::processEvents();
    }

    // Every record as python3-dbfread reads the file, the deleted ones after the live ones:
    // field -> stored text, trimmed.
    std::vector<std::map<QString, QString>> readBack()
    {
        const test::DbfDump dump = test::dbfreadDump(tablePath());
        EXPECT_TRUE(dump.ok) << dump.error.toStdString();
        std::vector<std::map<QString, QString>> out;
        for (const auto* records : {&dump.records, &dump.deleted})
            for (const auto& r : *records) {
                std::map<QString, QString> t;
                for (const auto& [f, v] : r)
                    t[f] = v.trimmed();
                out.push_back(t);
            }
        return out;
    }

    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<Session> session;
    std::unique_ptr<DirectAverageWindow> form;
};

TEST_F(DirectAverageTest, OpensWithItsCaptionLabelsHeaderBoxesColumnsAndRowColours)
{
    open({student("Álvarez Peña", {{"nota12", "6.99"}, {"cuan", "S"}}), student("Benítez", {{"nota12", "7.00"}}),
          student("Castro", {{"f12in", "2"}})},
         {1, 2});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Colegio Central - 2023-2024  2do. Quimestre  Examen"));
    EXPECT_EQ(form->termLabel()->text(), QStringLiteral("Notas 1er. Quimestre"));
    EXPECT_EQ(form->partialLabel()->text(), QStringLiteral("2do. Parcial"));
    EXPECT_EQ(form->subjectCodeBox()->text(), QStringLiteral("MAT01"));
    EXPECT_EQ(form->subjectNameBox()->text(), QStringLiteral("Matemática"));
    EXPECT_EQ(form->headerLineBox()->text(), QStringLiteral("Educación Básica  Octavo Año \"A\""));
    for (QLineEdit* box : {form->subjectCodeBox(), form->subjectNameBox(), form->headerLineBox()})
        EXPECT_TRUE(box->isReadOnly() && box->focusPolicy() == Qt::NoFocus);
    EXPECT_EQ(form->reportName(), QStringLiteral("d_nota12p"));

    // Modal, not maximised, a close box and a maximise button, no minimise button.
    EXPECT_TRUE(form->isModal());
    EXPECT_FALSE(form->windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);

    const QStringList headers{QStringLiteral("Apellidos / Nombres"), QStringLiteral("Prom. Nota"),
                              QStringLiteral("Com porta."),          QStringLiteral("Falta Injus"),
                              QStringLiteral("Falta Just"),          QString()};
    GridModel* m = grid()->model();
    ASSERT_EQ(grid()->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]) << c;
    EXPECT_EQ(m->text(0, Col::ColName), QStringLiteral("Álvarez Peña Ana"));
    EXPECT_EQ(m->text(0, Col::ColGrade), QStringLiteral("6.99"));
    EXPECT_EQ(m->text(2, Col::ColGrade), QString());  // 0 blank
    EXPECT_EQ(m->text(2, Col::ColUnjustified), QStringLiteral("2"));
    EXPECT_EQ(m->text(2, form->recordNumberColumn()), QStringLiteral("3"));
    for (int c : {int(Col::ColName), form->recordNumberColumn()})
        EXPECT_FALSE(grid()->canFocus(c));
    for (int c : {Col::ColGrade, Col::ColLetter, Col::ColUnjustified, Col::ColJustified})
        EXPECT_TRUE(grid()->canFocus(c));
    // Captions wrap on two lines; nothing can be resized; a vertical scroll bar only.
    QHeaderView* header = grid()->view()->horizontalHeader();
    EXPECT_GE(header->height(), 2 * header->fontMetrics().height());
    EXPECT_LT(header->sectionSize(Col::ColGrade), header->fontMetrics().horizontalAdvance(headers[Col::ColGrade]));
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_NE(header->sectionResizeMode(c), QHeaderView::Interactive) << c;
    EXPECT_EQ(grid()->view()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(grid()->view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Red below 7 for every subject, the club subject of the first row included.
    auto colour = [&](int row, int col) { return m->data(at(row, col), Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(colour(0, Col::ColName), QColor(255, 0, 0));
    EXPECT_EQ(colour(0, form->recordNumberColumn()), QColor(255, 0, 0));
    EXPECT_EQ(colour(1, Col::ColName), QColor(0, 0, 0));
    EXPECT_EQ(colour(2, Col::ColGrade), QColor(0, 0, 0));  // 0: no grade

    for (const char* caption : {" Salir", " Imprimir"}) {
        QPushButton* b = form->button(QString::fromLatin1(caption));
        ASSERT_NE(b, nullptr) << caption;
        EXPECT_EQ(b->accessibleName(), QString::fromLatin1(caption));
    }
}

// What each way of closing leaves behind. Row 1 takes the typed value, still being typed when
// the form closes; row 2 holds a grade above 10 from before; row 3 holds values above 10 in
// fields the form does not bound; row 4, marked deleted, a grade above 10 too.
struct BoundCase {
    const char* typed;
    const char* itPt;
    const char* stored;
};

class DirectAverageClosingTest : public DirectAverageTest, public ::testing::WithParamInterface<int> {};

TEST_P(DirectAverageClosingTest, PartialGradesAboveTenBecomeZeroWhateverTheCeiling)
{
    const auto way = static_cast<Way>(GetParam());
    const BoundCase cases[] = {
        {"10", "10", "10.00"}, {"10.01", "10", "0.00"}, {"11", "10", "0.00"},    {"11", "20", "0.00"},
        {"11", "100", "0.00"}, {"8", "5", "8.00"},      {"-1", "10", "-1.00"},   {"99.99", "10", "0.00"},
        {"100", "10", "0.00"}, {"1000", "100", "0.00"}, {"8.555", "10", "8.56"},
    };
    const std::vector<test::ClassRecord> records{
        student("Álvarez", {{"nota21", "9.00"}}),
        student("Benítez", {{"nota21", "12.50"}, {"disc21", "B"}, {"f21in", "4"}}),
        student("Castro", {{"nota21", "9.99"}, {"nota211", "11.00"}, {"nota11", "11.00"}, {"nota2ex", "12.00"}}),
        student("Duarte", {{"nota21", "10.50"}})};
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " with it_pt " + c.itPt);
        open(records, {2, 1, true, 30, c.itPt, {4}});
        const auto before = readBack();
        typeInto(0, Col::ColGrade, QString::fromLatin1(c.typed));
        closeBy(way);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(session->areas().selected(), 1);
        // The class stays open for the panel, at the record where the form left it.
        EXPECT_TRUE(session->areas().area(2)->isOpen());
        const auto after = readBack();
        ASSERT_EQ(after.size(), before.size());
        const std::map<QString, QString> expect[] = {{{QStringLiteral("nota21"), QString::fromLatin1(c.stored)}},
                                                     {{QStringLiteral("nota21"), QStringLiteral("0.00")}},
                                                     {},
                                                     {{QStringLiteral("nota21"), QStringLiteral("0.00")}}};
        ASSERT_EQ(after.size(), std::size(expect));
        for (size_t i = 0; i < after.size(); ++i)
            for (const auto& [field, value] : before[i]) {
                const auto changed = expect[i].find(field);
                EXPECT_EQ(after[i].at(field), changed == expect[i].end() ? value : changed->second)
                    << i << " " << qPrintable(field);
            }
        EXPECT_TRUE(messages.boxes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DirectAverageClosingTest,
                         ::testing::Values(int(Way::Salir), int(Way::Esc), int(Way::CloseBox)));

// A typed grade that the field cannot hold is above the bound: 0 at once, not at the closing.
// Below the field, or an absence count too wide, nothing bounds it: refused by name.
TEST_F(DirectAverageTest, ATypedValueTheFieldCannotHoldIsZeroAtOnceOrRefused)
{
    open({student("A", {{"nota11", "9.00"}, {"f11in", "4"}})});
    typeInto(0, Col::ColGrade, QStringLiteral("1000"));
    tab();
    EXPECT_EQ(readBack()[0].at(QStringLiteral("nota11")), QStringLiteral("0.00"));
    EXPECT_TRUE(messages.boxes.empty());
    const struct {
        int column;
        const char* typed;
        const char* field;
        const char* kept;
    } refused[] = {{Col::ColGrade, "-10", "nota11", "0.00"}, {Col::ColUnjustified, "1000", "f11in", "4"}};
    for (const auto& c : refused) {
        messages.boxes.clear();
        typeInto(0, c.column, QString::fromLatin1(c.typed));
        tab();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes.empty(); }, 2000)) << c.typed;
        ASSERT_EQ(messages.boxes.size(), size_t(1));
        EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
        EXPECT_TRUE(messages.boxes[0].text.contains(QString::fromLatin1(c.field)))
            << messages.boxes[0].text.toStdString();
        EXPECT_EQ(readBack()[0].at(QString::fromLatin1(c.field)), QString::fromLatin1(c.kept));
    }
}

TEST_F(DirectAverageTest, AGradeAboveTenStaysAsTypedUntilTheFormClosesAndIsPrintedSo)
{
    open({student("Zambrano", {{"nota13", "8.00"}})}, {1, 3});
    typeInto(0, Col::ColGrade, QStringLiteral("11"));
    tab();
    EXPECT_EQ(grid()->model()->text(0, Col::ColGrade), QStringLiteral("11.00"));
    EXPECT_EQ(grid()->model()->data(at(0, Col::ColName), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));

    // " Imprimir" shows the form's report in the plain preview; printed from there into a PDF.
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QString shown;
    bool plain = false;
    ReportPreview::setHooks({[&](QDialog& w) {
                                 shown = w.objectName();
                                 plain = qobject_cast<QPrintPreviewDialog*>(&w) != nullptr;
                                 ReportPreview::printFrom(w);
                             },
                             [&](QPrinter& printer, QWidget*) {
                                 printer.setOutputFormat(QPrinter::PdfFormat);
                                 printer.setOutputFileName(pdf);
                                 return true;
                             }});
    QTest::mouseClick(form->button(QStringLiteral(" Imprimir")), Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("d_nota13p"));
    EXPECT_TRUE(plain);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Zambrano"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("11.00"))) << text.toStdString();
    EXPECT_TRUE(form->isVisible());

    closeBy(Way::Esc);
    EXPECT_EQ(readBack()[0].at(QStringLiteral("nota13")), QStringLiteral("0.00"));
}

TEST_F(DirectAverageTest, BehaviourLetterIsUpperCasedOrBlankedWhenItsCellIsLeft)
{
    open({student("A", {{"disc11", "C"}}), student("B", {{"disc11", "C"}}), student("C", {{"disc11", "C"}}),
          student("D")});
    EXPECT_FALSE(form->behaviourLegend()->isVisible());
    typeInto(0, Col::ColLetter, QStringLiteral("b"));
    EXPECT_TRUE(form->behaviourLegend()->isVisible());
    tab();
    EXPECT_FALSE(form->behaviourLegend()->isVisible());
    typeInto(1, Col::ColLetter, QStringLiteral("F"));
    clickCell(2, Col::ColGrade);
    typeInto(2, Col::ColLetter, QStringLiteral("1"));
    // The last one is still being typed when the form closes by Esc: it is checked all the same.
    typeInto(3, Col::ColLetter, QStringLiteral("x"));
    closeBy(Way::Esc);
    const auto rows = readBack();
    const char* expect[] = {"B", "", "", ""};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].at(QStringLiteral("disc11")), QString::fromLatin1(expect[i])) << i;

    // A blank stays blank; absences, negative ones too, are taken as typed.
    open({student("A", {{"disc11", "A"}})});
    typeInto(0, Col::ColLetter, QStringLiteral(" "));
    tab();
    typeInto(0, Col::ColUnjustified, QStringLiteral("-2"));
    tab();
    typeInto(0, Col::ColJustified, QStringLiteral("999"));
    closeBy(Way::Salir);
    const auto row = readBack().at(0);
    EXPECT_EQ(row.at(QStringLiteral("disc11")), QString());
    EXPECT_EQ(row.at(QStringLiteral("f11in")), QStringLiteral("-2"));
    EXPECT_EQ(row.at(QStringLiteral("f11ju")), QStringLiteral("999"));
}

TEST_F(DirectAverageTest, WithoutAbsencesTheGridHasFourColumnsAndIsNarrowerAndFurtherRight)
{
    open({student("A", {{"f11in", "3"}})});
    const QRect withAbsences = grid()->geometry();
    open({student("A", {{"f11in", "3"}})}, {1, 1, false});
    const QStringList headers{QStringLiteral("Apellidos / Nombres"), QStringLiteral("Prom. Nota"),
                              QStringLiteral("Com porta."), QString()};
    ASSERT_EQ(grid()->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(grid()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]) << c;
    EXPECT_EQ(form->recordNumberColumn(), 3);
    EXPECT_EQ(grid()->model()->text(0, 3), QStringLiteral("1"));
    EXPECT_EQ(grid()->geometry().width(), withAbsences.width() - 50);
    EXPECT_EQ(grid()->geometry().x(), withAbsences.x() + 10);
    EXPECT_TRUE(form->button(QStringLiteral(" Imprimir"))->isEnabled());
    EXPECT_FALSE(grid()->canFocus(3));  // no absence can be typed
    typeInto(0, Col::ColLetter, QStringLiteral("a"));
    closeBy(Way::Salir);
    EXPECT_EQ(readBack()[0].at(QStringLiteral("f11in")), QStringLiteral("3"));
    EXPECT_EQ(readBack()[0].at(QStringLiteral("disc11")), QStringLiteral("A"));
}

TEST_F(DirectAverageTest, OnlyTheLastFormGrowsWhenLargoIsAboveForty)
{
    for (int term = 1; term <= 2; ++term)
        for (int partial = 1; partial <= 3; ++partial)
            for (int largo : {40, 41}) {
                SCOPED_TRACE(QStringLiteral("nota%1%2p largo %3").arg(term).arg(partial).arg(largo).toStdString());
                open({student("A")}, {term, partial, true, largo});
                const bool tall = term == 2 && partial == 3 && largo > 40;
                EXPECT_EQ(form->height(), tall ? 585 : DirectAverageWindow::kHeight);
                EXPECT_EQ(grid()->height(), tall ? 550 : DirectAverageWindow::kHeight - 35);
                EXPECT_EQ(form->width(), DirectAverageWindow::kWidth);
                // The legend keeps its row: showing it moves nothing.
                clickCell(0, Col::ColLetter);
                EXPECT_TRUE(form->behaviourLegend()->isVisible());
                EXPECT_EQ(grid()->height(), tall ? 550 : DirectAverageWindow::kHeight - 35);
            }
}

TEST_F(DirectAverageTest, ClosingTakesTheTableToTheDiskAtOnceThoughItStaysOpen)
{
    open({student("A")});
    typeInto(0, Col::ColGrade, QStringLiteral("7"));
    tab();
    test::ThreadFlushes flushed;
    closeBy(Way::Esc);
    EXPECT_EQ(flushed.names(), std::vector<QString>{QStringLiteral("01MAT01A.dbf")});
    EXPECT_TRUE(session->areas().area(2)->isOpen());
}

TEST_F(DirectAverageTest, AFailedWriteIsToldInAStopBoxAndKeepsWhatWasStored)
{
    open({student("A", {{"nota11", "12.50"}, {"disc11", "C"}})});
    ASSERT_TRUE(test::actAsFullDisk(tablePath()));
    typeInto(0, Col::ColLetter, QStringLiteral("b"));
    closeBy(Way::CloseBox);
    form.reset();  // as the panel's run of the form ends
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes.empty(); }, 2000));
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.boxes.size(), size_t(1));
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_TRUE(messages.boxes[0].text.startsWith(QStringLiteral("No se pudo grabar")))
        << messages.boxes[0].text.toStdString();
    EXPECT_EQ(session->areas().selected(), 1);
    const auto row = readBack().at(0);
    EXPECT_EQ(row.at(QStringLiteral("disc11")), QStringLiteral("C"));
    EXPECT_EQ(row.at(QStringLiteral("nota11")), QStringLiteral("12.50"));
}

}  // namespace
