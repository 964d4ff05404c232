#include "data/Procedures.h"

namespace talvero {

namespace {

constexpr ScaleBand kStandard[] = {
    {u"it_s0", u"it_s1"}, {u"it_mb0", u"it_s2"}, {u"it_b0", u"it_s3"}, {u"it_r0", u"it_s4"}};
constexpr ScaleBand kClub[] = {{u"it_club1a", u"it_club1"},
                               {u"it_club2a", u"it_club2"},
                               {u"it_club3a", u"it_club3"},
                               {u"it_club4a", u"it_club4"},
                               {u"it_club5a", u"it_club5"}};

QString bandText(const Variables& vars, const Decimal& grade, std::span<const ScaleBand> bands)
{
    for (const ScaleBand& b : bands) {
        if (grade >= vars.number(QString::fromUtf16(b.bound)))
            return vars.text(QString::fromUtf16(b.text));
    }
    return QStringLiteral(" ");
}

}  // namespace

Decimal Truncar(const Decimal& tnnro, int tndec)
{
    return tnnro.truncated(tndec);
}

Decimal Redondear(const Decimal& v, int decimals)
{
    return v.rounded(decimals);
}

QString niv_(const Variables& vars, const QString& curso)
{
    static const struct {
        const char16_t* code;
        const char16_t* setting;
    } levels[] = {
        {u"B1", u"it_8vo"}, {u"B2", u"it_9no"}, {u"B3", u"it_10mo"}, {u"D1", u"it_1ro"}, {u"D2", u"it_2do"},
        {u"D3", u"it_3ro"}, {u"I1", u"it_i1"},  {u"I2", u"it_i2"},   {u"P1", u"it_p1"},  {u"P2", u"it_p2"},
        {u"P3", u"it_p3"},  {u"P4", u"it_p4"},  {u"P5", u"it_p5"},   {u"P6", u"it_p6"},  {u"P7", u"it_p7"},
    };
    for (const auto& level : levels) {
        if (curso.startsWith(QString::fromUtf16(level.code)))
            return vars.text(QString::fromUtf16(level.setting));
    }
    return QStringLiteral("error ");
}

QString cuali(const Variables& vars, const Decimal& grade)
{
    return bandText(vars, grade, kStandard);
}

QString club_(const Variables& vars, const Decimal& grade)
{
    return bandText(vars, grade, kClub);
}

std::span<const ScaleBand> standardScale()
{
    return kStandard;
}

std::span<const ScaleBand> clubScale()
{
    return kClub;
}

QStringList qualitativeTexts(const Variables& vars)
{
    QStringList out;
    for (const auto bands : {standardScale(), clubScale()})
        for (const ScaleBand& b : bands)
            out << vars.text(QString::fromUtf16(b.text));
    return out;
}

std::optional<QString> termCaption(int tr, int parcial)
{
    static const char16_t* const terms[] = {u"1er. Quimestre", u"2do. Quimestre"};
    static const char16_t* const partials[] = {u"1er. Parcial", u"2do. Parcial", u"3er. Parcial", u"Examen"};
    // Guards the two array lookups below; 2 and 4 give "2do. Quimestre  Examen".
    if (tr < 1 || tr > 2 || parcial < 1 || parcial > 4)
        return std::nullopt;
    return QString::fromUtf16(terms[tr - 1]) + QStringLiteral("  ") + QString::fromUtf16(partials[parcial - 1]);
}

}  // namespace talvero
