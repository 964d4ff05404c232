#include "rules/TypedGrades.h"

#include "data/NumberWidth.h"
#include "data/Procedures.h"
#include "rules/DirectAverageRules.h"

namespace talvero {

Decimal typedGrade(const Decimal& typed, const Decimal& ceiling, int decimals)
{
    return typed > ceiling ? Decimal() : Redondear(typed, decimals);
}

TypedNumberRule gradeCellRule(const Variables& vars)
{
    const Variables* v = &vars;
    return [v](const Decimal& typed, const FieldInfo& field) {
        return typedGrade(typed, v->number(QStringLiteral("puntos")), field.decimals);
    };
}

Decimal typedDirectAverage(const Decimal& typed, const FieldInfo& field)
{
    const Decimal stored = Redondear(typed, field.decimals);
    if (fitNumber(stored, field.length, field.decimals) != NumberFit::Fits
        && stored > Decimal::fromInt(kDirectAverageBound))
        return Decimal();
    return stored;
}

}  // namespace talvero
