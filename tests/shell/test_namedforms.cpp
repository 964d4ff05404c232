// The program's one optional argument, `--form NAME`.

#include "shell/NamedForms.h"

#include <gtest/gtest.h>

namespace talvero {
namespace {

TEST(NamedForms, FormArgument)
{
    struct Case {
        QStringList arguments;
        const char* form;   // "" for the teacher panel
        const char* error;  // a part of the error text; null: none
    } cases[] = {
        {{}, "", nullptr},
        {{QStringLiteral("--form"), QStringLiteral("cal_comp")}, "cal_comp", nullptr},
        {{QStringLiteral("--form"), QStringLiteral("nota11p")}, "", "no existe el formulario \"nota11p\""},
        {{QStringLiteral("--form"), QStringLiteral("CAL_COMP")}, "", "no existe el formulario"},
        {{QStringLiteral("--form"), QString()}, "", "no existe el formulario"},
        {{QStringLiteral("--form")}, "", "argumentos no válidos"},
        {{QStringLiteral("--form=cal_comp")}, "", "argumentos no válidos"},
        {{QStringLiteral("--form"), QStringLiteral("cal_comp"), QStringLiteral("x")}, "", "argumentos no válidos"},
        {{QStringLiteral("cal_comp")}, "", "argumentos no válidos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const FormArgument a = parseFormArgument(c.arguments);
        EXPECT_EQ(a.form, QString::fromLatin1(c.form));
        if (c.error) {
            EXPECT_TRUE(a.error.contains(QString::fromUtf8(c.error))) << a.error.toStdString();
            // Every refusal names the forms there are.
            EXPECT_TRUE(a.error.contains(QStringLiteral("uso: talvero [--form cal_comp"))) << a.error.toStdString();
        } else {
            EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
        }
    }
    EXPECT_NE(namedForm(QStringLiteral("cal_comp")), nullptr);
    EXPECT_EQ(namedForm(QString()), nullptr);
}

}  // namespace
}  // namespace talvero
