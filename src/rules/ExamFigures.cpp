#include "rules/ExamFigures.h"

#include "data/Procedures.h"

namespace talvero {

ExamFigures examFigures(const Decimal& p1, const Decimal& p2, const Decimal& p3, const Decimal& exam)
{
    ExamFigures f;
    const std::optional<Decimal> two = Decimal::checkedAdd(p1, p2);
    const std::optional<Decimal> sum = two ? Decimal::checkedAdd(*two, p3) : std::nullopt;
    if (!sum) {
        f.overflow = true;
        return f;
    }
    f.sum = *sum;
    const Decimal zero;
    const bool partials = p1 > zero && p2 > zero && p3 > zero;
    if (partials) {
        f.average = Truncar(f.sum / Decimal::fromInt(3), 2);
        f.partialsPart = Truncar(f.average * *Decimal::parse(std::string_view("0.8")), 3);
    }
    if (exam > zero)
        f.examPart = Truncar(exam * *Decimal::parse(std::string_view("0.2")), 3);
    if (partials) {
        f.termTotal = Truncar(f.partialsPart + f.examPart, 2);
        if (exam > zero)
            f.termGrade = f.termTotal;
    }
    return f;
}

YearClosing yearClosing(const Decimal& term1, const Decimal& term2)
{
    YearClosing y;
    const Decimal zero;
    if (term1 > zero && term2 > zero)
        y.finalAverage = Truncar((term1 + term2) / Decimal::fromInt(2), 2);
    if (term1.isZero() || term2.isZero())
        y.code = QStringLiteral("*");
    else if (y.finalAverage < Decimal::fromInt(5))
        y.code = QStringLiteral("R");
    else if (y.finalAverage < Decimal::fromInt(7))
        y.code = QStringLiteral("S");
    else
        y.code = QStringLiteral(" ");
    return y;
}

QString promotionText(const QString& code)
{
    QString c = code;
    c.remove(QLatin1Char(' '));
    if (c.isEmpty())
        return QStringLiteral("SI");
    if (c == QLatin1String("S"))
        return QStringLiteral("Supletorio");
    if (c == QLatin1String("R"))
        return QStringLiteral("Remedial");
    return QStringLiteral("NO");
}

}  // namespace talvero
