// The message service on real widgets (offscreen): box contents, buttons, the default of a
// question, the time-out, the Spanish captions and the status window.

#include "platform/widgets/QtMessageService.h"

#include <QElapsedTimer>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <functional>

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
MsgAnswer showAndAct(QtMessageService& s, const MessageBoxSpec& desc, Seen& seen,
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

class QtMessageServiceTest : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    QtMessageService service;
};

TEST_F(QtMessageServiceTest, StopBoxShowsLinesAsPlainText)
{
    Seen seen;
    const MsgAnswer a = showAndAct(service, {QStringLiteral("No existe este paralelo\rAcudir a <b>Secretaría</b>\r\nfin"),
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
        const MsgAnswer a = showAndAct(service, {QStringLiteral("Continuar el envío ?"), QStringLiteral("Orvane B."),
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
    QWidget main;
    main.setGeometry(100, 100, 1000, 640);
    main.show();
    service.setMainWindow(&main);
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

}  // namespace
