#include "rules/DirectAverageRules.h"

#include "data/ClassTableFields.h"

namespace talvero {

bool boundDirectAverages(WorkArea& area, int term, int partial, QString* error)
{
    Table* table = area.table();
    if (!table)
        return true;
    const QString field = partialField(term, partial);
    const Decimal bound = Decimal::fromInt(kDirectAverageBound);
    return table->replaceAll(
        field, Value::number(Decimal()), [&](int recno) { return table->value(recno, field).asNumber() > bound; },
        error);
}

}  // namespace talvero
