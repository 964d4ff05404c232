#include "data/WholeNumber.h"

#include "data/Procedures.h"
#include "data/WorkAreas.h"

namespace talvero {

std::optional<int> wholeNumber(const Value& v)
{
    QString text;
    if (v.kind() == ValueKind::Number)
        text = v.asNumber().toString();
    else if (v.kind() == ValueKind::Text)
        text = v.asText().trimmed();
    else
        return std::nullopt;
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d || Truncar(*d, 0) != *d)
        return std::nullopt;
    bool ok = false;
    const int n = d->toString().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

int assignmentNumber(const WorkArea& area, const QString& field)
{
    return wholeNumber(area.get(field)).value_or(0);
}

}  // namespace talvero
