#pragma once
// The figures between a term's three partial grades and its term grade, as the exam sheet,
// its reports and its workbooks show them, the term grade and the year closing that the exam
// sheet stores, and the promotion text of a year result code.

#include "data/Decimal.h"

#include <QString>

namespace talvero {

struct ExamFigures {
    Decimal sum;           // "Suman": P1 + P2 + P3
    Decimal average;       // Truncar(sum / 3, 2) when all three are above 0, else 0
    Decimal partialsPart;  // Truncar(average x 0.8, 3) when all three are above 0, else 0
    Decimal examPart;      // Truncar(exam x 0.2, 3) when the exam is above 0, else 0
    // Truncar(partialsPart + examPart, 2) when all three are above 0 (whatever the exam), else 0
    Decimal termTotal;
    // The term grade as stored: the term total, but 0 while the exam is not above 0
    Decimal termGrade;
    // The sum left the number range (fields far wider than a grade): every figure stays 0.
    bool overflow = false;
};

ExamFigures examFigures(const Decimal& p1, const Decimal& p2, const Decimal& p3, const Decimal& exam);

struct YearClosing {
    Decimal finalAverage;  // Truncar((term1 + term2) / 2, 2) when both are above 0, else 0
    QString code;          // "*" a term grade is 0, "R" below 5, "S" below 7, else " "
};

YearClosing yearClosing(const Decimal& term1, const Decimal& term2);

// "SI" for a blank code, "Supletorio" for "S", "Remedial" for "R", "NO" for any other.
QString promotionText(const QString& code);

}  // namespace talvero
