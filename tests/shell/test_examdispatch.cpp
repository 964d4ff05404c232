// The two grade buttons on an assignment of partial 4: the exam sheet of its term runs, and
// each button leaves the work areas its own way.

#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "shell/ClassOpening.h"
#include "support/ClassFixtures.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace talvero {
namespace {

class ExamDispatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_session = std::make_unique<Session>(m_tmp.path(), SystemSettings::defaults(), m_messages);
        m_session->vars().set(QStringLiteral("it_pt"), Value::number(Decimal::fromInt(10)));
        m_session->vars().set(QStringLiteral("it_n3"), Value::text(QString()));
        test::ClassRecord r{{QStringLiteral("apellid"), QStringLiteral("Peña")},
                            {QStringLiteral("cod_ext"), QStringLiteral("01")}};
        ASSERT_TRUE(test::writeClassTable(m_tmp.filePath(QStringLiteral("01MAT01A.dbf")), {r, r}));
        ASSERT_TRUE(test::writeSections(m_tmp.filePath(QStringLiteral("g_exten.dbf")),
                                        {{QStringLiteral("01"), QStringLiteral("MATUTINA")}}));
    }
    void TearDown() override { m_session->areas().closeAll(); }

    void assign(int tr, int parcial)
    {
        m_session->areas().close(1);
        test::Assignment a;
        a.tr = tr;
        a.parcial = parcial;
        ASSERT_TRUE(test::writeAssignments(m_tmp.filePath(QStringLiteral("g_prof_tmp.dbf")), {a}));
        QString error;
        ASSERT_TRUE(m_session->areas().open(1, m_tmp.filePath(QStringLiteral("g_prof_tmp.dbf")), OpenMode::Shared,
                                            &error));
        m_session->areas().select(1);
    }

    // Presses a button; the form that runs is named and closed by Esc.
    QString press(void (*button)(Session&, QWidget*))
    {
        QString ran;
        QObject pressOnly;  // a press that runs no form drops its closer with it
        QTimer::singleShot(0, &pressOnly, [&] {
            if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ran = form->objectName();
                m_areaWhileOpen = m_session->areas().selected();
                form->reject();
            }
        });
        button(*m_session, nullptr);
        return ran;
    }

    QTemporaryDir m_tmp;
    MessageRecorder m_messages;
    std::unique_ptr<Session> m_session;
    int m_areaWhileOpen = 0;
};

TEST_F(ExamDispatchTest, PartialFourRunsTheExamSheetOfTheTerm)
{
    WorkAreas& areas = m_session->areas();
    assign(1, 4);
    EXPECT_EQ(press(ingresoNotas), QStringLiteral("nota_e1"));
    EXPECT_EQ(m_areaWhileOpen, 2);
    EXPECT_EQ(areas.selected(), 1);
    EXPECT_FALSE(areas.area(2)->isOpen());
    EXPECT_FALSE(areas.area(3)->isOpen());

    assign(2, 4);
    EXPECT_EQ(press(ingresoPromedio), QStringLiteral("nota_e2"));
    EXPECT_EQ(areas.selected(), 1);
    EXPECT_TRUE(areas.area(2)->isOpen());
    EXPECT_TRUE(areas.area(3)->isOpen());

    assign(2, 4);
    EXPECT_EQ(press(ingresoNotas), QStringLiteral("nota_e2"));
    assign(1, 4);
    EXPECT_EQ(press(ingresoPromedio), QStringLiteral("nota_e1"));
    EXPECT_TRUE(m_messages.boxes.empty());
}

TEST_F(ExamDispatchTest, ATableWithoutTheExamSheetsFieldsIsRefused)
{
    test::ClassTableOptions options;
    options.omit = {QStringLiteral("nota2ex"), QStringLiteral("suple_n")};
    test::ClassRecord r{{QStringLiteral("apellid"), QStringLiteral("Peña")}};
    ASSERT_TRUE(test::writeClassTable(m_tmp.filePath(QStringLiteral("01MAT01A.dbf")), {r}, options));
    assign(2, 4);
    EXPECT_EQ(press(ingresoPromedio), QString());
    ASSERT_EQ(m_messages.boxes.size(), 1u);
    EXPECT_TRUE(m_messages.boxes[0].text.contains(QStringLiteral("nota2ex"))) << m_messages.boxes[0].text.toStdString();
    EXPECT_TRUE(m_messages.boxes[0].text.contains(QStringLiteral("suple_n")));
    // The first term's sheet does not read them.
    m_messages.boxes.clear();
    assign(1, 4);
    EXPECT_EQ(press(ingresoPromedio), QStringLiteral("nota_e1"));
    EXPECT_TRUE(m_messages.boxes.empty());
}

}  // namespace
}  // namespace talvero
