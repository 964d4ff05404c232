// The grid on the offscreen platform: display rules, focus rules and the once-per-leave events.

#include "platform/widgets/Grid.h"
#include "data/NumberWidth.h"
#include "data/TableFormat.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridFieldValidator.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridView.h"
#include "platform/widgets/SheetFrame.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "support/PrintValue.h"
#include "support/TestApplication.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScreen>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace talvero;

namespace {

// Records in memory, with a record pointer, like an open work area.
class MemorySource : public GridSource {
public:
    std::vector<FieldInfo> fields{
        {QStringLiteral("name"), 'C', 20, 0},  {QStringLiteral("g1"), 'N', 5, 2},  {QStringLiteral("g2"), 'N', 5, 2},
        {QStringLiteral("letter"), 'C', 1, 0}, {QStringLiteral("abs"), 'N', 3, 0},
    };
    std::vector<std::map<QString, Value>> rows;
    int pointer = 1;

    int recordCount() const override { return static_cast<int>(rows.size()); }
    int recno() const override { return pointer; }
    void goTo(int r) override { pointer = r; }
    Value value(int r, const QString& f) const override
    {
        if (r < 1 || r > recordCount())
            return {};
        const auto& row = rows[static_cast<size_t>(r - 1)];
        const auto it = row.find(f);
        return it == row.end() ? Value() : it->second;
    }
    bool set(const QString& f, const Value& v) override
    {
        if (pointer < 1 || pointer > recordCount())
            return false;
        if (!failure.isEmpty())
            return false;
        rows[static_cast<size_t>(pointer - 1)][f] = v;
        ++writes;
        return true;
    }
    std::optional<FieldInfo> field(const QString& name) const override
    {
        for (const auto& f : fields)
            if (f.name == name)
                return f;
        return std::nullopt;
    }
    QString lastError() const override { return failure; }
    Decimal num(int r, const QString& f) const { return value(r, f).asNumber(); }
    QString text(int r, const QString& f) const { return value(r, f).asText(); }
    int writes = 0;
    QString failure;  // when set, every write fails with this text
};

Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

void typeText(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

// What a widget has painted since it was last cleared.
class PaintLog : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// Two pictures of one size whose every pixel differs by at most `tolerance` in each channel.
bool sameWithin(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                return false;
        }
    return true;
}

struct Event {
    QString kind;  // "enter", "leave", "click"
    int column = -1;
    int recno = 0;
    int pointer = 0;    // record pointer while the handler ran
    QString g1AtLeave;  // the left row's g1 as stored when the handler ran
};

class GridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override
    {
        for (int i = 0; i < 4; ++i)
            src.rows.push_back({{QStringLiteral("name"), Value::text(QStringLiteral("Alumno %1").arg(i + 1))},
                                {QStringLiteral("g1"), Value::number(Decimal())},
                                {QStringLiteral("g2"), Value::number(Decimal::fromInt(i + 5))},
                                {QStringLiteral("letter"), Value::text(QStringLiteral(" "))},
                                {QStringLiteral("abs"), Value::number(Decimal())}});
        window = std::make_unique<QWidget>();
        auto* layout = new QHBoxLayout(window.get());
        grid = new Grid(window.get());
        button = new QPushButton(QStringLiteral("Botón"), window.get());
        layout->addWidget(grid);
        layout->addWidget(button);
        grid->addColumn({QStringLiteral("Nombre"), QStringLiteral("name"), {}, false});
        grid->addColumn({QStringLiteral("1"), QStringLiteral("g1"), {}, true, true});
        grid->addColumn({QStringLiteral("2"), QStringLiteral("g2"), {}, true, true});
        grid->addColumn({QStringLiteral("Comp."), QStringLiteral("letter"), {}, true, false, true});
        grid->addColumn({QStringLiteral("Faltas"), QStringLiteral("abs"), {}, false, true});
        grid->addColumn({QString(), {}, [](int recno) { return QString::number(recno); }});
        grid->addGroup(1, 2, QStringLiteral("INSUMO"));
        grid->setSource(&src);
        QObject::connect(grid, &Grid::cellEntered, grid, [this](int c, int r) {
            events.push_back({QStringLiteral("enter"), c, r, src.pointer, {}});
        });
        QObject::connect(grid, &Grid::cellLeft, grid, [this](int c, int r) {
            events.push_back({QStringLiteral("leave"), c, r, src.pointer, src.num(r, QStringLiteral("g1")).toString()});
        });
        QObject::connect(button, &QPushButton::clicked, button, [this] {
            events.push_back({QStringLiteral("click"), -1, 0, src.pointer, {}});
        });
        window->resize(900, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QModelIndex at(int row, int col) const { return grid->model()->index(row, col); }
    void clickCell(int row, int col)
    {
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                          grid->view()->visualRect(at(row, col)).center());
    }
    // Focus on a cell by the mouse, then let the queued enter run.
    void focusCell(int row, int col)
    {
        clickCell(row, col);
        QCoreApplication::processEvents();
    }
    int count(const QString& kind) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.kind == kind;
        return n;
    }
    std::vector<Event> leaves() const
    {
        std::vector<Event> out;
        for (const auto& e : events)
            if (e.kind == QLatin1String("leave"))
                out.push_back(e);
        return out;
    }

