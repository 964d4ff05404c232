#include "grading/ExamSheet.h"

#include "grading/ExamSheetWindow.h"

namespace talvero {

void runExamSheet(Session& session, int term, QWidget* parent)
{
    ExamSheetWindow sheet(session, term, parent);
    sheet.exec();
}

}  // namespace talvero
