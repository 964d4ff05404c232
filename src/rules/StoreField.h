#pragma once
// The writes of a grade rule: fields of the work area's current record.

#include "data/WorkAreas.h"

#include <utility>
#include <vector>

namespace talvero {

// Writes the field; on failure returns false with the table's reason (or a message naming
// the field) in `error`.
[[nodiscard]] bool storeField(WorkArea& area, const QString& field, const Value& v, QString* error);

using FieldWrites = std::vector<std::pair<QString, Value>>;

// Writes every field, in order, or none: each value is first checked against its field as the
// table would encode it, and one that the field cannot hold writes nothing, with the reason
// naming that field in `error`.
[[nodiscard]] bool storeFields(WorkArea& area, const FieldWrites& writes, QString* error);

}  // namespace talvero
