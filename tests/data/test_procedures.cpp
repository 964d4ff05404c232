#include "data/Procedures.h"

#include "support/PrintValue.h"

#include <gtest/gtest.h>

using namespace talvero;

namespace {

Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

Variables schoolSettings()
{
    Variables v;
    auto num = [&](const char* name, const char* value) {
        v.set(QString::fromLatin1(name), Value::number(dec(value)));
    };
    auto txt = [&](const char* name, const QString& value) { v.set(QString::fromLatin1(name), Value::text(value)); };
    num("it_s0", "9");
    num("it_mb0", "7");
    num("it_b0", "4.01");
    num("it_r0", "0.01");
    txt("it_s1", QStringLiteral("DOMINA LOS APRENDIZAJES"));
    txt("it_s2", QStringLiteral("ALCANZA LOS APRENDIZAJES"));
    txt("it_s3", QStringLiteral("ESTÁ PRÓXIMO A ALCANZAR  "));
    txt("it_s4", QStringLiteral("NO ALCANZA"));
    num("it_club1a", "9");
    num("it_club2a", "7");
    num("it_club3a", "5");
    num("it_club4a", "3");
    num("it_club5a", "1");
    for (int i = 1; i <= 5; ++i)
        txt(QStringLiteral("it_club%1").arg(i).toLatin1().constData(), QStringLiteral("CLUB %1 ").arg(i));
    return v;
}

}  // namespace

TEST(Procedures, TruncarCutsTheExactValue)
{
    struct Case {
        Decimal value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {dec("8.12"), 2, "8.12"},
        {dec("4.35"), 2, "4.35"},
        {dec("1.15"), 2, "1.15"},
        {dec("0.29"), 2, "0.29"},
        {(dec("6.45") + dec("8")) / dec("2"), 2, "7.22"},
        {(dec("6.45") + dec("8")) / dec("2"), 3, "7.225"},
        {dec("7.565"), 2, "7.56"},
        {dec("7.275"), 2, "7.27"},
        {dec("9.999"), 2, "9.99"},
        {dec("23") / dec("3"), 2, "7.66"},
        {dec("5.1239"), 3, "5.123"},
        {(dec("8.12") + dec("4.35") + dec("1.15")) / dec("3"), 2, "4.54"},
        {dec("0"), 2, "0"},
        {dec("-7.565"), 2, "-7.56"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Truncar(c.value, c.decimals), dec(c.expected)) << c.value.toString().toStdString();
        EXPECT_EQ(Truncar(c.value, c.decimals).toFixed(c.decimals), dec(c.expected).toFixed(c.decimals));
    }
    EXPECT_EQ(Redondear(dec("7.225"), 2), dec("7.23"));
    EXPECT_EQ(Redondear(dec("-2.345"), 2), dec("-2.35"));
    EXPECT_EQ(Redondear(dec("7.224999"), 2), dec("7.22"));
}

TEST(Procedures, CualiBands)
{
    const Variables v = schoolSettings();
    struct Case {
        const char* grade;
        const char* setting;
    };
    const Case cases[] = {
        {"10", "it_s1"},   {"9", "it_s1"},    {"8.99", "it_s2"}, {"7", "it_s2"},
        {"6.99", "it_s3"}, {"4.01", "it_s3"}, {"4", "it_s4"},    {"0.01", "it_s4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cuali(v, dec(c.grade)), v.text(QString::fromLatin1(c.setting))) << c.grade;
    EXPECT_EQ(cuali(v, dec("0")), QStringLiteral(" "));
    EXPECT_EQ(cuali(v, dec("0.009")), QStringLiteral(" "));
    EXPECT_EQ(cuali(v, dec("4.01")), QStringLiteral("ESTÁ PRÓXIMO A ALCANZAR  "));  // as stored
}

TEST(Procedures, ClubBands)
{
    const Variables v = schoolSettings();
    struct Case {
        const char* grade;
        const char* expected;
    };
    const Case cases[] = {
        {"9", "CLUB 1 "},   {"10", "CLUB 1 "}, {"8.99", "CLUB 2 "}, {"7", "CLUB 2 "}, {"5", "CLUB 3 "},
        {"3.5", "CLUB 4 "}, {"1", "CLUB 5 "},  {"0.99", " "},       {"0", " "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(club_(v, dec(c.grade)), QString::fromLatin1(c.expected)) << c.grade;
}

TEST(Procedures, LevelNames)
{
    Variables v;
    const char* table[][2] = {
        {"B1", "it_8vo"}, {"B2", "it_9no"}, {"B3", "it_10mo"}, {"D1", "it_1ro"}, {"D2", "it_2do"},
        {"D3", "it_3ro"}, {"I1", "it_i1"},  {"I2", "it_i2"},   {"P1", "it_p1"},  {"P2", "it_p2"},
        {"P3", "it_p3"},  {"P4", "it_p4"},  {"P5", "it_p5"},   {"P6", "it_p6"},  {"P7", "it_p7"},
    };
    // Each setting holds a text with its own code, so two settings swapped in the lookup would
    // show.
    for (const auto& row : table)
        v.set(QString::fromLatin1(row[1]), Value::text(QStringLiteral("Nivel %1 ").arg(QLatin1String(row[0]))));
    for (const auto& row : table) {
        EXPECT_EQ(niv_(v, QString::fromLatin1(row[0])), v.text(QString::fromLatin1(row[1]))) << row[0];
        // Only the first two characters count: "B1A  " gives the same text as "B1".
        EXPECT_EQ(niv_(v, QString::fromLatin1(row[0]) + QStringLiteral("A  ")), v.text(QString::fromLatin1(row[1])));
    }
    // Lower case, a leading space, a lone letter and numbers outside the table must all fail, with
    // the trailing space in the result.
    for (const char* other : {"b1", "B", "B4", "P8", "P0", "", " B1", "X1", "d1"})
        EXPECT_EQ(niv_(v, QString::fromLatin1(other)), QStringLiteral("error ")) << '"' << other << '"';
}

TEST(Procedures, TermCaptions)
{
    EXPECT_EQ(termCaption(1, 1), QStringLiteral("1er. Quimestre  1er. Parcial"));
    EXPECT_EQ(termCaption(1, 2), QStringLiteral("1er. Quimestre  2do. Parcial"));
    EXPECT_EQ(termCaption(1, 3), QStringLiteral("1er. Quimestre  3er. Parcial"));
    EXPECT_EQ(termCaption(1, 4), QStringLiteral("1er. Quimestre  Examen"));
    EXPECT_EQ(termCaption(2, 1), QStringLiteral("2do. Quimestre  1er. Parcial"));
    EXPECT_EQ(termCaption(2, 3), QStringLiteral("2do. Quimestre  3er. Parcial"));
    EXPECT_EQ(termCaption(2, 4), QStringLiteral("2do. Quimestre  Examen"));
    // A term outside 1 to 2 or a part outside 1 to 4 gives no caption at all; part 4 is the exam.
    for (auto [tr, p] : {std::pair{0, 1}, std::pair{3, 1}, std::pair{1, 0}, std::pair{1, 5}, std::pair{2, -1}})
        EXPECT_FALSE(termCaption(tr, p)) << tr << "," << p;
}
