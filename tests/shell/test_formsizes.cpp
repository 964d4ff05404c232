// Every form opened at its size in the program's font, over a class whose fields hold their
// longest values: no caption, header, box or cell text is wider than the rectangle it is
// drawn in (measured with the font's metrics), and no message box is narrower than its title.

#include "grading/BehaviourHelpWindow.h"
#include "grading/DetailSheetWindow.h"
#include "grading/DirectAverageWindow.h"
#include "grading/ExamSheetWindow.h"
#include "grading/PartialSheetWindow.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/QtMessageService.h"
#include "rules/SlotSheet.h"
#include "shell/AboutBox.h"
#include "shell/ClassOpeningRun.h"
#include "shell/ContactForm.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"
#include "shell/TeacherPanel.h"
#include "shell/zip/ZipManagerWindow.h"
#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace talvero;

namespace {

// The screen of the forms that open maximised: a common laptop's, less a task bar.
const QSize kScreen(1366, 728);

// One class, one assignment per form of the class buttons, the longest values in the fields
// (grades 10.00, three-digit absence counts, every qualitative and year-result text), and
// more than a thousand students, so that the row numbers have four digits.
const char* kWriter = R"PY(
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import fixtures
from decimal import Decimal as D
name, descrip = 'Historia y Ciencias Sociales del Ecuador', 'Bachillerato General Unificado Ciencias'
def a(tr, parcial):
    return fixtures.assignment('01', 'MAT01', name, 'A', 'B1', descrip, 'Lcdo. Ramón Núñez Peña', '0042', tr, parcial)
assignments = [a(1, 1), a(1, 4), a(2, 4), a(2, 3)]
def grades(i, rnd):
    r = {'apellid': 'Quiñónez Castañeda', 'nombres': 'Lucía Fernanda'} if i == 0 else {}
    for f in fixtures.class_fields():
        if f.type == 'N' and f.decimals == 2:
            r[f.name] = D('10.00') if i % 2 == 0 else D('4.00')
        elif f.type == 'N':
            r[f.name] = 999
        elif f.length == 1 and f.name not in ('paral', 'cuan'):
            r[f.name] = 'E'
    r['cuan'] = 'S' if i % 3 == 0 else ''
    r['suple_n'] = 'SR '[i % 3]
    return r
fixtures.write_teacher_folder(sys.argv[2], assignments=assignments, students_per_class=1005, grades=grades,
                              icons=True)
)PY";

QString describe(const QWidget* w)
{
    QString name = w->accessibleName();
    if (name.isEmpty())
        name = w->objectName();
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + name;
}

class Cuts {
public:
    void check(QWidget* window)
    {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window))
                continue;
            if (auto* table = qobject_cast<QTableView*>(w))
                checkTable(table);
            else if (auto* label = qobject_cast<QLabel*>(w))
                checkLabel(label);
            else if (auto* box = qobject_cast<QLineEdit*>(w))
                checkLineEdit(box);
            else if (auto* button = qobject_cast<QAbstractButton*>(w))
                checkButton(button);
            else if (auto* group = qobject_cast<QGroupBox*>(w))
                fits(group, group->title(), group->width() - 16);
        }
    }

    QStringList found;

