// The report names (the print buttons' choice, what a name says) and the scale legends of
// the reports, checked against the procedures that fill the qualitative column.

#include "data/Procedures.h"
#include "rules/ReportNames.h"
#include "rules/ScaleLegend.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace talvero {
namespace {

Decimal dec(const char* s)
{
    return *Decimal::parse(std::string_view(s));
}

TEST(ReportNames, ChoiceAtThePrintButtons)
{
    struct Case {
        const char* comp;
        const char* n3;
        const char* grades;  // tail of "Notas, Comportam."
        const char* absences;
    };
    const Case cases[] = {
        {"SI", "", "-2", "f-2"},  {"SI", "S", "-3", "f-3"},  {"SI ", "", "-2", "f-2"}, {"SIEMPRE", "S", "-3", "f-3"},
        {"si", "", "c-3", "f-2"}, {"si", "S", "c-3", "f-3"}, {"NO", "", "c-3", "f-2"}, {"NO", "  ", "c-3", "f-2"},
        {"", "S", "c-3", "f-3"},  {" SI", "", "c-3", "f-2"}, {"SI", "  ", "-2", "f-2"},
    };
    for (const Case& c : cases)
        for (int t = 1; t <= 2; ++t)
            for (int p = 1; p <= 3; ++p) {
                Variables v;
                v.set(QStringLiteral("it_comp"), Value::text(QString::fromLatin1(c.comp)));
                v.set(QStringLiteral("it_n3"), Value::text(QString::fromLatin1(c.n3)));
                const QString base = QStringLiteral("d_nota%1%2").arg(t).arg(p);
                EXPECT_EQ(gradesReportName(v, t, p), base + QLatin1String(c.grades)) << c.comp << "/" << c.n3;
                EXPECT_EQ(absencesReportName(v, t, p), base + QLatin1String(c.absences)) << c.comp << "/" << c.n3;
            }
}

TEST(ReportNames, ThirtyNineDistinctNamesEachParsed)
{
    const QStringList& names = reportNames();
    EXPECT_EQ(names.size(), 39);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 39);
    for (const QString& name : names)
        EXPECT_TRUE(parseReportName(name)) << name.toStdString();
    for (const char* bad : {"d_nota31-2", "d_nota14-2", "d_nota11-4", "d_nota3e", "d_nota11-2 ", "D_NOTA11-2", ""})
        EXPECT_FALSE(parseReportName(QString::fromLatin1(bad))) << bad;
}

TEST(ReportNames, PeriodComesFromTheName)
{
    Variables v;
    v.set(QStringLiteral("tri"), Value::text(QStringLiteral("1er. Quimestre  1er. Parcial")));
    v.set(QStringLiteral("it_anolec"), Value::text(QStringLiteral(" 2023-2024 ")));
    const std::pair<const char*, const char*> cases[] = {
        {"d_nota23-2", "2do. Quimestre  3er. Parcial"},
        {"d_nota11f-3", "1er. Quimestre  1er. Parcial"},
        {"d_nota22c-3", "2do. Quimestre  2do. Parcial"},
        {"d_nota13p", "1er. Quimestre  3er. Parcial"},
        {"d_nota1e", "1er. Quimestre"},
        {"d_nota2e", "2do. Quimestre"},
        {"d_nota_pr", "2023-2024"},
    };
    for (const auto& [name, period] : cases)
        EXPECT_EQ(reportPeriod(*parseReportName(QString::fromLatin1(name)), v), QString::fromLatin1(period)) << name;
}

Variables scale(std::initializer_list<std::pair<const char*, const char*>> bounds,
                std::initializer_list<std::pair<const char*, const char*>> texts)
{
    Variables v;
    for (const auto& [name, value] : bounds)
        v.set(QString::fromLatin1(name), Value::number(dec(value)));
    for (const auto& [name, value] : texts)
        v.set(QString::fromLatin1(name), Value::text(QString::fromUtf8(value)));
    return v;
}

const std::initializer_list<std::pair<const char*, const char*>> kTexts = {
    {"it_s1", "Domina"}, {"it_s2", "Alcanza"}, {"it_s3", "Próximo"}, {"it_s4", "No alcanza"}};

