// The partial grade sheet on the offscreen platform, over a class grade table written by
// tools/fixtures.py: columns and enabled rules, the rules run once per leave, the cap and the
// recomputation, and the ways out.

#include "grading/PartialSheetWindow.h"
#include "grading/ReportCatalogue.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridView.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/services/SpreadsheetHandOver.h"
#include "support/ClassFixtures.h"
#include "support/ClassSession.h"
#include "support/GradeScales.h"
#include "support/GridTyping.h"
#include "support/TestApplication.h"
#include "support/DbfReadDump.h"
#include "support/FullDisk.h"
#include "support/OpenerScript.h"
#include "support/XlsxDump.h"
#include "support/PrintValue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace talvero;
using Col = PartialSheetWindow::Column;

namespace {

// Dereferences the parse result directly, so the argument has to be a well-formed number such as
// "7.83".
Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

// A student of the class: the class data of every record, then the given fields.
test::ClassRecord student(const char* surnames, const char* names,
                          std::initializer_list<std::pair<const char*, const char*>> fields = {})
{
    return test::classStudent(QString::fromUtf8(surnames), QString::fromUtf8(names), fields);
}

// The stored text of a field in every record, as python3-dbfread reads the file.
QStringList dbfreadColumn(const QString& path, const QString& field)
{
    // A failed dump comes back as a one-entry list holding the error, so the caller's comparison
    // with the expected values fails and prints the reason.
    const test::DbfDump dump = test::dbfreadDump(path);
    if (!dump.ok)
        return {QStringLiteral("dbfread failed: ") + dump.error};
    QStringList out;
    for (const auto& r : dump.records)
        out << r.at(field).trimmed();
    return out;
}

struct Settings {
    QString n3;  // it_n3
    QString comp = QStringLiteral("SI");
    bool absences = true;  // em_falt
    QString firstCuan;     // cuan of the first student
};

class PartialSheetTest : public ::testing::Test {
protected:
    // Widgets can't be created before a QApplication exists, so it is made once, ahead of the
    // first test of the suite.
    static void SetUpTestSuite() { test::ensureApplication(); }

    // A print button's preview closes as soon as it is shown.
    static void closePreviewAtOnce()
    {
        ReportPreview::setHooks({[](QDialog&) {}, {}});
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        closePreviewAtOnce();
    }
    void TearDown() override
    {
        ReportPreview::setHooks({});
        sheet.reset();
        if (session)
            session->areas().closeAll();
    }

    // Writes the class (the first student takes the settings' cuan unless given), opens it as
    // the panel leaves it and builds the sheet of term 1, partial 1 (or the given ones).
    void open(const Settings& s, std::vector<test::ClassRecord> records, int term = 1, int partial = 1)
    {
        if (!records.empty() && !records[0].count(QStringLiteral("cuan")))
            records[0][QStringLiteral("cuan")] = s.firstCuan;
        test::ClassFolder folder{std::move(records)};
        folder.assignment.descrip = QStringLiteral("Educación Básica");
        folder.assignment.tr = term;
        folder.assignment.parcial = partial;
        QString error;
        session = test::openClassSession(dir.path(), messages, folder, &error);
        ASSERT_TRUE(session) << error.toStdString();
        Variables& v = session->vars();
        test::setSchool(v, QStringLiteral("2do. Quimestre  Examen"));
        v.set(QStringLiteral("it_n3"), Value::text(s.n3));
        v.set(QStringLiteral("it_comp"), Value::text(s.comp));
        v.set(QStringLiteral("em_falt"), Value::logical(s.absences));
        test::setGradeScales(v);
        sheet = std::make_unique<PartialSheetWindow>(*session, term, partial);
        sheet->setWindowState(Qt::WindowNoState);
        sheet->resize(1200, 700);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    }

    WorkArea& area() { return *session->areas().area(2); }
    Decimal num(int recno, const char* field)
    {
        return area().table()->value(recno, QString::fromLatin1(field)).asNumber();
    }
    QString text(int recno, const char* field)
    {
        return area().table()->value(recno, QString::fromLatin1(field)).asText().trimmed();
    }
    Grid* grid() { return sheet->grid(); }
    QModelIndex at(int row, int col) { return grid()->model()->index(row, col); }

    void clickCell(int row, int col) { test::clickCell(grid(), row, col); }
    // As a user types into a cell: select it, F2, Ctrl+A, the text (the edit stays open).
    void typeInto(int row, int col, const QString& typed) { test::typeInto(grid(), row, col, typed); }
    void tab() { test::tab(); }

