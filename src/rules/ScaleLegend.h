#pragma once
// The legend of a qualitative scale as a report prints it: each text that `cuali` or `club_`
// can give, with the grades that give it ("Excelente=9.00-10 Muy Buena=7.00-8.99 ...").

#include "data/Variables.h"

#include <QString>

namespace talvero {

QString standardScaleLegend(const Variables& vars);
QString clubScaleLegend(const Variables& vars);

}  // namespace talvero
