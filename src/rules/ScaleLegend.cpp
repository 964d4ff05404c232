#include "rules/ScaleLegend.h"

#include "data/Procedures.h"

#include <QStringList>

namespace talvero {

namespace {

// Grades are stored with two decimals: a band ends one hundredth below the band above it.
const Decimal kStep = *Decimal::parse(std::string_view("0.01"));

QString legendOf(const Variables& vars, std::span<const ScaleBand> bands)
{
    // The top band reaches the grade ceiling (10 when none is set).
    const Decimal ceiling = vars.number(QStringLiteral("puntos"));
    Decimal top = ceiling > Decimal() ? ceiling : Decimal::fromInt(10);
    bool first = true;
    QStringList parts;
    for (const ScaleBand& band : bands) {
        const Decimal bound = vars.number(QString::fromUtf16(band.bound));
        if (bound > top)
            continue;  // no grade reaches this band: the bands before it take them all
        const QString text = vars.text(QString::fromUtf16(band.text)).trimmed();
        if (!text.isEmpty())
            parts << QStringLiteral("%1=%2-%3").arg(text, bound.toFixed(2), first ? top.toString() : top.toFixed(2));
        top = bound - kStep;
        first = false;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace

QString standardScaleLegend(const Variables& vars)
{
    return legendOf(vars, standardScale());
}

QString clubScaleLegend(const Variables& vars)
{
    return legendOf(vars, clubScale());
}

}  // namespace talvero
