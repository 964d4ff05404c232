#include "rules/StoreField.h"

#include "data/TableFormat.h"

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

bool storeFields(WorkArea& area, const FieldWrites& writes, QString* error)
{
    if (const Table* table = area.table()) {
        for (const auto& [field, v] : writes) {
            const int i = table->fieldIndex(field);
            if (i < 0)
                continue;  // the write itself says so
            const FieldInfo& f = table->fields()[static_cast<size_t>(i)];
            QByteArray bytes(f.length, '\0');
            QString reason;
            if (!encodeField(f, v, table->codePage(), bytes.data(), &reason)) {
                if (error)
                    *error = QStringLiteral("No se grabó ninguna nota de la fila: %1.").arg(reason);
                return false;
            }
        }
    }
    for (const auto& [field, v] : writes)
        if (!storeField(area, field, v, error))
            return false;
    return true;
}

}  // namespace talvero
