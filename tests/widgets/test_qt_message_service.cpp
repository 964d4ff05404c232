// The message service on real widgets (offscreen): box contents, buttons, the default of a
// question, the time-out, the Spanish captions and the status window.

#include "platform/widgets/QtMessageService.h"

#include <QElapsedTimer>
#include <QAbstractButton>
#include <QThread>
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QDialog>
#include <QMainWindow>
#include <QSignalSpy>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace talvero;

namespace {

void app()
{
    test::ensureApplication();
}

struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
    QString defaultButton;
};

// Shows the box; `act` runs on the open box (after its contents are recorded).
MsgAnswer showAndAct(QtMessageService& s, const MessageBox& desc, Seen& seen,
                     const std::function<void(QMessageBox*)>& act)
{
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->accessibleName();
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->accessibleName();
        if (act)
            act(box);
    });
    return s.show(desc);
}

// The status window when it is shown, else nullptr.
QWidget* shownStatusWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QLatin1String("Estado") && w->isVisible())
            return w;
    return nullptr;
}

// Counts the paints of the status window and keeps the text its label last painted.
class PaintLog : public QObject {
public:
    int windowPaints = 0;
    QStringList labelTexts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (auto* label = qobject_cast<QLabel*>(watched))
                labelTexts << label->text();
            else
                ++windowPaints;
        }
        return QObject::eventFilter(watched, event);
    }
};

class QtMessageServiceTest : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    // The program's main window, shown, with the status window standing over it.
    QWidget& mainWindow()
    {
        m_main = std::make_unique<QWidget>();
        m_main->setGeometry(100, 100, 1000, 640);
        m_main->show();
        service.setMainWindow(m_main.get());
        return *m_main;
    }
    QtMessageService service;
    std::unique_ptr<QWidget> m_main;
};

TEST_F(QtMessageServiceTest, StopBoxShowsLinesAsPlainText)
{
    Seen seen;
    const MsgAnswer a = showAndAct(service,
                                   {QStringLiteral("No existe este paralelo\rAcudir a <b>Secretaría</b>\r\nfin"),
                                    QStringLiteral("Orvane B."), MsgIcon::Stop, MsgButtons::Ok, MsgAnswer::Ok, 0},
                                   seen, [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); });
    EXPECT_EQ(a, MsgAnswer::Ok);
    EXPECT_EQ(seen.title, QStringLiteral("Orvane B."));
    EXPECT_EQ(seen.text, QStringLiteral("No existe este paralelo\nAcudir a <b>Secretaría</b>\nfin"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.buttons.size(), 1);
}

TEST_F(QtMessageServiceTest, QuestionPreselectsNoAndAnswersWhatIsPressed)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox*)> act;
        MsgAnswer expected;
    };
    const Case cases[] = {
        {"Enter takes the default", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, MsgAnswer::No},
        {"Esc", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, MsgAnswer::No},
        {"Yes clicked", [](QMessageBox* b) { b->button(QMessageBox::Yes)->click(); }, MsgAnswer::Yes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen;
        const MsgAnswer a = showAndAct(service,
                                       {QStringLiteral("Continuar el envío ?"), QStringLiteral("Orvane B."),
                                        MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No, 0},
                                       seen, c.act);
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        ASSERT_EQ(seen.buttons.size(), 2);
        EXPECT_EQ(seen.defaultButton, seen.buttons.at(1));
    }
}

TEST_F(QtMessageServiceTest, SpanishCaptionsWithTheTranslation)
{
    QTranslator tr;
    ASSERT_TRUE(tr.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        << "qt6-translations-l10n is needed";
    QApplication::installTranslator(&tr);
    Seen yesNo, ok;
    showAndAct(service, {QStringLiteral("?"), kTitle, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No, 0}, yesNo,
               [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); });
    showAndAct(service, {QStringLiteral("!"), kTitle, MsgIcon::None, MsgButtons::Ok, MsgAnswer::Ok, 0}, ok,
               [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); });
    QApplication::removeTranslator(&tr);
    EXPECT_EQ(yesNo.buttons, (QStringList{QStringLiteral("Sí"), QStringLiteral("No")}));
    EXPECT_EQ(ok.buttons, QStringList{QStringLiteral("Aceptar")});
    EXPECT_EQ(yesNo.defaultButton, QStringLiteral("No"));
}