    // Members are destroyed in reverse order: the sheet first, then the session it refers to, then
    // the recorder the session was given, and the folder last, once nothing uses its files.
    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<Session> session;
    std::unique_ptr<PartialSheetWindow> sheet;
};

// Three students, each with a trap. The first computes to 8.50 but stores no partial grade. The
// second stores 8.25, though 6.50 without reinforcement computes to 0, so an unwanted or a missing
// recomputation shows. The third has 10.50 in a reinforcement field above the ceiling. In nota11n
// the digits are term, partial and slot: slots 1 to 3 are the insumos, 4 to 6 the reinforcements,
// and nota11 is the partial grade.
const std::vector<test::ClassRecord> kTwo{
    student("Álvarez Peña", "José", {{"nota111", "8.00"}, {"nota112", "9.00"}}),
    student("Benítez", "Ana", {{"nota111", "6.50"}, {"nota112", "10.00"}, {"nota11", "8.25"}}),
    student("Castro", "Luis", {{"nota116", "10.50"}})};

TEST_F(PartialSheetTest, ColumnsHeadersAndGroupCaptions)
{
    open({QStringLiteral("S")}, kTwo);
    const QStringList headers{QStringLiteral("Apellidos / Nombres"),
                              QStringLiteral("1"),
                              QStringLiteral("2"),
                              QStringLiteral("3"),
                              QStringLiteral("1"),
                              QStringLiteral("2"),
                              QStringLiteral("3"),
                              QStringLiteral("Prom."),
                              QString(),
                              QStringLiteral("Ambiente físico"),
                              QStringLiteral("Relaciones interpers."),
                              QStringLiteral("Comp."),
                              QStringLiteral("Injus tificada"),
                              QStringLiteral("Justi ficada"),
                              QString()};
    ASSERT_EQ(grid()->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(grid()->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]) << c;
    QStringList groups;
    for (QLabel* l : grid()->findChildren<QLabel*>())
        groups << l->text();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("INSUMO"), QStringLiteral("Refuerzo Académico"),
                                   QStringLiteral("Comportamiento"), QStringLiteral("Faltas")}));
    GridModel* m = grid()->model();
    EXPECT_EQ(m->text(0, Col::ColName), QStringLiteral("Álvarez Peña José"));
    EXPECT_EQ(m->text(0, Col::ColIns1), QStringLiteral("8.00"));
    EXPECT_EQ(m->text(0, Col::ColRef1), QString());  // 0 blank
    EXPECT_EQ(m->text(2, Col::ColRecno), QStringLiteral("3"));
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Notas 1er. Quimestre  1er. Parcial"));
    // The caption names the first assignment's term (tri), not the sheet's own.
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Colegio Central - 2023-2024  2do. Quimestre  Examen"));
    EXPECT_EQ(sheet->accessibleName(), QStringLiteral("Notas 1er. Quimestre  1er. Parcial"));
    EXPECT_EQ(sheet->subjectCodeBox()->text(), QStringLiteral("MAT01"));
    EXPECT_EQ(sheet->subjectNameBox()->text(), QStringLiteral("Matemática"));
    EXPECT_EQ(sheet->headerLineBox()->text(), QStringLiteral("Educación Básica  Octavo Año \"A\""));
    EXPECT_TRUE(sheet->subjectNameBox()->isReadOnly());
    const char* titles[2][3] = {{"Notas 1er. Quimestre  1er. Parcial", "Notas 1er. Quimestre  2do. Parcial",
                                 "Notas 1er. Quimestre  3er. Parcial"},
                                {"Notas 2do. Quimestre  1er. Parcial", "Notas 2do. Quimestre  2do. Parcial",
                                 "Notas 2do. Quimestre  3er. Parcial"}};
    for (int t = 1; t <= 2; ++t)
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(PartialSheetWindow::titleFor(t, p), QString::fromLatin1(titles[t - 1][p - 1]));

    // Modal, maximised, a close box and no minimise button.
    EXPECT_TRUE(sheet->isModal());
    EXPECT_TRUE(sheet->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(sheet->windowFlags() & Qt::WindowMinimizeButtonHint);
    {
        PartialSheetWindow fresh(*session, 1, 1);
        EXPECT_TRUE(fresh.windowState() & Qt::WindowMaximized);
    }

    // The fixed texts of the window: the button group labels and the three legends.
    QStringList labels;
    for (QLabel* l : sheet->findChildren<QLabel*>())
        labels << l->text();
    for (const char* fixed : {"Ingreso para el Registro de notas", "IMPRIMIR", "ENVIAR A EXCEL"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(fixed))) << fixed;
    EXPECT_EQ(sheet->behaviourLegend()->text(),
              QStringLiteral("A=muy-satisfactorio B=satisfactorio C=poco-satisfactorio D=mejorable E=insatisfactorio"));
    EXPECT_EQ(sheet->clubLegend()->text(),
              QStringLiteral("EX=9-10 Excelente MB=8-8.99 Muy Buena B=7-7.99 Buena R=6-6.99 Regular"));
    EXPECT_EQ(sheet->standardLegend()->text(), QStringLiteral("DAR=9.00-10 AAR=7.00-8.99 PAR=4.01-6.99 NAR=0.01-4.00"));
}

