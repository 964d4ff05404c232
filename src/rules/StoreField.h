#pragma once
// The one write of a grade rule: a field of the work area's current record.

#include "data/WorkAreas.h"

namespace talvero {

// Writes the field; on failure returns false with the table's reason (or a message naming
// the field) in `error`.
[[nodiscard]] bool storeField(WorkArea& area, const QString& field, const Value& v, QString* error);

}  // namespace talvero