    MemorySource src;
    std::unique_ptr<QWidget> window;
    Grid* grid = nullptr;
    QPushButton* button = nullptr;
    std::vector<Event> events;
};

TEST_F(GridTest, ShowsZeroBlankFixedDecimalsComputedColumnsAndHeaders)
{
    src.rows[1][QStringLiteral("g1")] = Value::number(dec("8.5"));
    GridModel* m = grid->model();
    EXPECT_EQ(m->text(0, 1), QString());  // 0 blank
    EXPECT_EQ(m->text(1, 1), QStringLiteral("8.50"));
    EXPECT_EQ(m->text(0, 2), QStringLiteral("5.00"));
    EXPECT_EQ(m->text(0, 0), QStringLiteral("Alumno 1"));
    EXPECT_EQ(m->text(3, 5), QStringLiteral("4"));  // computed from the record number
    EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Comp."));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QStringLiteral("Comp."));
    grid->setHeader(2, QString());
    EXPECT_EQ(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString());
    EXPECT_TRUE(m->flags(at(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(at(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(at(0, 5)) & Qt::ItemIsEditable);

    grid->setColumnBackground(4, QColor(240, 240, 240));
    EXPECT_EQ(m->data(at(2, 4), Qt::BackgroundRole).value<QColor>(), QColor(240, 240, 240));
    grid->setRowColour([this](int r) {
        return src.num(r, QStringLiteral("g2")) < Decimal::fromInt(7) ? QColor(255, 0, 0) : QColor(0, 0, 0);
    });
    EXPECT_EQ(m->data(at(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(m->data(at(2, 5), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
}

// A typed number reaches the store step whole: stored as typed (or as the column's rule makes
// it) when the field holds it, else refused by name with the old value kept; never cut to fit.
TEST_F(GridTest, ATypedNumberIsStoredWholeOrRefusedNeverShortened)
{
    // g2 bounds its grades as a grade cell does: above 10, 0; else rounded to the field's decimals.
    grid->model()->column(2).numberRule = [](const Decimal& typed, const FieldInfo& f) {
        return typed > Decimal::fromInt(10) ? Decimal() : typed.rounded(f.decimals);
    };
    QStringList told;
    QObject::connect(grid, &Grid::writeFailed, grid, [&](const QString& e) { told << e; });
    // A letter is refused at the key ("7a"): what is shown is what is stored. "-12.50" and
    // "-10.00" are 6 wide, and no rule bounds a grade below.
    struct Case {
        int column;  // g1 (no rule) or g2, both 5 wide with 2 decimals
        const char* typed;
        const char* stored;  // nullptr: refused, the old 3 kept
    } cases[] = {
        {1, "8,5", "8.5"},    {1, "8.25", "8.25"}, {1, "12.340", "12.34"}, {1, "12.345", nullptr},
        {1, "123", nullptr},  {1, "100", nullptr}, {1, "7a", "7"},         {1, "8 5", "85"},
        {1, "", "0"},         {1, ".5", "0.5"},    {1, "-3", "-3"},        {1, "-12.5", nullptr},
        {1, "3-2", "32"},     {1, "--4", "-4"},    {1, "-", "0"},          {2, "100", "0"},
        {2, "105", "0"},      {2, "1000", "0"},    {2, "10.001", "0"},     {2, "10", "10"},
        {2, "4.355", "4.36"}, {2, "9.999", "10"},  {2, "-10", nullptr},
    };
    for (const auto& c : cases) {
        const QString field = c.column == 1 ? QStringLiteral("g1") : QStringLiteral("g2");
        src.rows[0][field] = Value::number(Decimal::fromInt(3));
        grid->refresh();
        told.clear();
        focusCell(0, c.column);
        QTest::keyClick(grid->view(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        typeText(QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const std::string label = field.toStdString() + " " + c.typed;
        EXPECT_EQ(src.num(1, field), dec(c.stored ? c.stored : "3")) << label;
        if (c.stored) {
            EXPECT_TRUE(told.isEmpty()) << label;
        } else {
            ASSERT_EQ(told.size(), 1) << label;
            EXPECT_TRUE(told[0].contains(QStringLiteral("campo ") + field)) << told[0].toStdString();
            EXPECT_EQ(grid->model()->text(0, c.column), QStringLiteral("3.00")) << label;
        }
    }
    src.rows[0][QStringLiteral("g1")] = Value::number(dec("8.5"));
    grid->refresh();
    EXPECT_EQ(grid->model()->text(0, 1), QStringLiteral("8.50"));  // shown with "."
}

// What the store step takes is what the table stores; the editor itself takes any number.
TEST(GridWidthRule, TheStoreStepTakesExactlyWhatTheTableStores)
{
    struct Case {
        int width;
        int decimals;
        const char* typed;
        bool fits;
        const char* stored;  // the field's bytes when it fits
    } cases[] = {
        {5, 2, "99.99", true, "99.99"},
        {5, 2, "100.00", false, ""},
        {5, 2, "100", false, ""},
        {5, 2, "-9.99", true, "-9.99"},
        {5, 2, "-99.99", false, ""},
        {5, 2, "-10", false, ""},
        {5, 2, "12.345", false, ""},
        {5, 2, "12.340", true, "12.34"},
        {5, 2, "0.5", true, " 0.50"},
        // The "0" before the point goes when only that makes the value fit.
        {3, 2, "0.50", true, ".50"},
        {3, 2, ".5", true, ".50"},
        {3, 2, "1.5", false, ""},
        {3, 2, "-.5", false, ""},
        {4, 2, "-0.5", true, "-.50"},
        {4, 1, "-0.5", true, "-0.5"},
        {3, 0, "999", true, "999"},
        {3, 0, "-99", true, "-99"},
        {3, 0, "-999", false, ""},
        {3, 0, "1.5", false, ""},
        {1, 0, "-1", false, ""},
        {1, 0, "9", true, "9"},
    };
    for (const Case& c : cases) {
        const FieldInfo f{QStringLiteral("n"), 'N', c.width, c.decimals};
        const std::string label = std::string(c.typed) + " in N(" + std::to_string(c.width) + ","
                                  + std::to_string(c.decimals) + ")";
        QString input = QString::fromLatin1(c.typed);
        int pos = 0;
        EXPECT_EQ(GridFieldValidator(f, false).validate(input, pos), QValidator::Acceptable) << label;
        EXPECT_EQ(fitNumber(dec(c.typed), c.width, c.decimals) == NumberFit::Fits, c.fits) << label;
        QByteArray out(c.width, '\0');
        QString reason;
        EXPECT_EQ(encodeField(f, Value::number(dec(c.typed)), 1252, out.data(), &reason), c.fits) << label;
        if (c.fits) {
            EXPECT_EQ(out, QByteArray(c.stored).rightJustified(c.width, ' ')) << label;
        }
    }
    // Only what is not a number at all is refused at the key.
    for (const char* typed : {"a", "1.2.3", "--", "1-", "1e3"}) {
        QString input = QString::fromLatin1(typed);
        int pos = 0;
        EXPECT_EQ(GridFieldValidator({QStringLiteral("n"), 'N', 5, 2}, false).validate(input, pos), QValidator::Invalid)
            << typed;
    }
}

TEST_F(GridTest, PassingThroughAnOpenEditorWritesNothing)
{
    src.rows[0][QStringLiteral("letter")] = Value::text(QStringLiteral("b"));
    focusCell(0, 3);
    QTest::keyClick(grid->view(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(src.writes, 0);
    EXPECT_EQ(src.text(1, QStringLiteral("letter")), QStringLiteral("b"));
    EXPECT_EQ(count(QStringLiteral("leave")), 1);  // it was still a leave
}

TEST_F(GridTest, AFailedWriteIsToldOnceAndTheCellKeepsItsStoredValue)
{
    src.failure = QStringLiteral("No se pudo grabar en la tabla x.dbf: disco lleno.");
    QStringList told;
    QObject::connect(grid, &Grid::writeFailed, grid, [&](const QString& e) { told << e; });
    focusCell(1, 2);
    typeText(QStringLiteral("9"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(told, QStringList{src.failure});
    EXPECT_EQ(src.num(2, QStringLiteral("g2")), Decimal::fromInt(6));
    EXPECT_EQ(grid->model()->text(1, 2), QStringLiteral("6.00"));
    EXPECT_EQ(count(QStringLiteral("leave")), 1);  // the leave still happened
}

TEST_F(GridTest, LettersAreUpperCasedAsTyped)
{
    focusCell(2, 3);
    typeText(QStringLiteral("c"));
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("C"));
    typeText(QStringLiteral("d"));  // one position
    EXPECT_EQ(edit->text(), QStringLiteral("C"));
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(src.text(3, QStringLiteral("letter")), QStringLiteral("C"));
}

TEST_F(GridTest, ColumnsThatAreNotEditableTakeNoFocus)
{
    // A click on the name column lands on the nearest editable column of that row.
    focusCell(2, 0);
    EXPECT_EQ(grid->view()->currentIndex(), at(2, 1));
    ASSERT_TRUE(grid->activeCell());
    EXPECT_EQ(*grid->activeCell(), (Grid::Cell{1, 3}));
    EXPECT_EQ(src.pointer, 3);
    // A click on the read-only absences column: its nearest editable neighbour.
    focusCell(1, 4);
    EXPECT_EQ(grid->view()->currentIndex(), at(1, 3));
    // Tab skips the read-only columns and goes on to the next row.
    QTest::keyClick(grid->view(), Qt::Key_Tab);
    EXPECT_EQ(grid->view()->currentIndex(), at(2, 1));
    QTest::keyClick(grid->view(), Qt::Key_Left);
    EXPECT_EQ(grid->view()->currentIndex(), at(2, 1));
    QTest::keyClick(grid->view(), Qt::Key_End);
    EXPECT_EQ(grid->view()->currentIndex(), at(2, 3));
    // A column made read-only later loses its focus too.
    grid->setColumnEditable(2, false);
    EXPECT_FALSE(grid->canFocus(2));
    EXPECT_EQ(grid->nearestFocusable(2), 3);  // a tie goes right
    QTest::keyClick(grid->view(), Qt::Key_Home);
    QTest::keyClick(grid->view(), Qt::Key_Right);
    EXPECT_EQ(grid->view()->currentIndex(), at(2, 3));
}

TEST_F(GridTest, LeavingToAnotherCellFiresOnceAfterTheValueIsStored)
{
    focusCell(0, 1);
    ASSERT_EQ(count(QStringLiteral("enter")), 1);
    typeText(QStringLiteral("9.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(count(QStringLiteral("leave")), 1);  // at once, not through a queued store
    const auto l = leaves();
    EXPECT_EQ(l[0].column, 1);
    EXPECT_EQ(l[0].recno, 1);
    EXPECT_EQ(l[0].pointer, 1);
    EXPECT_EQ(l[0].g1AtLeave, QStringLiteral("9.5"));
    EXPECT_EQ(events.back().kind, QStringLiteral("enter"));
    EXPECT_EQ(events.back().column, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("leave")), 1);
    EXPECT_EQ(count(QStringLiteral("enter")), 2);
}

TEST_F(GridTest, LeavingToAnotherRowRunsOnTheRowLeftThenMovesThePointer)
{
    focusCell(1, 1);
    typeText(QStringLiteral("7"));
    clickCell(3, 2);  // a click elsewhere while the edit is open
    QCoreApplication::processEvents();
    ASSERT_EQ(count(QStringLiteral("leave")), 1);
    const auto l = leaves();
    EXPECT_EQ(l[0].recno, 2);
    EXPECT_EQ(l[0].pointer, 2);
    EXPECT_EQ(l[0].g1AtLeave, QStringLiteral("7"));
    EXPECT_EQ(src.pointer, 4);
    ASSERT_TRUE(grid->activeCell());
    EXPECT_EQ(*grid->activeCell(), (Grid::Cell{2, 4}));
    // Arrow keys without an edit leave too.
    QTest::keyClick(grid->view(), Qt::Key_Up);
    EXPECT_EQ(count(QStringLiteral("leave")), 2);
    EXPECT_EQ(leaves()[1].recno, 4);
    EXPECT_EQ(src.pointer, 3);
}

TEST_F(GridTest, EnterStoresAtOnceAndMovesOn)
{
    focusCell(0, 2);
    typeText(QStringLiteral("6,75"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // No queued store: the value is there when the key press returns.
    EXPECT_EQ(src.num(1, QStringLiteral("g2")), dec("6.75"));
    EXPECT_EQ(count(QStringLiteral("leave")), 1);
    EXPECT_EQ(grid->view()->currentIndex(), at(0, 3));
}

TEST_F(GridTest, LeavingToAButtonFiresBeforeTheButtonActs)
{
    focusCell(2, 1);
    typeText(QStringLiteral("8"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(count(QStringLiteral("leave")), 1);
    ASSERT_EQ(count(QStringLiteral("click")), 1);
    std::vector<QString> order;
    for (const auto& e : events)
        order.push_back(e.kind);
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("enter"), QStringLiteral("leave"), QStringLiteral("click")}));
    EXPECT_EQ(leaves()[0].g1AtLeave, QStringLiteral("8"));
    EXPECT_FALSE(grid->activeCell());
    // The button's own explicit leave (for presses that do not move the focus) does nothing now.
    grid->leaveCell();
    EXPECT_EQ(count(QStringLiteral("leave")), 1);
    // Coming back by the keyboard enters the current cell again, once.
    grid->view()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(count(QStringLiteral("enter")), 2);
    EXPECT_EQ(*grid->activeCell(), (Grid::Cell{1, 3}));
}

TEST_F(GridTest, AnExplicitLeaveStoresTheEditOnceAndTheFocusMoveAfterItFiresNothing)
{
    focusCell(3, 1);
    typeText(QStringLiteral("4.4"));
    // As a press that does not take the focus (an accessibility action), or the window closing.
    grid->leaveCell();
    ASSERT_EQ(count(QStringLiteral("leave")), 1);
    EXPECT_EQ(leaves()[0].g1AtLeave, QStringLiteral("4.4"));
    EXPECT_EQ(src.num(4, QStringLiteral("g1")), dec("4.4"));
    EXPECT_EQ(grid->delegate()->openEditor(), nullptr);
    button->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    grid->leaveCell();
    EXPECT_EQ(count(QStringLiteral("leave")), 1);
}

TEST_F(GridTest, ATabPageThatHidesTheGridIsALeave)
{
    QTabWidget tabs;
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    Grid* paged = new Grid(page);
    pageLayout->addWidget(paged);
    paged->addColumn({QStringLiteral("1"), QStringLiteral("g1"), {}, true, true});
    paged->setSource(&src);
    tabs.addTab(page, QStringLiteral("Notas"));
    tabs.addTab(new QLabel(QStringLiteral("Otra")), QStringLiteral("Otra"));
    int leavesSeen = 0;
    QObject::connect(paged, &Grid::cellLeft, paged, [&](int, int) {
        ++leavesSeen;
        EXPECT_EQ(src.num(1, QStringLiteral("g1")), dec("6.5"));
    });
    tabs.show();
    tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));
    QTest::mouseClick(paged->view()->viewport(), Qt::LeftButton, {},
                      paged->view()->visualRect(paged->model()->index(0, 0)).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(paged->activeCell());
    typeText(QStringLiteral("6.5"));
    tabs.setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(leavesSeen, 1);
    EXPECT_FALSE(paged->activeCell());
}

TEST_F(GridTest, AClickOnAnotherCellFromOutsideEntersOnlyThatCell)
{
    focusCell(0, 1);
    button->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    events.clear();
    clickCell(2, 3);
    QCoreApplication::processEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, QStringLiteral("enter"));
    EXPECT_EQ(events[0].column, 3);
    EXPECT_EQ(events[0].recno, 3);
}

TEST_F(GridTest, FollowsAPointerMovedByCodeWithoutEvents)
{
    focusCell(0, 1);
    button->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    events.clear();
    src.pointer = 3;
    grid->followPointer();
    EXPECT_EQ(grid->view()->currentIndex(), at(2, 1));
    EXPECT_TRUE(events.empty());
    grid->focusColumn(2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, QStringLiteral("enter"));
    EXPECT_EQ(events[0].recno, 3);
    EXPECT_EQ(events[0].column, 2);
    // Past the last record no row is current and nothing moves the pointer back.
    button->setFocus(Qt::OtherFocusReason);
    src.pointer = 5;
    grid->followPointer();
    EXPECT_EQ(src.pointer, 5);
    EXPECT_TRUE(grid->view()->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(GridTest, LeavingACellRepaintsOnlyTheRowsItChangedAndTheScreenShowsThem)
{
    // As the grade rules do: the rule of a cell left changes how its whole row looks.
    std::map<int, int> ruled;  // times the rule ran on a record; red while odd
    grid->setRowColour([&ruled](int r) { return ruled[r] % 2 ? QColor(255, 0, 0) : QColor(0, 0, 0); });
    QObject::connect(grid, &Grid::cellLeft, grid, [&ruled](int, int r) { ++ruled[r]; });
    QWidget* viewport = grid->view()->viewport();
    PaintLog log;
    viewport->installEventFilter(&log);
    auto rowRect = [&](int row) {
        const QRect cell = grid->view()->visualRect(at(row, 0));
        return QRect(0, cell.top(), viewport->width(), cell.height());
    };
    // What the window shows now, against the grid drawn afresh (blending may round otherwise
    // where a region was painted in parts; a cell left stale differs far more).
    auto onScreenIsFresh = [&] {
        QCoreApplication::processEvents();
        const QPoint origin = grid->view()->mapTo(window.get(), QPoint(0, 0));
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId(), origin.x(), origin.y(), grid->view()->width(),
                                              grid->view()->height())
                                 .toImage();
        const QImage fresh = grid->view()->grab().toImage();
        QCoreApplication::processEvents();
        log.painted = {};  // grab() painted it all again
        return sameWithin(shown, fresh, 8);
    };
    auto paintedWithin = [&](const QRect& rows) {
        QCoreApplication::processEvents();
        const bool within = !log.painted.isEmpty() && rows.contains(log.painted.boundingRect());
        log.painted = {};
        return within;
    };

    focusCell(1, 1);
    QCoreApplication::processEvents();
    log.painted = {};
    typeText(QStringLiteral("3"));  // the editor opens
    EXPECT_TRUE(paintedWithin(rowRect(1)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(paintedWithin(rowRect(1)));
    EXPECT_EQ(src.num(2, QStringLiteral("g1")), Decimal::fromInt(3));
    EXPECT_TRUE(onScreenIsFresh());

    // Passing through a cell without typing runs its rule too (the row turns black again).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(paintedWithin(rowRect(1)));
    EXPECT_EQ(ruled[2], 2);
    EXPECT_TRUE(onScreenIsFresh());

    // From the row's last cell on to the next row: the row left and the row entered.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid->view()->currentIndex(), at(2, 1));
    EXPECT_TRUE(paintedWithin(rowRect(1).united(rowRect(2))));
    EXPECT_TRUE(onScreenIsFresh());
    // An arrow key out of an open editor.
    typeText(QStringLiteral("4"));
    QCoreApplication::processEvents();
    log.painted = {};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(grid->view()->currentIndex(), at(3, 1));
    EXPECT_TRUE(paintedWithin(rowRect(2).united(rowRect(3))));
    EXPECT_TRUE(onScreenIsFresh());

    // A leave that moves nothing (a button that keeps the focus off the grid, the window closing).
    grid->leaveCell();
    EXPECT_EQ(ruled[4], 1);
    EXPECT_TRUE(paintedWithin(rowRect(3)));
    EXPECT_TRUE(onScreenIsFresh());

    // Values changed behind the grid show after refresh().
    ruled[1] = 1;
    src.rows[0][QStringLiteral("g1")] = Value::number(Decimal::fromInt(2));
    grid->refresh();
    EXPECT_TRUE(onScreenIsFresh());

    // Leaving the grid for a button repaints the row left (its rule ran) and nothing else.
    focusCell(2, 2);
    log.painted = {};
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(paintedWithin(rowRect(2)));
    EXPECT_TRUE(onScreenIsFresh());
    // Another window taking the activation and giving it back repaints no more.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    // At most the current cell and the row under the mouse pointer (the pointer leaves it).
    const int rowHeight = grid->view()->visualRect(grid->view()->currentIndex()).height();
    EXPECT_LE(log.painted.boundingRect().height(), 2 * (rowHeight + 1));  // and the grid line
    EXPECT_TRUE(onScreenIsFresh());
}

TEST_F(GridTest, ColumnHeadersAreAccessible)
{
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid->view());
    ASSERT_NE(table, nullptr);
    QAccessibleTableInterface* ti = table->tableInterface();
    ASSERT_NE(ti, nullptr);
    QAccessibleInterface* cell = ti->cellAt(0, 3);
    ASSERT_NE(cell, nullptr);
    const auto headers = cell->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    const QString name = headers[0]->text(QAccessible::Name);
    // Header cells are made for the caller, outside the cache: handed to it, the cache frees them.
    for (QAccessibleInterface* header : headers)
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    EXPECT_EQ(name, QStringLiteral("Comp."));
}

// The sheet frame over the same records: its title bar, its buttons and its ways out.
class SheetFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        session = std::make_unique<Session>(dir.path(), SystemSettings::defaults(), messages);
        for (int i = 0; i < 3; ++i)
            src.rows.push_back({{QStringLiteral("g1"), Value::number(Decimal::fromInt(i + 5))}});
    }

    // A frame with a grade column, a letter column, one button and the behaviour legend, shown.
    void build(SheetFrame::Window window = {})
    {
        frame = std::make_unique<SheetFrame>(*session, window);
        Grid* g = frame->addGrid(QStringLiteral("Notas"));
        g->addColumns({columnOf(QStringLiteral("g1"), true), columnOf(QStringLiteral("letter"), true)});
        frame->addButton(QStringLiteral("Calcular"), QStringLiteral("11-wizard.bmp"));
        frame->endButtonColumn();
        legend = frame->addBehaviourLegend({1});
        g->setSource(&src);
        QObject::connect(g, &Grid::cellLeft, g, [this](int c, int r) {
            leaves.push_back({c, r, src.num(r, QStringLiteral("g1"))});
        });
        frame->resize(600, 400);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        QCoreApplication::processEvents();
    }
    static GridColumn columnOf(const QString& field, bool editable)
    {
        GridColumn c;
        c.field = field;
        c.editable = editable;
        return c;
    }
    void typeIntoFirstGrade(const char* typed)
    {
        Grid* g = frame->grid();
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {},
                          g->view()->visualRect(g->model()->index(0, 0)).center());
        QTest::keyClick(g->view(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QString::fromLatin1(typed));
    }

    struct Leave {
        int column;
        int recno;
        Decimal g1;  // as stored when the rule ran
    };
    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<Session> session;
    MemorySource src;
    std::unique_ptr<SheetFrame> frame;
    QLabel* legend = nullptr;
    std::vector<Leave> leaves;
};

TEST_F(SheetFrameTest, TitleBarButtonsAndSize)
{
    struct Case {
        SheetFrame::Window window;
        bool maximised;
    } cases[] = {
        {{SheetFrame::Size::Maximised, true, true}, true},
        {{SheetFrame::Size::Designed, true, false}, false},
        {{SheetFrame::Size::Centred, true, false}, false},
        {{SheetFrame::Size::Designed, false, false}, false},
    };
    for (const Case& c : cases) {
        SheetFrame f(*session, c.window);
        EXPECT_TRUE(f.isModal());
        EXPECT_EQ(bool(f.windowFlags() & Qt::WindowCloseButtonHint), c.window.closeBox);
        EXPECT_EQ(bool(f.windowFlags() & Qt::WindowMaximizeButtonHint), c.window.maximiseButton);
        EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
        EXPECT_EQ(bool(f.windowState() & Qt::WindowMaximized), c.maximised);
    }
}

TEST_F(SheetFrameTest, EscStoresTheTypedValueWithoutTheLeaveRule)
{
    build();
    typeIntoFirstGrade("7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(src.num(1, QStringLiteral("g1")), Decimal::fromInt(7));
    EXPECT_TRUE(leaves.empty());
}

TEST_F(SheetFrameTest, AFormMayGiveEscAndTheCloseBoxTheLeaveRuleAndARuleOfItsOwn)
{
    build();
    frame->setEscapeLeavesCell(true);
    Decimal storedWhenClosing;
    frame->setEscapeRule([&] { storedWhenClosing = src.num(1, QStringLiteral("g1")); });
    typeIntoFirstGrade("8");
    frame->close();  // the close box
    EXPECT_FALSE(frame->isVisible());
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].column, 0);
    EXPECT_EQ(leaves[0].g1, Decimal::fromInt(8));
    EXPECT_EQ(storedWhenClosing, Decimal::fromInt(8));
}

TEST_F(SheetFrameTest, APressLeavesTheCellOnceAndNoButtonIsDefault)
{
    build();
    QPushButton* b = frame->button(QStringLiteral("Calcular"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->accessibleName(), QStringLiteral("Calcular"));
    EXPECT_FALSE(b->isDefault());
    EXPECT_FALSE(b->autoDefault());
    int pressedAfterLeaves = -1;
    QObject::connect(b, &QPushButton::clicked, b, [&] { pressedAfterLeaves = int(leaves.size()); });
    typeIntoFirstGrade("6");
    b->click();  // as an accessibility action presses it, without moving the focus first
    EXPECT_EQ(pressedAfterLeaves, 1);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].g1, Decimal::fromInt(6));
    EXPECT_TRUE(b->hasFocus());
    // Enter presses nothing, wherever the focus is.
    QTest::keyClick(b, Qt::Key_Return);
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(SheetFrameTest, LegendsOneAtATimeAndTheBehaviourLegendWithItsCells)
{
    build();
    QLabel* club = frame->addLegend(QStringLiteral("club"));
    QLabel* standard = frame->addLegend(QStringLiteral("standard"));
    EXPECT_TRUE(club->isVisible());
    EXPECT_FALSE(standard->isVisible());
    frame->showLegend(standard);
    EXPECT_FALSE(club->isVisible());
    EXPECT_TRUE(standard->isVisible());

    EXPECT_EQ(legend->text(), SheetFrame::behaviourLegendText());
    EXPECT_FALSE(legend->isVisible());
    frame->grid()->focusColumn(1);
    EXPECT_TRUE(legend->isVisible());
    frame->grid()->focusColumn(0);
    EXPECT_FALSE(legend->isVisible());
}

// Showing the behaviour legend moves nothing else: its line is kept while it is hidden.
TEST_F(SheetFrameTest, TheBehaviourLegendKeepsItsLineWhileHidden)
{
    build();
    const QRect gridHidden = frame->grid()->geometry();
    frame->grid()->focusColumn(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(legend->isVisible());
    EXPECT_EQ(frame->grid()->geometry(), gridHidden);
}

// The focus coming into the grid from another control (a button, the window opening)
// repaints the current cell's row, not the whole grid with its headers.
TEST_F(GridTest, TakingTheFocusFromAButtonRepaintsOnlyTheCurrentRow)
{
    focusCell(2, 1);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->hasFocus());
    QCoreApplication::processEvents();
    PaintLog cells, headers;
    grid->view()->viewport()->installEventFilter(&cells);
    grid->view()->horizontalHeader()->viewport()->installEventFilter(&headers);
    grid->view()->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QRect current = grid->view()->visualRect(grid->view()->currentIndex());
    const QRect row(0, current.top(), grid->view()->viewport()->width(), current.height());
    EXPECT_FALSE(cells.painted.isEmpty());
    EXPECT_TRUE(row.contains(cells.painted.boundingRect())) << cells.painted.boundingRect().height();
    EXPECT_TRUE(headers.painted.isEmpty());
}

}  // namespace