TEST_F(PartialSheetTest, EnabledRulesFollowTheSettings)
{
    const QColor grey(240, 240, 240);
    const QColor letter(255, 221, 187);
    struct Case {
        Settings s;
        bool ins3, comps, letterTyped, absences;
    } cases[] = {
        {{QString(), QStringLiteral("SI"), true}, false, true, false, true},
        {{QStringLiteral("S"), QStringLiteral("NO"), false}, true, false, true, false},
        {{QStringLiteral("x"), QStringLiteral("SIEMPRE"), false}, true, true, false, false},
        {{QString(), QString(), true}, false, false, true, true},
        {{QStringLiteral("  "), QStringLiteral("SI"), true}, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QStringLiteral("n3=") + c.s.n3 + QStringLiteral(" comp=") + c.s.comp).toStdString());
        sheet.reset();
        if (session)
            session->areas().closeAll();
        open(c.s, kTwo);
        GridModel* m = grid()->model();
        auto bg = [&](int col) { return m->data(at(0, col), Qt::BackgroundRole); };
        for (int col : {Col::ColIns3, Col::ColRef3}) {
            EXPECT_EQ(grid()->canFocus(col), c.ins3);
            EXPECT_EQ(m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty(), !c.ins3);
            EXPECT_EQ(bg(col).isValid(), !c.ins3);
            if (!c.ins3) {
                EXPECT_EQ(bg(col).value<QColor>(), grey);
            }
        }
        EXPECT_EQ(sheet->button(QStringLiteral("Insumo 3"))->isEnabled(), c.ins3);
        EXPECT_EQ(sheet->button(QStringLiteral("Ref.Acad. 3"))->isEnabled(), c.ins3);
        for (int col : {Col::ColComp1, Col::ColComp2}) {
            EXPECT_EQ(grid()->canFocus(col), c.comps);
            EXPECT_EQ(bg(col).isValid(), !c.comps);
        }
        EXPECT_EQ(grid()->canFocus(Col::ColLetter), c.letterTyped);
        EXPECT_EQ(bg(Col::ColLetter).isValid(), c.letterTyped);
        if (c.letterTyped) {
            EXPECT_EQ(bg(Col::ColLetter).value<QColor>(), letter);
        }
        for (int col : {Col::ColUnjustified, Col::ColJustified}) {
            EXPECT_EQ(grid()->canFocus(col), c.absences);
            EXPECT_EQ(bg(col).isValid(), !c.absences);
        }
        EXPECT_EQ(sheet->button(QStringLiteral("Notas, Comp, Faltas"))->isEnabled(), c.absences);
        for (int col : {Col::ColName, Col::ColPartial, Col::ColQuality, Col::ColRecno})
            EXPECT_FALSE(grid()->canFocus(col));
        for (const char* always :
             {" Salir", "Calcular Promedio", "Notas, Comportam.", "Registro 6 casillas", "Registro 15 casillas",
              "Registro 10 casillas", "Informe Excel", "Insumo 1", "Insumo 2", "Ref.Acad. 1", "Ref.Acad. 2"}) {
            QPushButton* b = sheet->button(QString::fromUtf8(always));
            ASSERT_NE(b, nullptr) << always;
            EXPECT_TRUE(b->isEnabled()) << always;
            EXPECT_EQ(b->accessibleName(), QString::fromUtf8(always));
        }
    }
}

TEST_F(PartialSheetTest, ScaleLegendRowColourAndQualitativeText)
{
    // First student on the club scale: red below 6, the club legend; each row's own scale text.
    open({QString(), QStringLiteral("SI"), true, QStringLiteral("S")},
         {student("Álvarez Peña", "José", {{"nota11", "6.50"}}), student("B", "b", {{"nota11", "5.99"}}),
          student("C", "c", {{"nota11", "6.50"}}), student("D", "d")});
    EXPECT_TRUE(sheet->clubLegend()->isVisible());
    EXPECT_FALSE(sheet->standardLegend()->isVisible());
    EXPECT_FALSE(sheet->behaviourLegend()->isVisible());
    GridModel* m = grid()->model();
    auto colour = [&](int row, int col) { return m->data(at(row, col), Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(colour(0, Col::ColName), QColor(0, 0, 0));
    EXPECT_EQ(colour(1, Col::ColRecno), QColor(255, 0, 0));
    EXPECT_EQ(colour(3, Col::ColName), QColor(0, 0, 0));            // 0: no grade, black
    EXPECT_EQ(m->text(0, Col::ColQuality), QStringLiteral("R"));    // club_ of 6.50
    EXPECT_EQ(m->text(2, Col::ColQuality), QStringLiteral("PAR"));  // cuali: its own cuan is blank
    EXPECT_EQ(m->text(3, Col::ColQuality), QString());
    EXPECT_EQ(m->text(3, Col::ColPartial), QString());

    sheet.reset();
    session->areas().closeAll();
    open({}, {student("Álvarez Peña", "José", {{"nota11", "6.99"}}), student("B", "b", {{"nota11", "7.00"}})});
    EXPECT_FALSE(sheet->clubLegend()->isVisible());
    EXPECT_TRUE(sheet->standardLegend()->isVisible());
    EXPECT_EQ(m = grid()->model(), grid()->model());
    EXPECT_EQ(colour(0, Col::ColName), QColor(255, 0, 0));
    EXPECT_EQ(colour(1, Col::ColName), QColor(0, 0, 0));
}

TEST_F(PartialSheetTest, LeavingAGradeCellCapsAndComputesThatRow)
{
    open({}, kTwo);
    // One hundredth above the ceiling becomes 0 on leaving; the partial grade follows.
    typeInto(0, Col::ColIns2, QStringLiteral("10,01"));
    tab();
    EXPECT_EQ(num(1, "nota112"), Decimal());
    EXPECT_EQ(num(1, "nota11"), Decimal());
    typeInto(0, Col::ColIns2, QStringLiteral("10"));
    tab();
    EXPECT_EQ(num(1, "nota112"), Decimal::fromInt(10));
    // (8.00 + 10.00) / 2 = 9.00, which also shows that a grade equal to the ceiling is kept.
    EXPECT_EQ(num(1, "nota11"), dec("9.00"));
    // A reinforcement grade: 6.25 with 7.10 gives 6.67, mean with 9 cut to 7.83.
    typeInto(2, Col::ColIns1, QStringLiteral("6.25"));
    tab();
    typeInto(2, Col::ColIns2, QStringLiteral("9"));
    tab();
    typeInto(2, Col::ColRef1, QStringLiteral("7.1"));
    // The edit is still open at this click, so the typed 7.1 has to be stored and its row computed
    // before the pointer moves to record 2.
    clickCell(1, Col::ColRef2);  // leave to another row
    EXPECT_EQ(num(3, "nota114"), dec("7.10"));
    EXPECT_EQ(num(3, "nota116"), Decimal());  // every grade field of the row is capped, unseen ones too
    EXPECT_EQ(num(3, "nota11"), dec("7.83"));
    EXPECT_EQ(grid()->model()->text(2, Col::ColPartial), QStringLiteral("7.83"));
    // The row left is the one computed: row 2's stale 8.25 was not touched by entering it.
    EXPECT_EQ(num(2, "nota11"), dec("8.25"));
    EXPECT_EQ(area().recno(), 2);
    // The cap works silently: a grade set to 0 raises no message.
    EXPECT_TRUE(messages.boxes.empty());
}

// A typed grade reaches the cell's rule whole: above the ceiling it is 0 and counts as missing,
// else it is rounded; a value that neither the rule nor the field takes is refused by name.
TEST_F(PartialSheetTest, ATypedGradeIsNeverShortened)
{
    struct Case {
        int column;
        const char* typed;
        const char* field;
        const char* stored;   // nullptr: refused with a stop box, the old value kept
        const char* partial;  // nota11 of the row afterwards
    } cases[] = {
        {Col::ColIns2, "100", "nota112", "0", "0"},
        {Col::ColIns2, "105", "nota112", "0", "0"},
        {Col::ColIns2, "1000", "nota112", "0", "0"},
        {Col::ColIns2, "4.355", "nota112", "4.36", "0"},  // below 7 without reinforcement
        {Col::ColIns2, "9.995", "nota112", "10", "9.00"},
        {Col::ColRef1, "10.001", "nota114", "0", "8.50"},
        {Col::ColIns2, "-10", "nota112", nullptr, "8.50"},
        {Col::ColUnjustified, "1000", "f11in", nullptr, "8.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet.reset();
        if (session)
            session->areas().closeAll();
        messages.boxes.clear();
        open({}, kTwo);  // the first row: 8.00 and 9.00, partial grade 0 until a cell is left
        const Decimal before = num(1, c.field);
        typeInto(0, c.column, QString::fromLatin1(c.typed));
        tab();
        QCoreApplication::processEvents();
        if (c.stored) {
            EXPECT_EQ(num(1, c.field), dec(c.stored));
            EXPECT_TRUE(messages.boxes.empty());
        } else {
            EXPECT_EQ(num(1, c.field), before);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes.empty(); }, 2000));
            ASSERT_EQ(messages.boxes.size(), size_t(1));
            EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
            EXPECT_TRUE(messages.boxes[0].text.contains(QString::fromLatin1(c.field)))
                << messages.boxes[0].text.toStdString();
        }
        if (c.column != Col::ColUnjustified) {
            EXPECT_EQ(num(1, "nota11"), dec(c.partial));
        }
    }
}

