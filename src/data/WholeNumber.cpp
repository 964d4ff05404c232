#include "data/WholeNumber.h"

#include "data/WorkAreas.h"

namespace talvero {

std::optional<int> wholeNumber(const Value& v)
{
    std::optional<Decimal> d;
    if (v.kind() == ValueKind::Number)
        d = v.asNumber();
    else if (v.kind() == ValueKind::Text)
        d = Decimal::parse(v.asText().trimmed());
    if (!d || d->truncated(0) != *d)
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
