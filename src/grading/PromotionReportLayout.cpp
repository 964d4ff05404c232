#include "data/ClassTableFields.h"
#include "grading/ReportLayouts.h"

namespace talvero {

void promotionLayout(ReportBuilder& b)
{
    b.numberAndName();
    b.gradeColumn(QStringLiteral("1er\nQuim"), termField(1));
    b.gradeColumn(QStringLiteral("2do\nQuim"), termField(2));
    b.promotionColumns();
}

}  // namespace talvero
