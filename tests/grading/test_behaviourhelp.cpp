// The behaviour help form cal_comp on the offscreen platform: its fixed texts, its window, its
// ways out, and that it changes nothing.

#include "grading/BehaviourHelpWindow.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "support/ClassFixtures.h"
#include "support/TestApplication.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace talvero;

namespace {

// Every file of the folder with a digest of its bytes.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            out[f.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

class BehaviourHelpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("iconos")));
        QImage picture(200, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("iconos/kirotel3.jpg")), "JPG"));
        test::Assignment first, second;
        second.paral = QStringLiteral("B");
        ASSERT_TRUE(test::writeAssignments(dir.filePath(QStringLiteral("g_prof_tmp.dbf")), {first, second}));
        ASSERT_TRUE(test::writeSections(dir.filePath(QStringLiteral("g_exten.dbf")),
                                        {{QStringLiteral("01"), QStringLiteral("MATUTINA")}}));
        session = std::make_unique<Session>(dir.path(), SystemSettings::defaults(), messages);
        QString error;
        ASSERT_TRUE(session->areas().open(1, dir.filePath(QStringLiteral("g_prof_tmp.dbf")), OpenMode::Shared, &error));
        ASSERT_TRUE(session->areas().open(2, dir.filePath(QStringLiteral("g_exten.dbf")), OpenMode::Shared, &error));
        session->areas().area(1)->goTo(2);
        session->areas().select(1);
    }
    void TearDown() override
    {
        if (session)
            session->areas().closeAll();
    }

    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<Session> session;
};

TEST_F(BehaviourHelpTest, ShowsEveryFixedTextAndThePicture)
{
    BehaviourHelpWindow form(*session);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Calcular Comportamiento"));
    EXPECT_TRUE(form.isModal());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Centred, to the pixel rounding of the two halves.
    EXPECT_LE((form.frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center())
                  .manhattanLength(),
              4);

    QStringList texts;
    int pictures = 0;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            ++pictures;
        else
            texts << label->text();
    }
    QStringList expected{QStringLiteral("Calcular Comportamiento"),
                         QStringLiteral("Comportamiento de Quimestre = 3er Parcial"),
                         QStringLiteral("Comportamiento al Quimestre puede estar fijado por la junta"),
                         QStringLiteral(" A = 10"),
                         QStringLiteral(" B = 9 hasta 9.99"),
                         QStringLiteral(" C = 8 hasta 8.99"),
                         QStringLiteral(" D = 7 hasta 7.99"),
                         QStringLiteral(" E = 6 hasta 6.99"),
                         QStringLiteral("Promedio sin aproximaciones ni redondeos"),
                         QStringLiteral("Ejemplo:")};
    for (int n = 1; n <= 10; ++n)
        expected << QStringLiteral("Materia %1").arg(n)
                 << (n == 10 ? QStringLiteral("B = 09") : QStringLiteral("A = 10"));
    expected << QStringLiteral("suman = 99") << QStringLiteral("99 / 10 = 9.9") << QStringLiteral("9.9 equivale a B");
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(texts.count(QStringLiteral("A = 10")), 9);
    EXPECT_EQ(pictures, 1);
    ASSERT_NE(form.button(QStringLiteral("Salir")), nullptr);
    EXPECT_EQ(form.button(QStringLiteral("Salir"))->accessibleName(), QStringLiteral("Salir"));
}

TEST_F(BehaviourHelpTest, EveryWayOutClosesItAndNothingChanges)
{
    const auto before = snapshot(dir.path());
    for (const char* way : {"Salir", "Esc", "close box"}) {
        SCOPED_TRACE(way);
        BehaviourHelpWindow form(*session);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        if (QByteArray(way) == "Salir")
            QTest::mouseClick(form.button(QStringLiteral("Salir")), Qt::LeftButton);
        else if (QByteArray(way) == "Esc")
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.close();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(session->areas().selected(), 1);
    EXPECT_EQ(session->areas().area(1)->recno(), 2);
    EXPECT_EQ(session->areas().area(2)->recno(), 1);
    EXPECT_TRUE(session->areas().area(2)->isOpen());
    EXPECT_FALSE(session->areas().area(3)->isOpen());
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
