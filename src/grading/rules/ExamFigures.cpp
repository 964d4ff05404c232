#include "grading/rules/ExamFigures.h"

#include "data/Procedures.h"

namespace talvero {

ExamFigures examFigures(const Decimal& p1, const Decimal& p2, const Decimal& p3, const Decimal& exam)
{
    ExamFigures f;
    f.sum = p1 + p2 + p3;
    const Decimal zero;
    if (p1 > zero && p2 > zero && p3 > zero) {
        f.average = Truncar(f.sum / Decimal::fromInt(3), 2);
        f.partialsPart = Truncar(f.average * *Decimal::parse(std::string_view("0.8")), 3);
    }
    if (exam > zero)
        f.examPart = Truncar(exam * *Decimal::parse(std::string_view("0.2")), 3);
    return f;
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
