#pragma once
// One layout per family of the report catalogue: the columns, legend and orientation that a
// builder over the class grade table is given.

#include "grading/ReportBuilder.h"

namespace talvero {

// d_nota{T}{P}-2, -3, c-3, f-2 and f-3.
void partialLayout(ReportBuilder& b);
// d_nota{T}{P}p.
void directAverageLayout(ReportBuilder& b);
// d_nota1e and d_nota2e.
void examLayout(ReportBuilder& b);
// d_nota_pr.
void promotionLayout(ReportBuilder& b);

}  // namespace talvero
