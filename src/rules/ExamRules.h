#pragma once
// Rules of the term exam sheets, on the current record of a work area (the class grade table).
// Each checks that every value it writes fits its field before it writes any, and returns
// false, with the reason in `error`, when one does not (nothing written) or a write failed (it
// then stops at that write). At the end of the table they do nothing.
// The term grade is not stored, and `error` says so, when the partials leave the number range.

#include "data/Variables.h"
#include "data/WorkAreas.h"

namespace talvero {

// The exam cell taking the focus: a stored exam grade nota{T}ex above `puntos` becomes 0.
[[nodiscard]] bool capExamGrade(const Variables& vars, WorkArea& area, int term, QString* error = nullptr);

// The exam cell left: the cap, then the term grade nota{T}; in term 2 the year closing.
[[nodiscard]] bool leaveExamCell(const Variables& vars, WorkArea& area, int term, QString* error = nullptr);

// The year closing: pro_not and suple_n from the stored nota1 and nota2.
[[nodiscard]] bool closeYear(WorkArea& area, QString* error = nullptr);

}  // namespace talvero
