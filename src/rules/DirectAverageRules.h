#pragma once
// The rule of the direct-average forms (nota11p .. nota23p): a partial grade typed there is
// bounded when the form closes, for every student at once.

#include "data/WorkAreas.h"

namespace talvero {

// The fixed bound of a partial grade typed directly; the school's grade ceiling plays no part.
inline constexpr int kDirectAverageBound = 10;

// Every record of the area's table whose nota{T}{P} is above the bound gets 0 (10 itself
// stays); no other field is written and the record pointer does not move. Returns false, with
// the table's reason in `error`, when a write failed; the records written before it keep their 0.
[[nodiscard]] bool boundDirectAverages(WorkArea& area, int term, int partial, QString* error = nullptr);

}  // namespace talvero