// A club subject where a second run of the rule gives another grade: each way of leaving the
// cell must run it exactly once (7.83 and insumo 1 set to 0; twice would give 0).
const std::vector<test::ClassRecord> kClub{
    student("Álvarez Peña", "José", {{"nota111", "5.50"}, {"nota112", "9.00"}, {"nota113", "9.00"}}),
    student("Benítez", "Ana", {{"nota111", "8.00"}, {"nota112", "8.00"}, {"nota113", "8.00"}})};

// The parameter names one way of leaving a cell. With the ending "-cell" the cell merely holds the
// focus; without it an edit is open.
class PartialSheetLeaveTest : public PartialSheetTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PartialSheetLeaveTest, EachRealLeaveRunsTheRuleOnce)
{
    open({QStringLiteral("S"), QStringLiteral("SI"), true, QStringLiteral("S")}, kClub);
    QString way = QString::fromLatin1(GetParam());
    if (way.endsWith(QLatin1String("-cell"))) {
        way.chop(5);
        clickCell(0, Col::ColIns2);  // the cell holds the focus, no edit open
        ASSERT_EQ(grid()->delegate()->openEditor(), nullptr);
    } else {
        typeInto(0, Col::ColIns2, QStringLiteral("9.00"));
    }
    if (way == QLatin1String("tab")) {
        tab();
    } else if (way == QLatin1String("enter")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else if (way == QLatin1String("down")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    } else if (way == QLatin1String("row")) {
        clickCell(1, Col::ColIns1);
    } else if (way == QLatin1String("button")) {
        QTest::mouseClick(sheet->button(QStringLiteral("Notas, Comportam.")), Qt::LeftButton);
    } else if (way == QLatin1String("press")) {
        // A press that does not move the focus (as an accessibility action does).
        sheet->button(QStringLiteral("Notas, Comp, Faltas"))->click();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(num(1, "nota112"), dec("9.00"));
    EXPECT_EQ(num(1, "nota11"), dec("7.83"));
    EXPECT_EQ(num(1, "nota111"), Decimal());
    EXPECT_EQ(num(2, "nota11"), Decimal());
    if (sheet->isVisible() && !grid()->activeCell()) {
        // With no cell entered since, a further press or the closing runs nothing.
        QTest::mouseClick(sheet->button(QStringLiteral("Notas, Comportam.")), Qt::LeftButton);
        sheet->close();
        EXPECT_EQ(num(1, "nota11"), dec("7.83"));
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, PartialSheetLeaveTest,
                         ::testing::Values("tab", "enter", "down", "row", "button", "press", "button-cell",
                                           "down-cell"));

TEST_F(PartialSheetTest, EscAndTheCloseBoxStoreWhatIsTypedAndRunNoRule)
{
    // The first row holds a grade above the ceiling and a stale partial grade: leaving one of
    // its grade cells would cap the one and recompute the other.
    const std::vector<test::ClassRecord> over{
        student("Álvarez Peña", "José", {{"nota111", "10.50"}, {"nota112", "9.00"}, {"nota11", "7.00"}}),
        student("Benítez", "Ana", {{"nota111", "8.00"}, {"nota112", "8.00"}})};
    struct Case {
        const char* name;
        bool escape;        // else the close box
        const char* typed;  // into insumo 2 of the first row; null: nothing typed
        const char* insumo2;
    } cases[] = {
        {"esc at once", true, nullptr, "9.00"},
        {"close box at once", false, nullptr, "9.00"},
        {"esc while typing", true, "8.5", "8.50"},
        {"close box while typing", false, "8.5", "8.50"},
        // The cell's own store step still applies: a grade above the ceiling is stored as 0.
        {"esc while typing above the ceiling", true, "100", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.reset();
        if (session)
            session->areas().closeAll();
        open({}, over);
        if (c.typed)
            typeInto(0, Col::ColIns2, QString::fromLatin1(c.typed));
        QCoreApplication::processEvents();  // the cell the sheet opens on is entered
        ASSERT_TRUE(grid()->activeCell());
        ASSERT_EQ(grid()->activeCell()->recno, 1);
        if (c.escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            sheet->close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), QDialog::Rejected);
        EXPECT_EQ(num(1, "nota112"), dec(c.insumo2));  // nothing typed is lost
        EXPECT_EQ(num(1, "nota111"), dec("10.50"));
        EXPECT_EQ(num(1, "nota11"), dec("7.00"));
        EXPECT_EQ(num(2, "nota11"), Decimal());
        EXPECT_TRUE(messages.boxes.empty());
    }
}

TEST_F(PartialSheetTest, SalirRecomputesEveryStudentWithoutTheCapAndCloses)
{
    open({}, {student("Álvarez Peña", "José", {{"nota111", "8.00"}, {"nota112", "9.00"}, {"nota11", "3.00"}}),
              student("B", "b", {{"nota111", "10.50"}, {"nota112", "9.00"}}),
              student("C", "c", {{"nota111", "6.99"}, {"nota112", "9.00"}, {"nota11", "7.99"}})});
    QTest::mouseClick(sheet->button(QStringLiteral(" Salir")), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(num(1, "nota11"), dec("8.50"));
    EXPECT_EQ(num(2, "nota111"), dec("10.50"));  // no cap in the recomputation
    EXPECT_EQ(num(2, "nota11"), dec("9.75"));
    EXPECT_EQ(num(3, "nota11"), Decimal());  // below 7 without reinforcement
    EXPECT_TRUE(area().eof());
    session->areas().close(2);
    EXPECT_EQ(dbfreadColumn(dir.filePath(test::kClassTableFile), QStringLiteral("nota11")),
              (QStringList{QStringLiteral("8.50"), QStringLiteral("9.75"), QStringLiteral("0.00")}));
}

TEST_F(PartialSheetTest, CalcularPromedioRecomputesAndReturnsToTheFirstStudent)
{
    open({}, kTwo);
    typeInto(2, Col::ColIns1, QStringLiteral("7"));
    // The value being typed is stored and its row computed before the recomputation.
    QTest::mouseClick(sheet->button(QStringLiteral("Calcular Promedio")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(num(3, "nota111"), Decimal::fromInt(7));
    EXPECT_EQ(num(1, "nota11"), dec("8.50"));
    EXPECT_EQ(num(2, "nota11"), Decimal());  // 6.50 below 7 without reinforcement
    // The table pointer, the grid's current row and the keyboard focus are checked separately,
    // since they must all come back to the first student.
    EXPECT_EQ(area().recno(), 1);
    EXPECT_EQ(grid()->view()->currentIndex().row(), 0);
    EXPECT_TRUE(grid()->view()->hasFocus());
    // Must be an ASSERT, because the next line dereferences the active cell.
    ASSERT_TRUE(grid()->activeCell());
    EXPECT_EQ(grid()->activeCell()->recno, 1);
}

TEST_F(PartialSheetTest, BehaviourFromComponents)
{
    open({}, kTwo);
    typeInto(0, Col::ColComp1, QStringLiteral("b"));
    EXPECT_TRUE(sheet->behaviourLegend()->isVisible());
    tab();
    EXPECT_EQ(text(1, "d111"), QStringLiteral("B"));
    EXPECT_EQ(text(1, "disc11"), QString());             // one component blank
    EXPECT_TRUE(sheet->behaviourLegend()->isVisible());  // now in the second component
    typeInto(0, Col::ColComp2, QStringLiteral("a"));
    clickCell(0, Col::ColIns1);
    EXPECT_FALSE(sheet->behaviourLegend()->isVisible());
    EXPECT_EQ(text(1, "d112"), QStringLiteral("A"));
    EXPECT_EQ(text(1, "disc11"), QStringLiteral("B"));
    // Leaving a behaviour cell computes no partial grade (8.00 and 9.00 would give 8.50).
    EXPECT_EQ(num(1, "nota11"), Decimal());
    // An invalid component becomes blank and blanks the letter.
    typeInto(0, Col::ColComp2, QStringLiteral("f"));
    tab();
    EXPECT_EQ(text(1, "d112"), QString());
    EXPECT_EQ(text(1, "disc11"), QString());
}

TEST_F(PartialSheetTest, TypedBehaviourLetter)
{
    // With "NO" the letter column takes the typing; under "SI" it does not accept the focus.
    open({QString(), QStringLiteral("NO")}, kTwo);
    typeInto(1, Col::ColLetter, QStringLiteral("c"));
    EXPECT_TRUE(sheet->behaviourLegend()->isVisible());
    tab();
    EXPECT_EQ(text(2, "disc11"), QStringLiteral("C"));
    typeInto(1, Col::ColLetter, QStringLiteral("x"));
    tab();
    EXPECT_EQ(text(2, "disc11"), QString());
    // Absences are taken as typed; nothing else changes.
    typeInto(1, Col::ColUnjustified, QStringLiteral("999"));
    tab();
    EXPECT_EQ(num(2, "f11in"), Decimal::fromInt(999));
    // The stale 8.25 would have become 0 if the grade rule had run on this row.
    EXPECT_EQ(num(2, "nota11"), dec("8.25"));
}

TEST_F(PartialSheetTest, AGradeThatCannotBeWrittenIsToldWithAStopBox)
{
    open({}, kTwo);
    // From here on the table's file behaves as a full disk.
    ASSERT_TRUE(test::actAsFullDisk(dir.filePath(test::kClassTableFile)));

    typeInto(0, Col::ColIns1, QStringLiteral("7"));
    tab();
    // The box comes once the focus change that stored the value has run to its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes.empty(); }, 2000));
    ASSERT_EQ(messages.boxes.size(), size_t(1));
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("Orvane B."));
    EXPECT_TRUE(messages.boxes[0].text.startsWith(QStringLiteral("No se pudo grabar")))
        << messages.boxes[0].text.toStdString();
    EXPECT_EQ(num(1, "nota111"), dec("8.00"));  // what the grid shows is what the file holds
    EXPECT_EQ(grid()->model()->text(0, Col::ColIns1), QStringLiteral("8.00"));
}

TEST_F(PartialSheetTest, AGradeThatCannotBeWrittenOnEscIsToldAfterTheSheetHasGone)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "esc" : "close box");
        sheet.reset();
        if (session)
            session->areas().closeAll();
        messages.boxes.clear();
        open({}, kTwo);
        ASSERT_TRUE(test::actAsFullDisk(dir.filePath(test::kClassTableFile)));
        typeInto(0, Col::ColIns1, QStringLiteral("7"));
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            sheet->close();
        sheet.reset();  // as the panel's run of the sheet ends
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes.empty(); }, 2000));
        ASSERT_EQ(messages.boxes.size(), size_t(1));
        EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
        EXPECT_TRUE(messages.boxes[0].text.startsWith(QStringLiteral("No se pudo grabar")))
            << messages.boxes[0].text.toStdString();
        EXPECT_EQ(num(1, "nota111"), dec("8.00"));
    }
}

