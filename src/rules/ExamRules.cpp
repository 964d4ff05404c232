#include "rules/ExamRules.h"

#include "data/ClassTableFields.h"
#include "rules/ExamFigures.h"
#include "rules/StoreField.h"

namespace talvero {

namespace {

void addYearClosing(FieldWrites& writes, const Decimal& term1, const Decimal& term2)
{
    const YearClosing y = yearClosing(term1, term2);
    writes.emplace_back(finalAverageField(), Value::number(y.finalAverage));
    writes.emplace_back(yearResultField(), Value::text(y.code));
}

}  // namespace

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
    FieldWrites writes;
    Decimal exam = area.number(examField(term));
    if (exam > vars.number(QStringLiteral("puntos"))) {
        exam = Decimal();
        writes.emplace_back(examField(term), Value::number(exam));
    }
    const ExamFigures f = examFigures(area.number(partialField(term, 1)), area.number(partialField(term, 2)),
                                      area.number(partialField(term, 3)), exam);
    if (f.overflow) {
        if (error)
            *error = QStringLiteral("Los parciales %1, %2 y %3 suman más de lo que se puede calcular; no se guardó %4.")
                         .arg(partialField(term, 1), partialField(term, 2), partialField(term, 3), termField(term));
        return false;
    }
    writes.emplace_back(termField(term), Value::number(f.termGrade));
    if (term == 2)
        addYearClosing(writes, area.number(termField(1)), f.termGrade);
    return storeFields(area, writes, error);
}

bool closeYear(WorkArea& area, QString* error)
{
    if (area.eof())
        return true;
    FieldWrites writes;
    addYearClosing(writes, area.number(termField(1)), area.number(termField(2)));
    return storeFields(area, writes, error);
}

}  // namespace talvero
