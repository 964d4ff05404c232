#pragma once
// What a number typed into a grade cell is stored as. The cell's rule sees the whole typed
// value; nothing is cut to the field's width before it (a value the field still cannot hold
// is refused by the grid).

#include "data/Decimal.h"
#include "data/Table.h"
#include "data/Variables.h"

#include <functional>

namespace talvero {

using TypedNumberRule = std::function<Decimal(const Decimal& typed, const FieldInfo& field)>;

// A slot, insumo, reinforcement or exam grade: above the grade ceiling `puntos` it is 0 (as the
// cell's leave rule would make it); otherwise rounded half away from zero to the field's decimals.
Decimal typedGrade(const Decimal& typed, const Decimal& ceiling, int decimals);
// The rule of such cells; `puntos` is read from `vars` each time a value is typed.
TypedNumberRule gradeCellRule(const Variables& vars);

// A partial grade typed into a direct-average form: rounded to the field's decimals; one that the
// field cannot hold and that is above the form's fixed bound is 0 at once, as the closing would
// make it.
Decimal typedDirectAverage(const Decimal& typed, const FieldInfo& field);

}  // namespace talvero