TEST_F(PartialSheetTest, ButtonPicturesComeFromTheIconosFolder)
{
    // Names matched without regard to case; 11-wizard.bmp is missing and the sheet opens all the same.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Iconos")));
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("Iconos/6-SALIR.bmp")), "BMP"));
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("Iconos/2-edit.bmp")), "BMP"));
    // An icon image saved under the .cur name; it is expected to load as a pointer picture.
    ASSERT_TRUE(image.save(dir.filePath(QStringLiteral("Iconos/c8.cur")), "ICO"));
    // Term 2, partial 3 is the last sheet, the one where the reinforcement buttons take the
    // pointer picture.
    open({}, kTwo, 2, 3);
    QPushButton* salir = sheet->button(QStringLiteral(" Salir"));
    EXPECT_FALSE(salir->icon().isNull());
    EXPECT_EQ(salir->cursor().shape(), Qt::ArrowCursor);  // c5.cur is missing
    // A missing picture leaves that button without an icon, while its pointer is still set from
    // c8.cur.
    EXPECT_TRUE(sheet->button(QStringLiteral("Calcular Promedio"))->icon().isNull());
    EXPECT_EQ(sheet->button(QStringLiteral("Calcular Promedio"))->cursor().shape(), Qt::BitmapCursor);
    EXPECT_FALSE(sheet->button(QStringLiteral("Insumo 1"))->icon().isNull());
    // The reinforcement buttons show the pointer picture only in the last sheet.
    EXPECT_EQ(sheet->button(QStringLiteral("Ref.Acad. 2"))->cursor().shape(), Qt::BitmapCursor);
    // Needed before the second open(), which rewrites the class table and opens it exclusively
    // again.
    sheet.reset();
    session->areas().closeAll();
    open({}, kTwo, 1, 2);
    EXPECT_EQ(sheet->titleLabel()->text(), QStringLiteral("Notas 1er. Quimestre  2do. Parcial"));
    EXPECT_EQ(sheet->button(QStringLiteral("Ref.Acad. 2"))->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(sheet->button(QStringLiteral("Insumo 2"))->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(PartialSheetTest, EveryButtonShowsItsPictureAndPointer)
{
    // Each picture in its own colour, each pointer in its own size.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("iconos")));
    auto save = [&](const char* name, const QColor& colour, int size, const char* format) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(dir.filePath(QStringLiteral("iconos/") + QString::fromLatin1(name)), format);
    };
    const QColor salir(200, 0, 0), wizard(0, 200, 0), print(0, 0, 200), excel(200, 200, 0), window(200, 0, 200);
    ASSERT_TRUE(save("6-salir.bmp", salir, 16, "BMP"));
    ASSERT_TRUE(save("11-wizard.bmp", wizard, 16, "BMP"));
    ASSERT_TRUE(save("4-print.bmp", print, 16, "BMP"));
    ASSERT_TRUE(save("13-excel.bmp", excel, 16, "BMP"));
    ASSERT_TRUE(save("pv7381.ico", window, 32, "ICO"));
    ASSERT_TRUE(save("c5.cur", Qt::black, 16, "ICO"));
    ASSERT_TRUE(save("c8.cur", Qt::white, 32, "ICO"));
    open({}, kTwo);
    auto centre = [](const QIcon& icon) {
        const QImage image = icon.pixmap(16, 16).toImage();
        return image.isNull() ? QColor() : image.pixelColor(8, 8);
    };
    struct Case {
        const char* caption;
        QColor picture;  // invalid: not checked
        int pointer;     // pointer picture's width; 0: the standard arrow
    } cases[] = {
        {" Salir", salir, 16},
        {"Calcular Promedio", wizard, 32},
        {"Notas, Comportam.", print, 32},
        {"Notas, Comp, Faltas", print, 32},
        {"Registro 6 casillas", excel, 32},
        {"Registro 15 casillas", excel, 32},
        {"Registro 10 casillas", excel, 32},
        {"Informe Excel", excel, 32},
        {"Insumo 1", {}, 32},
        {"Insumo 3", {}, 32},
        {"Ref.Acad. 1", {}, 0},
        {"Ref.Acad. 3", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        QPushButton* b = sheet->button(QString::fromLatin1(c.caption));
        ASSERT_NE(b, nullptr);
        if (c.picture.isValid()) {
            EXPECT_EQ(centre(b->icon()), c.picture);
        }
        if (c.pointer) {
            EXPECT_EQ(b->cursor().shape(), Qt::BitmapCursor);
            EXPECT_EQ(b->cursor().pixmap().width(), c.pointer);
        } else {
            EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
        }
    }
    EXPECT_EQ(centre(sheet->windowIcon()), window);
}

TEST_F(PartialSheetTest, ExportsReadTheTypedValueAndTheGridFollowsWhereTheyLeaveThePointer)
{
    open({}, {student("Álvarez Peña", "José", {{"nota111", "8.00"}, {"nota112", "9.00"}}),
              student("Benítez", "Ana", {{"ta7", "5.00"}, {"nota11", "3.00"}}),
              student("Castro", "Luis", {{"nota112", "9.00"}})});
    const QString openerDir = dir.filePath(QStringLiteral("opener"));
    ASSERT_TRUE(QDir().mkpath(openerDir));
    session->settings().spreadsheetOpener = test::copyingOpener(openerDir);

    // A value still being typed is stored, and its row computed, before the summary reads it.
    typeInto(2, Col::ColIns1, QStringLiteral("7"));
    QTest::mouseClick(sheet->button(QStringLiteral("Informe Excel")), Qt::LeftButton);
    const QString summary = test::waitForOpened(openerDir, 1);
    ASSERT_FALSE(summary.isEmpty());
    EXPECT_EQ(num(3, "nota11"), dec("8.00"));
    const test::XlsxDump x = test::XlsxDump::read(summary);
    ASSERT_TRUE(x.ok()) << x.error.toStdString();
    int castroRow = 0;
    const QJsonObject cells = x.root[u"cells"].toObject();
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().toObject()[u"v"].toString().contains(QStringLiteral("Castro")))
            castroRow = QStringView(it.key()).mid(1).toInt();  // names stand in one column
    ASSERT_GT(castroRow, 0);
    bool eight = false;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (QStringView(it.key()).mid(1).toInt() == castroRow && it.value().toObject()[u"v"].toDouble() == 8.0)
            eight = true;
    EXPECT_TRUE(eight);
    // The press adds nothing of its own: nobody else recomputed, the focus stays on the button.
    EXPECT_EQ(num(2, "nota11"), dec("3.00"));
    EXPECT_EQ(QApplication::focusWidget(), sheet->button(QStringLiteral("Informe Excel")));
    // The summary leaves the table past its last record: no row is current.
    EXPECT_TRUE(area().eof());
    EXPECT_TRUE(grid()->view()->selectionModel()->selectedRows().isEmpty());

    // The slot details as the class opening leaves them, for the six-slot register's reload.
    session->vars().set(QStringLiteral("filtro1"), Value::text(QStringLiteral("01MAT01A.mem")));
    ASSERT_TRUE(test::writeMem(dir.filePath(QStringLiteral("01MAT01A.mem")), {}));

    // There every grade reads 0: the six-slot register asks nothing, and ends on the first student.
    QTest::mouseClick(sheet->button(QStringLiteral("Registro 6 casillas")), Qt::LeftButton);
    ASSERT_FALSE(test::waitForOpened(openerDir, 2).isEmpty());
    for (const MessageBox& b : messages.boxes)
        EXPECT_FALSE(b.text.startsWith(QStringLiteral("Al parecer")));
    EXPECT_EQ(area().recno(), 1);
    EXPECT_EQ(grid()->view()->currentIndex().row(), 0);

    // On the student with a seventh slot it asks; No ends it with the pointer where it stood.
    clickCell(1, Col::ColIns1);
    QTest::mouseClick(sheet->button(QStringLiteral("Registro 6 casillas")), Qt::LeftButton);
    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.back().text, QStringLiteral("Al parecer existen mas 6 Casillas\rContinuar el envío ?"));
    EXPECT_EQ(area().recno(), 2);
    EXPECT_EQ(grid()->view()->currentIndex().row(), 1);
    EXPECT_EQ(test::openedCount(openerDir), 2);
}

