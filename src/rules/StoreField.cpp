#include "rules/StoreField.h"

namespace talvero {

bool storeField(WorkArea& area, const QString& field, const Value& v, QString* error)
{
    QString why;
    if (area.set(field, v, &why))
        return true;
    if (error)
        *error = why.isEmpty() ? QStringLiteral("No se pudo grabar el campo %1.").arg(field) : why;
    return false;
}

}  // namespace talvero