TEST(ScaleLegendTest, HandWorkedLegends)
{
    struct Case {
        Variables vars;
        const char* legend;
    };
    const Case cases[] = {
        {scale({{"it_s0", "9"}, {"it_mb0", "7"}, {"it_b0", "4.01"}, {"it_r0", "0.01"}}, kTexts),
         "Domina=9.00-10 Alcanza=7.00-8.99 Próximo=4.01-6.99 No alcanza=0.01-4.00"},
        // A band below the one after it is never given: the one after it starts where it would.
        {scale({{"it_s0", "9"}, {"it_mb0", "9.5"}, {"it_b0", "5"}, {"it_r0", "1"}}, kTexts),
         "Domina=9.00-10 Próximo=5.00-8.99 No alcanza=1.00-4.99"},
        // A blank text is not listed; its grades still end the band above.
        {scale({{"it_s0", "9"}, {"it_mb0", "7"}, {"it_b0", "4.01"}, {"it_r0", "0.01"}},
               {{"it_s1", "Domina"}, {"it_s2", "  "}, {"it_s3", "Próximo"}, {"it_s4", "No alcanza"}}),
         "Domina=9.00-10 Próximo=4.01-6.99 No alcanza=0.01-4.00"},
        // The ceiling of the school's scale ends the top band; a band above it is never given.
        {scale({{"puntos", "20"}, {"it_s0", "18"}, {"it_mb0", "14"}, {"it_b0", "8"}, {"it_r0", "0.01"}}, kTexts),
         "Domina=18.00-20 Alcanza=14.00-17.99 Próximo=8.00-13.99 No alcanza=0.01-7.99"},
        {scale({{"puntos", "10"}, {"it_s0", "11"}, {"it_mb0", "7"}, {"it_b0", "4"}, {"it_r0", "0.01"}}, kTexts),
         "Alcanza=7.00-10 Próximo=4.00-6.99 No alcanza=0.01-3.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(standardScaleLegend(c.vars), QString::fromUtf8(c.legend));
    const Variables club =
        scale({{"it_club1a", "9"}, {"it_club2a", "8"}, {"it_club3a", "5.5"}, {"it_club4a", "4"}, {"it_club5a", "0.01"}},
              {{"it_club1", "Excelente"},
               {"it_club2", "Muy Buena"},
               {"it_club3", "Buena"},
               {"it_club4", "Regular"},
               {"it_club5", "Insuficiente"}});
    EXPECT_EQ(clubScaleLegend(club),
              QStringLiteral(
                  "Excelente=9.00-10 Muy Buena=8.00-8.99 Buena=5.50-7.99 Regular=4.00-5.49 Insuficiente=0.01-3.99"));
}

// Every grade from 0.01 to 10.00 gets from the procedure the text whose range in the legend
// holds it, and a blank exactly where no range does.
TEST(ScaleLegendTest, EveryGradeFallsInTheRangeOfTheTextItGets)
{
    const Variables scales[] = {
        scale({{"it_s0", "9"}, {"it_mb0", "7"}, {"it_b0", "4.01"}, {"it_r0", "0.01"}}, kTexts),
        scale({{"it_s0", "9.5"}, {"it_mb0", "7.25"}, {"it_b0", "5"}, {"it_r0", "2"}}, kTexts),
        scale({{"it_s0", "8"}, {"it_mb0", "8.5"}, {"it_b0", "3"}, {"it_r0", "3"}}, kTexts),
    };
    const QRegularExpression band(QStringLiteral(R"((\D+?)=(\d+\.\d\d)-(\d+(?:\.\d\d)?)(?: |$))"));
    for (const Variables& v : scales) {
        const QString legend = standardScaleLegend(v);
        std::vector<std::tuple<QString, Decimal, Decimal>> ranges;
        for (auto it = band.globalMatch(legend); it.hasNext();) {
            const auto m = it.next();
            ranges.emplace_back(m.captured(1), *Decimal::parse(m.captured(2)), *Decimal::parse(m.captured(3)));
        }
        ASSERT_FALSE(ranges.empty()) << legend.toStdString();
        for (int hundredths = 1; hundredths <= 1000; ++hundredths) {
            const Decimal g = Decimal::fromInt(hundredths) / Decimal::fromInt(100);
            QString expected = QStringLiteral(" ");
            for (const auto& [text, low, high] : ranges)
                if (g >= low && g <= high)
                    expected = text;
            EXPECT_EQ(cuali(v, g), expected) << legend.toStdString() << " at " << g.toString().toStdString();
        }
    }
}

}  // namespace
}  // namespace talvero