// The sheet answers input while the spreadsheet opener is waited for, and may even close
// meanwhile: an opener that then fails still gives the missing-software box, the status window
// keeps the export's starting text, and no workbook is left.
TEST_F(PartialSheetTest, SheetAnswersInputWhileTheOpenerIsWaitedForAndMayCloseMeanwhile)
{
    open({}, {student("Álvarez Peña", "José", {{"nota111", "8.00"}}), student("Benítez", "Ana", {})});
    const QString opener = dir.filePath(QStringLiteral("failing-late.sh"));
    QFile f(opener);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexec >/dev/null 2>&1\nsleep 0.5\nexit 3\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    session->settings().spreadsheetOpener = {opener, QStringLiteral("%f")};
    clickCell(1, Col::ColIns1);
    // A cache folder of this test's own: other tests hand workbooks over meanwhile.
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    struct RestoreCache {
        QByteArray value;
        ~RestoreCache() { qputenv("XDG_CACHE_HOME", value); }
    } restore{cache};

    QElapsedTimer t;
    qint64 answered = -1;
    QTimer::singleShot(20, sheet.get(), [&] {
        answered = t.elapsed();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    t.start();
    QTest::mouseClick(sheet->button(QStringLiteral("Registro 15 casillas")), Qt::LeftButton);
    EXPECT_GE(answered, 0) << "no event was handled during the export";
    EXPECT_LT(answered, 400) << "the Esc waited for the opener";
    EXPECT_TRUE(sheet->isHidden());

    ASSERT_FALSE(messages.boxes.empty());
    EXPECT_EQ(messages.boxes.back().title, QStringLiteral("Falta de Software"));
    ASSERT_FALSE(messages.statusHistory.isEmpty());
    EXPECT_EQ(messages.statusHistory.last(), QStringLiteral("Un momento por favor, exportando a Excel...!"));
    EXPECT_FALSE(messages.statusHistory.contains(QStringLiteral("Listo")));
    EXPECT_EQ(area().recno(), 2);
    QString error;
    const QString books = SpreadsheetHandOver::privateFolder(&error);
    ASSERT_FALSE(books.isEmpty()) << error.toStdString();
    EXPECT_TRUE(books.startsWith(dir.path()));
    EXPECT_TRUE(QDir(books).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PartialSheetTest, SecondTermSheetWritesItsOwnFields)
{
    // The record also carries a first-term grade, so a sheet that used the wrong fields would show
    // 1.00 or compute nota11.
    open({}, {student("Álvarez Peña", "José", {{"nota231", "8.00"}, {"nota232", "7.00"}, {"nota111", "1.00"}})}, 2, 3);
    EXPECT_EQ(grid()->model()->text(0, Col::ColIns1), QStringLiteral("8.00"));
    typeInto(0, Col::ColRef2, QStringLiteral("9"));
    tab();
    // Reinforcement 2 is slot 5 of the partial, after the three insumos and reinforcement 1:
    // nota235 for term 2, partial 3.
    EXPECT_EQ(num(1, "nota235"), Decimal::fromInt(9));
    EXPECT_EQ(num(1, "nota23"), dec("8.00"));  // 8 and trunc((7+9)/2) = 8
    EXPECT_EQ(num(1, "nota11"), Decimal());
    EXPECT_EQ(num(1, "nota111"), dec("1.00"));
}

}  // namespace

TEST_F(PartialSheetTest, PrintButtonsShowTheirReportInTheirWindow)
{
    struct Case {
        Settings s;
        int term, partial;
        const char* button;
        const char* report;
        bool host;
    } cases[] = {
        {{QString(), QStringLiteral("SI")}, 2, 3, "Notas, Comportam.", "d_nota23-2", true},
        {{QStringLiteral("S"), QStringLiteral("SI")}, 2, 3, "Notas, Comportam.", "d_nota23-3", true},
        {{QString(), QStringLiteral("si")}, 2, 3, "Notas, Comportam.", "d_nota23c-3", true},
        {{QString(), QStringLiteral("SI")}, 1, 1, "Notas, Comp, Faltas", "d_nota11f-2", true},
        {{QString(), QStringLiteral("SI")}, 1, 2, "Notas, Comp, Faltas", "d_nota12f-2", false},
        {{QStringLiteral("S"), QStringLiteral("NO")}, 2, 1, "Notas, Comp, Faltas", "d_nota21f-3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        sheet.reset();
        if (session)
            session->areas().closeAll();
        open(c.s, kTwo, c.term, c.partial);
        // From the last student: the report still covers every student, and the grid stays there.
        clickCell(2, Col::ColIns1);
        QString seen;
        bool plain = false;
        int rows = -1;
        ReportPreview::setHooks({[&](QDialog& w) {
                                     seen = w.windowTitle();
                                     plain = qobject_cast<QPrintPreviewDialog*>(&w) != nullptr;
                                     if (const auto r = buildReport(*session, w.objectName()))
                                         rows = static_cast<int>(r->rows.size());
                                 },
                                 {}});
        QTest::mouseClick(sheet->button(QString::fromUtf8(c.button)), Qt::LeftButton);
        closePreviewAtOnce();
        EXPECT_EQ(plain, !c.host);
        if (c.host)
            EXPECT_EQ(seen, QStringLiteral("Ver Reporte - ") + QLatin1String(c.report));
        else
            EXPECT_NE(seen, QStringLiteral("Ver Reporte - ") + QLatin1String(c.report));
        EXPECT_EQ(rows, 3);
        EXPECT_EQ(area().recno(), 3);
        EXPECT_EQ(grid()->view()->currentIndex().row(), 2);
        EXPECT_TRUE(messages.boxes.empty());
        // No window of the preview is left behind.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w->windowTitle().startsWith(QStringLiteral("Ver Reporte")));
    }
}