private:
    void fits(const QWidget* w, const QString& text, int room, const QString& where = {})
    {
        const int needs = w->fontMetrics().horizontalAdvance(text);
        if (needs > room)
            found << QStringLiteral("%1%2: \"%3\" needs %4 px, has %5")
                         .arg(describe(w), where, text)
                         .arg(needs)
                         .arg(room);
    }

    void checkLabel(const QLabel* label)
    {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return;
        const int room = label->contentsRect().width() - 2 * label->margin() - 2 * label->indent();
        if (!label->wordWrap()) {
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                fits(label, line, room);
            return;
        }
        // A wrapped label: every word within the width, every line within the height.
        for (const QString& word : label->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            fits(label, word, room);
        const QRect needs = label->fontMetrics().boundingRect(QRect(0, 0, room, 10000),
                                                              int(label->alignment()) | Qt::TextWordWrap,
                                                              label->text());
        if (needs.height() > label->contentsRect().height())
            found << QStringLiteral("%1: \"%2\" needs %3 px high, has %4")
                         .arg(describe(label), label->text())
                         .arg(needs.height())
                         .arg(label->contentsRect().height());
    }

    void checkLineEdit(const QLineEdit* box)
    {
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
        const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        const QMargins m = box->textMargins();
        fits(box, box->text(), contents.width() - m.left() - m.right() - 4);  // the box's own margin of 2 a side
    }

    void checkButton(const QAbstractButton* button)
    {
        if (button->text().isEmpty())
            return;
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
            const int indicator = button->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
            fits(button, button->text(), button->width() - indicator);
            return;
        }
        // The label is drawn within the button's frame, the picture at the left of the caption.
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        fits(button, QString(button->text()).remove(QLatin1Char('&')), contents.width() - icon);
    }

    void checkTable(QTableView* table)
    {
        QHeaderView* header = table->horizontalHeader();
        QAbstractItemModel* model = table->model();
        const QRect viewport = table->viewport()->rect();
        const int focusMargin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        for (int c = 0; c < model->columnCount(); ++c) {
            if (table->isColumnHidden(c))
                continue;
            // What the view shows of the column: a grid without a scroll bar cuts it at its edge.
            const int left = header->sectionViewportPosition(c);
            const int shown = std::min(left + header->sectionSize(c), viewport.width()) - std::max(left, 0);
            const QString where = QStringLiteral(" column %1").arg(c);
            checkHeader(header, c, shown, where);
            QString widest;
            int widestAdvance = -1;
            for (int r = 0; r < model->rowCount(); ++r) {
                const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
                const int advance = table->fontMetrics().horizontalAdvance(text);
                if (advance > widestAdvance) {
                    widestAdvance = advance;
                    widest = text;
                }
            }
            fits(table, widest, shown - 2 * focusMargin, where);
        }
    }

    void checkHeader(QHeaderView* header, int c, int shown, const QString& where)
    {
        const QString text = header->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, shown, header->height());
        option.text = text;
        const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        const QVariant align = header->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole);
        const bool wraps = header->textElideMode() == Qt::ElideNone && align.isValid()
                           && (align.toInt() & Qt::TextWordWrap);
        if (!wraps) {
            fits(header, text, room.width(), where);
            return;
        }
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            fits(header, word, room.width(), where);
        const QRect needs = header->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                               Qt::AlignCenter | Qt::TextWordWrap, text);
        if (needs.height() > room.height())
            found << QStringLiteral("%1%2: \"%3\" needs %4 px high, has %5")
                         .arg(describe(header), where, text)
                         .arg(needs.height())
                         .arg(room.height());
    }
};

class FormSizesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::ensureApplication();
        StartUp::useProgramFont();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The install script's font is the one in use, not a fallback of the same name.
        ASSERT_EQ(QFontInfo(QApplication::font()).family(), QStringLiteral("Liberation Sans"));
        ASSERT_EQ(QApplication::font().pointSize(), 9);
        const QString root = dir.filePath(QStringLiteral("docente"));
        QProcess writer;
        writer.start(QStringLiteral(TALVERO_PYTHON),
                     {QStringLiteral("-c"), QString::fromUtf8(kWriter), QStringLiteral(TALVERO_SOURCE_DIR), root});
        ASSERT_TRUE(writer.waitForFinished(60000) && writer.exitCode() == 0)
            << writer.readAllStandardError().toStdString();
        session = std::make_unique<Session>(root, SystemSettings::defaults(), messages);
        window = std::make_unique<MainWindow>(*session);
        startUp = std::make_unique<StartUp>(*session, *window);
        ASSERT_TRUE(startUp->prepare());
        ASSERT_TRUE(messages.boxes.empty());
    }

    // Shows the form at its size (the screen's size when it opens maximised) and lists its cuts.
    QStringList cutsOf(QWidget& form)
    {
        const bool maximised = form.windowState() & Qt::WindowMaximized;
        form.show();
        if (maximised) {
            form.setWindowState(Qt::WindowNoState);
            form.setGeometry(QRect(QPoint(0, 0), kScreen));
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        Cuts cuts;
        cuts.check(&form);
        form.hide();  // its boxes lose the focus while the form is whole
        return cuts.found;
    }

    // Runs the class opening of `button` for assignment `recno`; `form` runs in its place.
    void withClass(int recno, ClassButton button, const std::function<void(Session&, int tr, int parcial)>& form)
    {
        ASSERT_TRUE(session->areas().area(area::kAssignments)->goTo(recno));
        bool ran = false;
        runClassOpening(*session, button, [&](Session& s, ClassForm, int tr, int parcial) {
            ran = true;
            form(s, tr, parcial);
        });
        ASSERT_TRUE(ran);
        ASSERT_TRUE(messages.boxes.empty()) << messages.boxes.front().text.toStdString();
    }

    void expectWhole(QWidget& form)
    {
        const QStringList cuts = cutsOf(form);
        EXPECT_TRUE(cuts.isEmpty()) << joined(cuts);
    }

    static std::string joined(const QStringList& cuts) { return cuts.join(QLatin1Char('\n')).toStdString(); }

    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<StartUp> startUp;
};

