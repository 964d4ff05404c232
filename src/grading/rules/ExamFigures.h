#pragma once
// The figures between a term's three partial grades and its term grade, as the exam sheet
// and its reports show them (never stored), and the promotion text of a year result code.

#include "data/Decimal.h"

#include <QString>

namespace talvero {

struct ExamFigures {
    Decimal sum;           // "Suman": P1 + P2 + P3
    Decimal average;       // Truncar(sum / 3, 2) when all three are above 0, else 0
    Decimal partialsPart;  // Truncar(average x 0.8, 3) when all three are above 0, else 0
    Decimal examPart;      // Truncar(exam x 0.2, 3) when the exam is above 0, else 0
};

ExamFigures examFigures(const Decimal& p1, const Decimal& p2, const Decimal& p3, const Decimal& exam);

// "SI" for a blank code, "Supletorio" for "S", "Remedial" for "R", "NO" for any other.
QString promotionText(const QString& code);

}  // namespace talvero
