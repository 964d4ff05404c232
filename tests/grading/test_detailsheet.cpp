// The detail sheets (assessment-input and reinforcement) on the offscreen platform, over a
// class grade table written by tools/fixtures.py: the window of each, the slot rule on every
// leave, the slot details bound to the run's variables and saved to the slot-detail file
// (read back by an independent reader), the ways out, and the partial grade sheet's six
// buttons that run them.

#include "data/AtomicFile.h"
#include "data/SlotDetails.h"
#include "grading/DetailSheetWindow.h"
#include "grading/PartialSheetWindow.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/DateBox.h"
#include "support/ClassSession.h"
#include "support/FullDisk.h"
#include "support/GridTyping.h"
#include "support/MemReadDump.h"
#include "support/TestApplication.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

#include <functional>

using namespace talvero;

namespace {

const QString kDetails = QStringLiteral("01MAT01A.mem");

Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

// A student of the class with the given grade fields.
test::ClassRecord pupil(const char* surnames, const char* names,
                        std::initializer_list<std::pair<const char*, const char*>> fields = {})
{
    return test::classStudent(QString::fromUtf8(surnames), QString::fromUtf8(names), fields);
}

// Records every box; with `takesFocus`, each box also takes the focus while it is up, in a
// window of its own, as a real message box does.
class BoxRecorder : public MessageRecorder {
public:
    bool takesFocus = false;
    MsgAnswer show(const MessageBox& box) override
    {
        const MsgAnswer answer = MessageRecorder::show(box);
        if (takesFocus) {
            QWidget window;
            auto* ok = new QPushButton(QStringLiteral("Aceptar"), &window);
            window.show();
            window.activateWindow();
            ok->setFocus();
            static_cast<void>(QTest::qWaitForWindowActive(&window));
            QCoreApplication::processEvents();
        }
        return answer;
    }
};

class DetailSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        setAtomicWriteFaultForTesting(nullptr);
        sheet.reset();
        partial.reset();
        QCoreApplication::processEvents();  // a box still on its way goes to this test's recorder
        if (session)
            session->areas().closeAll();
    }

    // The class as "Ingreso de Notas" leaves it for the sheets: both tables open, area 2
    // selected at its first record, puntos 10, the slot details prepared from `details`.
    void openClass(std::vector<test::ClassRecord> records, int tr = 1, int parcial = 1,
                   const std::vector<test::MemVariable>& details = {})
    {
        test::ClassFolder folder{std::move(records)};
        folder.table.reinforcementGroups = {1, 2, 3};
        folder.assignment.tr = tr;
        folder.assignment.parcial = parcial;
        if (!details.empty()) {
            ASSERT_TRUE(test::writeMem(dir.filePath(kDetails), details));
        }
        QString error;
        session = test::openClassSession(dir.path(), messages, folder, &error);
        ASSERT_TRUE(session) << error.toStdString();
        Variables& v = session->vars();
        v.set(QStringLiteral("puntos"), Value::number(Decimal::fromInt(10)));
        v.set(QStringLiteral("it_n3"), Value::text(QStringLiteral("S")));
        v.set(QStringLiteral("it_comp"), Value::text(QStringLiteral("SI")));
        v.set(QStringLiteral("it_8vo"), Value::text(QStringLiteral("Octavo Año  ")));
        v.set(QStringLiteral("filtro1"), Value::text(kDetails));
        ASSERT_TRUE(SlotDetails::prepare(v, dir.filePath(kDetails), &error)) << error.toStdString();
    }

    void show(const SlotSheet& s)
    {
        sheet = std::make_unique<DetailSheetWindow>(*session, s);
        sheet->setWindowState(Qt::WindowNoState);
        sheet->resize(1400, 800);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
        QCoreApplication::processEvents();  // the cell the sheet opens on is entered
    }

    WorkArea& area() { return *session->areas().area(2); }
    Decimal num(int recno, const char* field)
    {
        return area().table()->value(recno, QString::fromLatin1(field)).asNumber();
    }
    Grid* grid() { return sheet->grid(); }
    void typeSlot(int row, int slot, const char* typed)
    {
        test::typeInto(grid(), row, DetailSheetWindow::ColFirstSlot + slot - 1, QString::fromLatin1(typed));
    }
    void clickSlot(int row, int slot) { test::clickCell(grid(), row, DetailSheetWindow::ColFirstSlot + slot - 1); }
    void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    QByteArray detailsFile()
    {
        QFile file(dir.filePath(kDetails));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    BoxRecorder messages;
    std::unique_ptr<Session> session;
    std::unique_ptr<DetailSheetWindow> sheet;
    std::unique_ptr<PartialSheetWindow> partial;
};