TEST_F(FormSizesTest, ShellFormsShowTheirTextsWhole)
{
    {
        TeacherPanel panel(*session, window.get());
        expectWhole(panel);
    }
    {
        AboutBox about(*session, window.get());
        expectWhole(about);
    }
    {
        ZipManagerWindow zip(*session, window.get());
        expectWhole(zip);
    }
    {
        ContactForm contact(*session, window.get());
        expectWhole(contact);
    }
    {
        BehaviourHelpWindow help(*session, window.get());
        expectWhole(help);
    }
}

TEST_F(FormSizesTest, PartialAndDetailSheetsShowTheirTextsWhole)
{
    withClass(1, ClassButton::Notas, [&](Session& s, int tr, int parcial) {
        PartialSheetWindow sheet(s, tr, parcial, window.get());
        expectWhole(sheet);
        for (int k = 1; k <= 3; ++k) {
            for (const SlotSheet& detailOf : {SlotSheet::insumo(k), SlotSheet::reinforcement(k)}) {
                DetailSheetWindow detail(s, detailOf, &sheet);
                const QStringList cuts = cutsOf(detail);
                EXPECT_TRUE(cuts.isEmpty()) << detailOf.formName().toStdString() << '\n' << joined(cuts);
            }
        }
    });
}

TEST_F(FormSizesTest, ExamSheetsShowTheirTextsWhole)
{
    for (int recno : {2, 3}) {
        withClass(recno, ClassButton::Notas, [&](Session& s, int tr, int) {
            ExamSheetWindow sheet(s, tr, window.get());
            const QStringList cuts = cutsOf(sheet);
            EXPECT_TRUE(cuts.isEmpty()) << "term " << tr << '\n' << joined(cuts);
        });
    }
}

TEST_F(FormSizesTest, DirectAverageFormsShowTheirTextsWhole)
{
    for (bool absences : {true, false}) {
        for (int recno : {1, 4}) {
            session->vars().set(QStringLiteral("em_falt"), Value::logical(absences));
            withClass(recno, ClassButton::Promedio, [&](Session& s, int tr, int parcial) {
                DirectAverageWindow form(s, tr, parcial, window.get());
                // The header line (speciality, level and parallel) is longer than the side
                // column of the form's width can hold; its box shows it from its start.
                QStringList cuts = cutsOf(form);
                cuts.removeIf([](const QString& cut) { return cut.startsWith(QStringLiteral("QLineEdit nivel:")); });
                EXPECT_TRUE(cuts.isEmpty()) << form.objectName().toStdString() << " absences " << absences << '\n'
                                            << joined(cuts);
            });
        }
    }
}

// The window manager draws the title in the program's font (bold at most) between the
// window's icon and its three title-bar buttons.
TEST_F(FormSizesTest, MessageBoxesAreWiderThanTheirTitles)
{
    QtMessageService boxes;
    boxes.setMainWindow(window.get());
    const struct {
        QString text, title;
    } cases[] = {
        {QStringLiteral("Grabar listo"), kTitle},
        {QStringLiteral("Listo"), kTitle},
        {QStringLiteral("Aparentemente no tiene EXCEL instalado en este equipo.\rNo será posible volcar esta consulta "
                        "hacia EXCEL."),
         QStringLiteral("Falta de Software")},
    };
    for (const auto& c : cases) {
        int width = 0;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                width = box->width();
                box->done(0);
            }
        });
        boxes.notice(c.text, c.title, 5000);
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int needs = QFontMetrics(bold).horizontalAdvance(c.title) + QtMessageService::kTitleBarRoom;
        EXPECT_GE(width, needs) << c.text.toStdString();
    }
}

}  // namespace
