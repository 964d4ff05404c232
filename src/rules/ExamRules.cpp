#include "rules/ExamRules.h"

#include "data/ClassTableFields.h"
#include "rules/ExamFigures.h"
#include "rules/StoreField.h"

namespace talvero {

bool capExamGrade(const Variables& vars, WorkArea& area, int term, QString* error)
{
    if (area.eof())
        return true;
    const QString exam = examField(term);
    if (area.number(exam) > vars.number(QStringLiteral("puntos")))
        return storeField(area, exam, Value::number(Decimal()), error);
    return true;
}

bool leaveExamCell(const Variables& vars, WorkArea& area, int term, QString* error)
{
    if (area.eof())
        return true;
    if (!capExamGrade(vars, area, term, error))
        return false;
    const ExamFigures f = examFigures(area.number(partialField(term, 1)), area.number(partialField(term, 2)),
                                      area.number(partialField(term, 3)), area.number(examField(term)));
    if (f.overflow) {
        if (error)
            *error = QStringLiteral("Los parciales %1, %2 y %3 suman más de lo que se puede calcular; no se guardó %4.")
                         .arg(partialField(term, 1), partialField(term, 2), partialField(term, 3), termField(term));
        return false;
    }
    if (!storeField(area, termField(term), Value::number(f.termGrade), error))
        return false;
    return term != 2 || closeYear(area, error);
}

bool closeYear(WorkArea& area, QString* error)
{
    if (area.eof())
        return true;
    const YearClosing y = yearClosing(area.number(termField(1)), area.number(termField(2)));
    return storeField(area, finalAverageField(), Value::number(y.finalAverage), error)
           && storeField(area, yearResultField(), Value::text(y.code), error);
}

}  // namespace talvero
