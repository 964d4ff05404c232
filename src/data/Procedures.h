#pragma once
// Shared procedures of the main program that every form calls by name.

#include "data/Decimal.h"
#include "data/Variables.h"
#include "data/WorkAreas.h"

#include <span>

namespace talvero {

// tnnro cut toward zero to tndec decimals.
Decimal Truncar(const Decimal& tnnro, int tndec);
// Half away from zero.
Decimal Redondear(const Decimal& v, int decimals);

// Level name of a course code (first two characters, with case), or "error ".
QString niv_(const Variables& vars, const QString& curso);
// Of the current record of the selected area.
QString niv_(const Variables& vars, WorkAreas& areas);

QString cuali(const Variables& vars, const Decimal& grade);
QString club_(const Variables& vars, const Decimal& grade);
// Every text that cuali and club_ can give.
QStringList qualitativeTexts(const Variables& vars);

// A band of a qualitative scale: a grade of at least the setting `bound` (and below every
// earlier band) gives the setting `text`.
struct ScaleBand {
    const char16_t* bound;
    const char16_t* text;
};
// The bands of `cuali` and of `club_`, highest first.
std::span<const ScaleBand> standardScale();
std::span<const ScaleBand> clubScale();

// "1er. Quimestre  1er. Parcial" ... ; nullopt outside the table.
std::optional<QString> termCaption(int tr, int parcial);

}  // namespace talvero
