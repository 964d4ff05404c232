#include "data/Variables.h"
#include "shell/SubmissionRules.h"

#include <gtest/gtest.h>

using namespace talvero;

TEST(SubmissionRules, TagAndTextOfEveryTermAndPartial)
{
    const struct {
        int tr, parcial;
        const char* tag;
        const char* text;
    } cases[] = {
        {1, 1, "1Q1P-", "1er. Quimestre; 1er. Parcial"},
        {1, 2, "1Q2P-", "1er. Quimestre; 2do. Parcial"},
        {1, 3, "1Q3P-", "1er. Quimestre; 3er. Parcial"},
        {1, 4, "1QEX-", "1er. Quimestre; Examen"},
        {2, 1, "2Q1P-", "2do. Quimestre; 1er. Parcial"},
        {2, 2, "2Q2P-", "2do. Quimestre; 2do. Parcial"},
        {2, 3, "2Q3P-", "2do. Quimestre; 3er. Parcial"},
        {2, 4, "2QEX-", "2do. Quimestre; Examen"},
        // Outside the table (a tr or parcial that is no whole number reads as 0): neither.
        {3, 1, "", ""},
        {1, 5, "", ""},
        {0, 1, "", ""},
        {0, 0, "", ""},
    };
    for (const auto& c : cases) {
        const SubmissionTerm t = submissionTerm(c.tr, c.parcial);
        EXPECT_EQ(t.tag, QString::fromUtf8(c.tag)) << c.tr << " " << c.parcial;
        EXPECT_EQ(t.text, QString::fromUtf8(c.text)) << c.tr << " " << c.parcial;
    }
}

TEST(SubmissionRules, FolderNameIsOnePlainNameInsideTheTeacherFolder)
{
    const struct {
        const char* nomPro;
        const char* codPro;
        const char* name;
    } cases[] = {
        {"MARÍA JOSÉ", " 77 ", "2Q3P-MARÍA-77"},
        {" ANA", "9", "2Q3P--9"},
        {"../../FUERA X", "a/b", "2Q3P-.._.._FUERA-a_b"},
        {"C:\\X", "..", "2Q3P-C__X-.."},
        {"TAB\tX", "1\x7f", "2Q3P-TAB_X-1_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(submissionFolderName(QStringLiteral("2Q3P-"), QString::fromUtf8(c.nomPro),
                                       QString::fromUtf8(c.codPro)),
                  QString::fromUtf8(c.name))
            << c.nomPro;
}

TEST(SubmissionRules, MailSubjectAndTenLineBody)
{
    Variables school;
    school.set(QStringLiteral("it_nombre"), Value::text(QStringLiteral("Unidad Educativa Sol  ")));
    school.set(QStringLiteral("it_anolec"), Value::text(QStringLiteral("2024-2025")));
    school.set(QStringLiteral("it_seccion"), Value::text(QStringLiteral("  Matutina ")));
    const SubmissionMail mail = submissionMail(school, submissionTerm(1, 4), QStringLiteral(" Lcdo. Pérez  "),
                                               QStringLiteral("profe@colegio.test"), QStringLiteral("15/3/24 10:20"));
    EXPECT_EQ(mail.subject, QStringLiteral("Matutina-1QEX- Lcdo. Pérez"));
    EXPECT_EQ(mail.body.split(QLatin1Char('\r')),
              (QStringList{QStringLiteral("Unidad Educativa Sol  "), QStringLiteral("Año Lectivo: 2024-2025"),
                           QStringLiteral("  Matutina "), QString(), QStringLiteral("TALVERO K_Tivar16"),
                           QStringLiteral("Docente:  Lcdo. Pérez  "), QStringLiteral("eMail: profe@colegio.test"),
                           QString(), QStringLiteral("1er. Quimestre; Examen"), QStringLiteral("15/3/24 10:20")}));
    EXPECT_FALSE(mail.body.contains(QLatin1Char('\n')));
}
