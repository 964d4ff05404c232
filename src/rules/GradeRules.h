#pragma once
// Grade rules of the partial grade sheets, on the current record of a work area.

#include "data/Variables.h"
#include "data/WorkAreas.h"

namespace talvero {

class SlotSheet;

// Behaviour letter from two components: the mean of their character codes, a half going up;
// blank when either is blank or not a valid letter.
QString behaviourLetter(const QString& component1, const QString& component2);

// Each rule checks that every value it writes fits its field before it writes any; it returns
// false, with the reason in `error`, when one does not (nothing written) or a write to the
// table failed (it then stops at that write). At the end of the table they do nothing.

// Recomputes the partial grade of the current record; with the cap, the six grade
// fields above `puntos` become 0 first. Reads it_n3 and puntos from `vars`.
[[nodiscard]] bool calc_parcial(const Variables& vars, WorkArea& area, int term, int partial, bool withCap,
                                QString* error = nullptr);
// From the first record to the end, calc_parcial without the cap; leaves the area at its end
// (also after a failed write: the other students are still recomputed).
[[nodiscard]] bool recalcAll(const Variables& vars, WorkArea& area, int term, int partial, QString* error = nullptr);
// Component check of the component left (1 or 2), then the letter from both components.
[[nodiscard]] bool calc_comportamiento(WorkArea& area, int term, int partial, int componentLeft,
                                       QString* error = nullptr);
// Typed-letter check of disc{T}{P}.
[[nodiscard]] bool checkTypedLetter(WorkArea& area, int term, int partial, QString* error = nullptr);
// A valid letter: blank or "A".."E" (after upper-casing).
bool isValidLetter(const QString& s);

// The slot rule of a detail sheet, on the current record, after slot `slotLeft` was left:
// every slot of the sheet above `puntos` becomes 0; when any slot is then above 0, the
// partial grade nota{T}{P} becomes 0 and the sheet's grade nota{T}{P}{k} the sum of all
// its slots (negatives included) over the count of those above 0, rounded to two decimals
// half away from zero. Without a slot above 0 nothing is written, but in nota-i1 leaving
// slot 1 sets the average to 0.
[[nodiscard]] bool prom_casillas(const Variables& vars, WorkArea& area, const SlotSheet& sheet, int term, int partial,
                                 int slotLeft, QString* error = nullptr);

}  // namespace talvero