TEST_F(DetailSheetTest, TheWindowOfEachSheet)
{
    struct Case {
        SlotSheet sheet;
        const char* caption;
        const char* average;  // header and field
        const char* field;
        bool maximised;
        QStringList pages;
    } cases[] = {
        {SlotSheet::insumo(1),
         "Notas INSUMO 1",
         "INSUM 1",
         "nota121",
         true,
         {QStringLiteral("Detalles del 1 al 5"), QStringLiteral("del 6 al 10"), QStringLiteral("del 11 al 15")}},
        {SlotSheet::insumo(3),
         "Notas INSUMO 3",
         "INSUM 3",
         "nota123",
         true,
         {QStringLiteral("Detalles del 1 al 5"), QStringLiteral("del 6 al 10"), QStringLiteral("del 11 al 15")}},
        {SlotSheet::reinforcement(2),
         "Notas Refuerzo Académico INSUMO 2",
         "Ref. Acad. 2",
         "nota125",
         false,
         {QStringLiteral("Detalles Refuerzo Académico 2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        sheet.reset();
        if (session)
            session->areas().closeAll();
        openClass({pupil("Álvarez Peña  ", "José", {{c.field, "7.00"}, {"ai2", "9.00"}, {"ra22", "6.00"}}),
                   pupil("Benítez", "Ana", {{c.field, "6.99"}}), pupil("Castro", "Luis")},
                  1, 2);
        session->setDateMode(DateMode::Long);
        {
            DetailSheetWindow fresh(*session, c.sheet);
            EXPECT_EQ(bool(fresh.windowState() & Qt::WindowMaximized), c.maximised);
        }
        EXPECT_EQ(session->dateMode(), DateMode::Short);  // for the rest of the run
        show(c.sheet);
        EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(sheet->isModal());
        EXPECT_TRUE(sheet->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(sheet->windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(bool(sheet->windowFlags() & Qt::WindowMaximizeButtonHint), c.maximised);

        const int n = c.sheet.slotCount();
        QStringList headers{QStringLiteral("Apellidos, Nombres"), QStringLiteral("No.")};
        for (int i = 1; i <= n; ++i)
            headers << QString::number(i);
        headers << QString::fromUtf8(c.average);
        GridModel* m = grid()->model();
        ASSERT_EQ(grid()->columnCount(), headers.size());
        for (int col = 0; col < headers.size(); ++col) {
            EXPECT_EQ(m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), headers[col]);
            EXPECT_EQ(grid()->canFocus(col), col >= DetailSheetWindow::ColFirstSlot && col < sheet->averageColumn())
                << col;
        }
        EXPECT_EQ(m->rowCount(), 3);
        EXPECT_EQ(m->text(0, DetailSheetWindow::ColName), QStringLiteral("Álvarez Peña, José"));
        EXPECT_EQ(m->text(2, DetailSheetWindow::ColNumber), QStringLiteral("3"));
        EXPECT_EQ(m->text(0, sheet->averageColumn()), QStringLiteral("7.00"));
        EXPECT_EQ(m->text(2, sheet->averageColumn()), QString());  // 0 blank
        EXPECT_EQ(m->text(0, DetailSheetWindow::ColFirstSlot + 1),
                  c.sheet.isReinforcement() ? QStringLiteral("6.00") : QString());  // ra22, not ai2
        // Red above 0 and below 7, on the sheet's own grade; 7 and 0 black.
        auto colour = [&](int row) { return m->data(m->index(row, 0), Qt::ForegroundRole).value<QColor>(); };
        EXPECT_EQ(colour(0), QColor(0, 0, 0));
        EXPECT_EQ(colour(1), QColor(255, 0, 0));
        EXPECT_EQ(colour(2), QColor(0, 0, 0));

        EXPECT_EQ(sheet->subjectCodeBox()->text(), QStringLiteral("MAT01"));
        EXPECT_EQ(sheet->subjectNameBox()->text(), QStringLiteral("Matemática"));
        EXPECT_EQ(sheet->levelBox()->text(), QStringLiteral("Octavo Año \"A\""));
        EXPECT_EQ(sheet->specialityBox()->text(), QStringLiteral("Educación General Básica"));
        for (QLineEdit* box :
             {sheet->subjectCodeBox(), sheet->subjectNameBox(), sheet->levelBox(), sheet->specialityBox()})
            EXPECT_TRUE(box->isReadOnly());

        QStringList pages;
        for (int p = 0; p < sheet->pages()->count(); ++p)
            pages << sheet->pages()->tabText(p);
        EXPECT_EQ(pages, c.pages);
        QStringList labels;
        for (QLabel* l : sheet->pages()->findChildren<QLabel*>())
            labels << l->text();
        for (int i = 1; i <= n; ++i) {
            EXPECT_TRUE(labels.contains(QStringLiteral("Detalle %1.").arg(i))) << i;
            EXPECT_TRUE(labels.contains(QStringLiteral("Fecha %1.").arg(i))) << i;
            EXPECT_EQ(sheet->descriptionBox(i)->maxLength(), 20);
        }
        EXPECT_EQ(labels.count(QStringLiteral("dd/mm/aa")), n);
        for (const char* b : {"grabar detalles", "Salir"}) {
            ASSERT_NE(sheet->button(QString::fromLatin1(b)), nullptr) << b;
            EXPECT_EQ(sheet->button(QString::fromLatin1(b))->accessibleName(), QString::fromLatin1(b));
        }
    }
}

TEST_F(DetailSheetTest, EveryLeaveOfASlotCellRunsTheSlotRule)
{
    // The assignment is of term 2, partial 3: those fields are written.
    openClass({pupil("A", "a", {{"nota233", "4.00"}, {"nota23", "6.00"}}),
               pupil("B", "b", {{"ag1", "8.00"}, {"ag2", "10.50"}, {"nota233", "2.00"}, {"nota23", "6.00"}}),
               pupil("C", "c", {{"nota233", "5.00"}, {"nota23", "6.00"}})},
              2, 3);
    show(SlotSheet::insumo(3));
    // Tab, Enter and an arrow key leave the cell; 23 / 3 rounds to 7.67.
    typeSlot(0, 1, "7");
    key(Qt::Key_Tab);
    EXPECT_EQ(num(1, "nota233"), dec("7.00"));
    EXPECT_EQ(num(1, "nota23"), Decimal());
    typeSlot(0, 2, "8");
    key(Qt::Key_Return);
    typeSlot(0, 3, "8");
    key(Qt::Key_Down);
    EXPECT_EQ(num(1, "nota233"), dec("7.67"));
    EXPECT_EQ(grid()->model()->text(0, sheet->averageColumn()), QStringLiteral("7.67"));
    EXPECT_EQ(num(1, "nota113"), Decimal());  // another term and partial: untouched

    // Passing through a cell without typing stores the average again and clears the partial
    // grade; the slot above the ceiling, in a cell not touched, becomes 0.
    EXPECT_EQ(area().recno(), 2);  // the arrow went down to the second student
    clickSlot(1, 5);
    clickSlot(2, 5);
    EXPECT_EQ(num(2, "ag2"), Decimal());
    EXPECT_EQ(num(2, "nota233"), dec("8.00"));
    EXPECT_EQ(num(2, "nota23"), Decimal());
    EXPECT_EQ(grid()->model()->text(1, DetailSheetWindow::ColFirstSlot + 1), QString());

    // A row without any slot grade keeps its average and its partial grade.
    clickSlot(2, 1);
    EXPECT_EQ(num(3, "nota233"), dec("5.00"));
    EXPECT_EQ(num(3, "nota23"), dec("6.00"));

    // Moving into the details pages leaves the cell too; a negative slot counts in the sum.
    typeSlot(2, 4, "-2");
    key(Qt::Key_Tab);
    typeSlot(2, 6, "8");
    sheet->pages()->setCurrentIndex(1);
    QTest::mouseClick(sheet->descriptionBox(7), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(num(3, "ag6"), dec("8.00"));
    EXPECT_EQ(num(3, "nota233"), dec("6.00"));
    EXPECT_EQ(num(3, "nota23"), Decimal());
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(DetailSheetTest, LeavingSlotOneOfTheFirstInputSheetWithoutGradesClearsTheAverage)
{
    const std::vector<test::ClassRecord> zeros{
        pupil("A", "a", {{"nota111", "6.00"}, {"nota112", "6.00"}, {"nota11", "5.00"}}),
        pupil("B", "b", {{"nota111", "6.00"}, {"nota112", "6.00"}, {"nota11", "5.00"}})};
    for (const int k : {1, 2}) {
        SCOPED_TRACE(k);
        sheet.reset();
        if (session)
            session->areas().closeAll();
        openClass(zeros);
        show(SlotSheet::insumo(k));
        const QByteArray average = QByteArrayLiteral("nota11") + QByteArray::number(k);
        // The sheet opens on slot 1 of the first student; moving on leaves it.
        key(Qt::Key_Tab);
        EXPECT_EQ(num(1, average.constData()), k == 1 ? Decimal() : dec("6.00"));
        EXPECT_EQ(num(1, "nota11"), dec("5.00"));
        // Another slot of a row without grades changes nothing, in either sheet.
        clickSlot(1, 3);
        clickSlot(1, 4);
        EXPECT_EQ(num(2, average.constData()), dec("6.00"));
        EXPECT_EQ(num(2, "nota11"), dec("5.00"));
    }
}

TEST_F(DetailSheetTest, ReinforcementSheetsStoreTheReinforcementGrade)
{
    openClass({pupil("A", "a", {{"nota115", "9.99"}, {"nota11", "8.00"}, {"nota112", "6.00"}}),
               pupil("B", "b", {{"nota115", "3.00"}, {"nota11", "8.00"}})});
    show(SlotSheet::reinforcement(2));
    typeSlot(0, 1, "6");
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);  // through slot 2 without typing
    typeSlot(0, 3, "9");
    key(Qt::Key_Tab);
    EXPECT_EQ(num(1, "ra21"), dec("6.00"));
    EXPECT_EQ(num(1, "nota115"), dec("7.50"));
    EXPECT_EQ(num(1, "nota11"), Decimal());
    EXPECT_EQ(num(1, "nota112"), dec("6.00"));
    // All four slots 0: the grade typed in the partial grade sheet stays, in every cell.
    clickSlot(1, 1);
    clickSlot(1, 4);
    clickSlot(0, 4);
    EXPECT_EQ(num(2, "nota115"), dec("3.00"));
    EXPECT_EQ(num(2, "nota11"), dec("8.00"));
    // The colour follows the grade this sheet writes.
    GridModel* m = grid()->model();
    EXPECT_EQ(m->data(m->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
}

TEST_F(DetailSheetTest, WaysOut)
{
    struct Case {
        const char* name;
        int way;              // 0 "Salir", 1 Esc, 2 the close box
        const char* average;  // nota112 afterwards
        QDialog::DialogCode result;
    } cases[] = {
        {"Salir leaves the cell first", 0, "8.50", QDialog::Accepted},
        {"Esc keeps the typed value and runs no rule", 1, "1.00", QDialog::Rejected},
        {"the close box too", 2, "1.00", QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.reset();
        if (session)
            session->areas().closeAll();
        openClass({pupil("A", "a"), pupil("B", "b"),
                   pupil("C", "c", {{"ai1", "8.00"}, {"nota112", "1.00"}, {"nota11", "5.00"}})});
        show(SlotSheet::insumo(2));
        typeSlot(2, 2, "9");  // still being typed
        if (c.way == 0)
            QTest::mouseClick(sheet->button(QStringLiteral("Salir")), Qt::LeftButton);
        else if (c.way == 1)
            key(Qt::Key_Escape);
        else
            sheet->close();
        QCoreApplication::processEvents();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(sheet->result(), c.result);
        EXPECT_EQ(num(3, "ai2"), dec("9.00"));
        EXPECT_EQ(num(3, "nota112"), dec(c.average));
        EXPECT_EQ(num(3, "nota11"), c.way == 0 ? Decimal() : dec("5.00"));
        // The pointer stays on the row that last had the focus.
        EXPECT_EQ(area().recno(), 3);
        EXPECT_TRUE(messages.boxes.empty());
    }
}

TEST_F(DetailSheetTest, AGradeThatCannotBeWrittenIsToldWithAStopBox)
{
    openClass({pupil("A", "a", {{"ai1", "8.00"}, {"nota112", "8.00"}})});
    show(SlotSheet::insumo(2));
    ASSERT_TRUE(test::actAsFullDisk(dir.filePath(test::kClassTableFile)));
    typeSlot(0, 2, "6");
    key(Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.boxes.empty(); }, 2000));
    ASSERT_EQ(messages.boxes.size(), size_t(1));
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_TRUE(messages.boxes[0].text.contains(test::kClassTableFile)) << messages.boxes[0].text.toStdString();
    EXPECT_EQ(num(1, "ai2"), Decimal());
    EXPECT_EQ(num(1, "nota112"), dec("8.00"));
}

// A slot typed above the field is a grade above the ceiling: 0, and not counted.
TEST_F(DetailSheetTest, ATypedSlotIsNeverShortened)
{
    openClass({pupil("A", "a", {{"ta2", "8.00"}})});
    show(SlotSheet::insumo(1));
    for (const char* typed : {"100", "105", "1000"}) {
        typeSlot(0, 1, typed);
        key(Qt::Key_Tab);
        EXPECT_EQ(num(1, "ta1"), Decimal()) << typed;
        EXPECT_EQ(num(1, "nota111"), dec("8.00")) << typed;
    }
    typeSlot(0, 1, "4.355");
    key(Qt::Key_Tab);
    EXPECT_EQ(num(1, "ta1"), dec("4.36"));
    EXPECT_EQ(num(1, "nota111"), dec("6.18"));  // 12.36 / 2
    EXPECT_TRUE(messages.boxes.empty());
}

// An average that its field cannot hold: the rule writes nothing, not even the caps, and the
// stop box comes once, although it takes the focus from the grid.
TEST_F(DetailSheetTest, ASlotAverageThatDoesNotFitLeavesTheRowAsItWas)
{
    openClass(
        {pupil("A", "a",
               {{"ra12", "-9.99"}, {"ra13", "-9.99"}, {"ra14", "10.50"}, {"nota114", "5.00"}, {"nota11", "7.00"}}),
         pupil("B", "b")});
    show(SlotSheet::reinforcement(1));
    messages.takesFocus = true;
    typeSlot(0, 1, "0.01");  // 0.01 - 9.99 - 9.99 over one slot: -19.97, 6 wide
    key(Qt::Key_Tab);
    QTest::qWait(100);
    ASSERT_EQ(messages.boxes.size(), size_t(1));
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_TRUE(messages.boxes[0].text.contains(QStringLiteral("nota114"), Qt::CaseInsensitive))
        << messages.boxes[0].text.toStdString();
    EXPECT_EQ(num(1, "ra11"), dec("0.01"));  // the cell's own value, which fits
    EXPECT_EQ(num(1, "ra14"), dec("10.50"));
    EXPECT_EQ(num(1, "nota114"), dec("5.00"));
    EXPECT_EQ(num(1, "nota11"), dec("7.00"));
}

}  // namespace

namespace {

// Julian day of a date as the slot-detail file stores it, as the outside reader prints it.
QString julian(int y, int m, int d)
{
    return QString::number(QDate(y, m, d).toJulianDay()) + QStringLiteral(".0");
}

// Keys of any character, as a keyboard layout that has them sends them.
void keys(QWidget* box, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clicks into a box, replaces its text by typing and leaves it with Tab.
void typeText(QWidget* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    keys(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

TEST_F(DetailSheetTest, SlotDetailsAreEditedInMemoryAndSavedWhole)
{
    openClass({pupil("A", "a")}, 1, 1,
              {{QStringLiteral("I101D"), QStringLiteral("C"), QStringLiteral("Lección oral")},
               {QStringLiteral("I101F"), QStringLiteral("D"), QStringLiteral("2024-02-01")},
               {QStringLiteral("I201D"), QStringLiteral("C"), QStringLiteral("Prueba")},
               {QStringLiteral("I201F"), QStringLiteral("D"), QStringLiteral("2024-03-01")},
               {QStringLiteral("I304DR"), QStringLiteral("C"), QStringLiteral("Refuerzo final")},
               {QStringLiteral("I304FR"), QStringLiteral("D"), QStringLiteral("2024-05-30")},
               {QStringLiteral("OTRO"), QStringLiteral("C"), QStringLiteral("no es detalle")}});
    const Variables& vars = session->vars();
    show(SlotSheet::insumo(2));
    // Shown in the system's short form.
    EXPECT_EQ(sheet->descriptionBox(1)->text(), QStringLiteral("Prueba"));
    EXPECT_EQ(sheet->dateBox(1)->text(), QStringLiteral("1/3/24"));
    EXPECT_EQ(sheet->dateBox(2)->text(), QString());

    // A description takes at most 20 characters, kept as a text of 20.
    sheet->pages()->setCurrentIndex(1);
    typeText(sheet->descriptionBox(7), QStringLiteral("Exposición grupal de ciencias"));
    EXPECT_EQ(sheet->descriptionBox(7)->text(), QStringLiteral("Exposición grupal de"));
    EXPECT_EQ(vars.text(QStringLiteral("I207D")), QStringLiteral("Exposición grupal de"));
    typeText(sheet->descriptionBox(8), QStringLiteral("Tarea"));
    EXPECT_EQ(vars.text(QStringLiteral("I208D")), QStringLiteral("Tarea               "));
    // A character that the file's code page lacks is refused as it is typed: what the box
    // shows is what is saved.
    typeText(sheet->descriptionBox(9), QStringLiteral("Łección Ω€"));
    EXPECT_EQ(sheet->descriptionBox(9)->text(), QStringLiteral("ección €"));
    // A date it can read is taken; one it cannot read is not, and the box shows the last one.
    typeText(sheet->dateBox(7), QStringLiteral("15/3/24"));
    EXPECT_EQ(vars.date(QStringLiteral("I207F")), QDate(2024, 3, 15));
    typeText(sheet->dateBox(8), QStringLiteral("31/2/24"));
    EXPECT_TRUE(vars.date(QStringLiteral("I208F")).isNull());
    EXPECT_EQ(sheet->dateBox(8)->text(), QString());
    sheet->pages()->setCurrentIndex(0);
    typeText(sheet->dateBox(1), QStringLiteral("30/2/24"));
    EXPECT_EQ(vars.date(QStringLiteral("I201F")), QDate(2024, 3, 1));
    EXPECT_EQ(sheet->dateBox(1)->text(), QStringLiteral("1/3/24"));
    // A date still being typed when the button is pressed is taken first.
    QTest::mouseClick(sheet->dateBox(2), Qt::LeftButton);
    keys(sheet->dateBox(2), QStringLiteral("2/4/2024"));

    QTest::mouseClick(sheet->button(QStringLiteral("grabar detalles")), Qt::LeftButton);
    ASSERT_EQ(messages.boxes.size(), size_t(1));
    EXPECT_EQ(messages.boxes[0].text, QStringLiteral("Grabar listo"));
    EXPECT_EQ(messages.boxes[0].title, QStringLiteral("Orvane B."));
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(messages.boxes[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(messages.boxes[0].timeoutMs, 500);
    EXPECT_TRUE(sheet->isVisible());
    QTest::mouseClick(sheet->button(QStringLiteral("Salir")), Qt::LeftButton);

    // A reinforcement sheet saves every value of the class too, those of the inputs included.
    show(SlotSheet::reinforcement(3));
    typeText(sheet->descriptionBox(2), QStringLiteral("Taller"));
    QTest::mouseClick(sheet->button(QStringLiteral("grabar detalles")), Qt::LeftButton);
    ASSERT_EQ(messages.boxes.size(), size_t(2));

    const test::MemDump dump = test::memReadDump(dir.filePath(kDetails));
    ASSERT_TRUE(dump.ok) << dump.error.toStdString();
    QStringList names;
    for (const test::MemEntry& e : dump.entries)
        names << e.name;
    QStringList want;
    for (const QString& n : SlotDetails::names())
        want << n.toUpper();
    EXPECT_EQ(names, want);  // the 114 and nothing else
    const QString blank(20, QLatin1Char(' '));
    const std::pair<const char*, QString> values[] = {
        {"I101D", QStringLiteral("Lección oral")},
        {"I101F", julian(2024, 2, 1)},
        {"I201D", QStringLiteral("Prueba")},
        {"I201F", julian(2024, 3, 1)},
        {"I202F", julian(2024, 4, 2)},
        {"I207D", QStringLiteral("Exposición grupal de")},
        {"I207F", julian(2024, 3, 15)},
        {"I208D", QStringLiteral("Tarea               ")},
        {"I209D", QStringLiteral("ección €            ")},
        {"I208F", QStringLiteral("0.0")},
        {"I215D", blank},
        {"I315F", QStringLiteral("0.0")},
        {"I302DR", QStringLiteral("Taller              ")},
        {"I304DR", QStringLiteral("Refuerzo final")},
        {"I304FR", julian(2024, 5, 30)},
        {"I101DR", blank},
    };
    for (const auto& [name, value] : values) {
        const test::MemEntry* e = dump.find(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->type,
                  SlotDetails::isDateName(QString::fromLatin1(name)) ? QStringLiteral("D") : QStringLiteral("C"))
            << name;
        EXPECT_EQ(e->value, value) << name;
    }
}

TEST_F(DetailSheetTest, EscKeepsADetailBeingTypedInMemoryAndWritesNoFile)
{
    openClass({pupil("A", "a")});
    const QByteArray before = detailsFile();
    show(SlotSheet::reinforcement(1));
    typeText(sheet->descriptionBox(4), QStringLiteral("Taller"));
    QTest::mouseClick(sheet->dateBox(4), Qt::LeftButton);
    keys(sheet->dateBox(4), QStringLiteral("9/5/24"));
    QTest::keyClick(sheet->dateBox(4), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(session->vars().text(QStringLiteral("I104DR")), QStringLiteral("Taller              "));
    EXPECT_EQ(session->vars().date(QStringLiteral("I104FR")), QDate(2024, 5, 9));
    EXPECT_EQ(detailsFile(), before);  // only "grabar detalles" writes the file
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(DetailSheetTest, ASaveThatFailsIsToldAndTheFileStaysAsItWas)
{
    openClass({pupil("A", "a")}, 1, 1, {{QStringLiteral("I101D"), QStringLiteral("C"), QStringLiteral("Guardado")}});
    const QByteArray before = detailsFile();
    ASSERT_FALSE(before.isEmpty());
    show(SlotSheet::insumo(1));
    typeText(sheet->descriptionBox(1), QStringLiteral("Nuevo"));
    setAtomicWriteFaultForTesting([](const char* step) { return std::string_view(step) != "rename"; });
    QTest::mouseClick(sheet->button(QStringLiteral("grabar detalles")), Qt::LeftButton);
    setAtomicWriteFaultForTesting(nullptr);
    ASSERT_EQ(messages.boxes.size(), size_t(1));
    EXPECT_EQ(messages.boxes[0].icon, MsgIcon::Stop);
    EXPECT_TRUE(messages.boxes[0].text.contains(kDetails)) << messages.boxes[0].text.toStdString();
    EXPECT_EQ(detailsFile(), before);
    // The edit is still in memory, and the next save writes it.
    QTest::mouseClick(sheet->button(QStringLiteral("grabar detalles")), Qt::LeftButton);
    ASSERT_EQ(messages.boxes.size(), size_t(2));
    EXPECT_EQ(messages.boxes[1].text, QStringLiteral("Grabar listo"));
    const test::MemDump dump = test::memReadDump(dir.filePath(kDetails));
    ASSERT_TRUE(dump.ok) << dump.error.toStdString();
    ASSERT_NE(dump.find(QStringLiteral("I101D")), nullptr);
    EXPECT_EQ(dump.find(QStringLiteral("I101D"))->value, QStringLiteral("Nuevo               "));
}

TEST_F(DetailSheetTest, TheSixButtonsOfThePartialGradeSheet)
{
    openClass({pupil("A", "a"), pupil("B", "b", {{"ta1", "9.00"}, {"nota111", "5.00"}}), pupil("C", "c")});
    partial = std::make_unique<PartialSheetWindow>(*session, 1, 1);
    partial->setWindowState(Qt::WindowNoState);
    partial->resize(1400, 800);
    partial->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(partial.get()));
    using P = PartialSheetWindow;
    const struct {
        const char* button;
        const char* form;
        int column;  // of the partial grade sheet, that has the focus afterwards
    } cases[] = {
        {"Insumo 1", "nota-i1", P::ColIns1},     {"Insumo 2", "nota-i2", P::ColIns2},
        {"Insumo 3", "nota-i3", P::ColIns3},     {"Ref.Acad. 1", "nota-ra1", P::ColIns1},
        {"Ref.Acad. 2", "nota-ra2", P::ColIns1}, {"Ref.Acad. 3", "nota-ra3", P::ColIns1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        test::clickCell(partial->grid(), 2, P::ColRef2);  // the third student current
        // In the sheet the button runs: the second student's first slot, then "Salir".
        QString ran;
        int openedOn = 0;
        QTimer inside;
        inside.setInterval(10);
        QObject::connect(&inside, &QTimer::timeout, [&] {
            auto* w = qobject_cast<DetailSheetWindow*>(QApplication::activeModalWidget());
            if (!w || QApplication::activeWindow() != w)
                return;  // a click before the window is active gives no cell the focus
            inside.stop();
            ran = w->objectName();
            openedOn = area().recno();
            test::clickCell(w->grid(), 1, DetailSheetWindow::ColFirstSlot);
            QTest::mouseClick(w->button(QStringLiteral("Salir")), Qt::LeftButton);
        });
        inside.start();
        QTest::mouseClick(partial->button(QString::fromLatin1(c.button)), Qt::LeftButton);
        inside.stop();
        EXPECT_EQ(ran, QString::fromLatin1(c.form));
        EXPECT_EQ(openedOn, 1);
        // Entered once the partial grade sheet is active again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return partial->grid()->activeCell().has_value(); }, 2000));
        EXPECT_EQ(*partial->grid()->activeCell(), (Grid::Cell{c.column, 2}));
        EXPECT_TRUE(partial->grid()->view()->hasFocus());
        // What the sheet stored shows in the partial grade sheet.
        EXPECT_EQ(partial->grid()->model()->text(1, P::ColIns1), QStringLiteral("9.00"));
    }
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