TEST_F(QtMessageServiceTest, BoxClosesItselfAfterItsTimeOut)
{
    QElapsedTimer t;
    t.start();
    const MsgAnswer a = service.show({QStringLiteral("Archivo incorrecto"), kTitle, MsgIcon::Exclamation,
                                      MsgButtons::Ok, MsgAnswer::Ok, 200});
    EXPECT_EQ(a, MsgAnswer::TimedOut);
    EXPECT_GE(t.elapsed(), 190);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QtMessageServiceTest, StatusWindowStandsOverTheMainWindow)
{
    QWidget& main = mainWindow();
    service.status(QStringLiteral("Un momento por favor, exportando a Excel...!"));
    EXPECT_EQ(service.statusText(), QStringLiteral("Un momento por favor, exportando a Excel...!"));
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QLatin1String("Estado") && w->isVisible())
            window = w;
    ASSERT_NE(window, nullptr);
    QLabel* label = window->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), service.statusText());
    EXPECT_TRUE(main.frameGeometry().contains(window->geometry()));
    const QPoint place = window->pos();
    service.status(QStringLiteral("Procesando: Núñez\rPeña"));
    EXPECT_EQ(label->text(), QStringLiteral("Procesando: Núñez\nPeña"));
    EXPECT_EQ(window->pos(), place);
    service.clearStatus();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(service.statusText().isEmpty());
    service.status(QStringLiteral("Listo"), 100);
    EXPECT_TRUE(window->isVisible());
    // Qt Test's QTRY macros report to Qt Test, not to GoogleTest: wait by hand.
    QElapsedTimer waited;
    waited.start();
    while (window->isVisible() && waited.elapsed() < 3000)
        QTest::qWait(20);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(QtMessageServiceTest, StatusWindowGoesAtTheNextKeyOrClickInAnyWindowOfTheProgram)
{
    QWidget& main = mainWindow();
    QWidget sheet;  // another window of the program, e.g. a grade sheet
    sheet.setGeometry(150, 150, 600, 400);
    sheet.show();
    const struct {
        const char* name;
        std::function<void()> input;
    } cases[] = {
        {"key in another window", [&] { QTest::keyClick(&sheet, Qt::Key_A); }},
        {"click in another window", [&] { QTest::mouseClick(&sheet, Qt::LeftButton, {}, QPoint(10, 10)); }},
        {"key in the main window", [&] { QTest::keyClick(&main, Qt::Key_Tab); }},
        {"click in the main window", [&] { QTest::mouseClick(&main, Qt::LeftButton, {}, QPoint(10, 10)); }},
        {"double click", [&] { QTest::mouseDClick(&sheet, Qt::LeftButton, {}, QPoint(10, 10)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.status(QStringLiteral("Listo"));
        QWidget* window = shownStatusWindow();
        ASSERT_NE(window, nullptr);
        // Kept over the program's windows only, never over another program's.
        EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QTest::qWait(30);  // no time-out: it waits for the teacher
        EXPECT_NE(shownStatusWindow(), nullptr);
        c.input();
        EXPECT_EQ(shownStatusWindow(), nullptr);
        EXPECT_TRUE(service.statusText().isEmpty());
    }
    // A key or a click with no status window shown changes nothing; the next text shows again.
    QTest::keyClick(&sheet, Qt::Key_B);
    service.status(QStringLiteral("Procesando: Núñez"));
    ASSERT_NE(shownStatusWindow(), nullptr);
    EXPECT_EQ(service.statusText(), QStringLiteral("Procesando: Núñez"));
}

TEST_F(QtMessageServiceTest, StatusWindowAtRowTwentyColumnTwentyOfTheMainWindowsClientArea)
{
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    main.setGeometry(100, 100, 1000, 640);
    main.show();
    service.setMainWindow(&main);
    service.status(QStringLiteral("Listo"));
    QWidget* window = shownStatusWindow();
    ASSERT_NE(window, nullptr);
    const QFontMetrics fm(main.font());
    EXPECT_EQ(window->pos(),
              main.centralWidget()->mapToGlobal(QPoint(20 * fm.horizontalAdvance(QLatin1Char(' ')), 20 * fm.height())));
    service.clearStatus();
}

TEST_F(QtMessageServiceTest, AClickOnTheStatusWindowHidesItAndReachesTheButtonUnderIt)
{
    mainWindow();
    // A modal form of the program over the main window, with a button where the status window
    // stands.
    QDialog sheet;
    sheet.setModal(true);
    sheet.setGeometry(0, 0, 1200, 900);
    auto* salir = new QPushButton(QStringLiteral(" Salir"), &sheet);
    auto* other = new QPushButton(QStringLiteral("Otro"), &sheet);
    other->move(1000, 800);
    sheet.show();
    service.status(QStringLiteral("Listo"));
    QWidget* window = shownStatusWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), &sheet);  // a window of the form, kept over it
    salir->setGeometry(QRect(sheet.mapFromGlobal(window->pos()), QSize(120, 40)));
    other->setFocus();
    QSignalSpy clicked(salir, &QPushButton::clicked);

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_EQ(shownStatusWindow(), nullptr);
    EXPECT_TRUE(service.statusText().isEmpty());
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(sheet.focusWidget(), salir);  // as a real press gives it

    // The form closes while the status window stands over it: the next text shows all the same.
    service.status(QStringLiteral("Procesando: Núñez"));
    ASSERT_NE(shownStatusWindow(), nullptr);
    sheet.hide();
    service.status(QStringLiteral("Listo"));
    ASSERT_NE(shownStatusWindow(), nullptr);
    EXPECT_EQ(service.statusText(), QStringLiteral("Listo"));
    service.clearStatus();
}

TEST_F(QtMessageServiceTest, StatusTextsPaintAtMostOncePerFrameAndTheLastOneIsShown)
{
    mainWindow();
    service.status(QStringLiteral("Un momento por favor, exportando a Excel...!"));
    QWidget* window = shownStatusWindow();
    ASSERT_NE(window, nullptr);
    auto* label = window->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    PaintLog log;
    window->installEventFilter(&log);
    label->installEventFilter(&log);

    // Texts that come quicker than the screen's frames: every one is the status text at
    // once, the window is painted once per frame at most.
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= 300; ++i) {
        const QString text = QStringLiteral("Procesando: ALUMNO %1").arg(i);
        service.status(text);
        ASSERT_EQ(service.statusText(), text);
    }
    service.status(QStringLiteral("Listo"));
    const qint64 elapsed = t.elapsed();
    EXPECT_LE(log.windowPaints, elapsed / QtMessageService::kFrameMs + 1) << elapsed << " ms";
    EXPECT_EQ(label->text(), QStringLiteral("Listo"));
    // The last text is painted within a frame once the program waits again.
    QElapsedTimer waited;
    waited.start();
    while (log.labelTexts.value(log.labelTexts.size() - 1) != QStringLiteral("Listo") && waited.elapsed() < 1000)
        QTest::qWait(5);
    EXPECT_EQ(log.labelTexts.value(log.labelTexts.size() - 1), QStringLiteral("Listo"));

    // Texts a frame or more apart, with blocking work between them: each one is painted
    // when it is set, before the work goes on.
    for (const QString& text : {QStringLiteral("Procesando: Peña"), QStringLiteral("Procesando: Ávila")}) {
        QThread::msleep(QtMessageService::kFrameMs + 4);
        const int before = log.windowPaints;
        service.status(text);
        EXPECT_EQ(log.windowPaints, before + 1);
        EXPECT_EQ(log.labelTexts.value(log.labelTexts.size() - 1), text);
    }
}

}  // namespace
