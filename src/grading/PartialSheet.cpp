/*
 * Shows one modal sheet; exec() returns once it closes, and the window ends here.
 */
#include "grading/PartialSheet.h"

#include "grading/PartialSheetWindow.h"

namespace talvero {

void runPartialSheet(Session& session, int term, int partial, QWidget* parent)
{
    PartialSheetWindow sheet(session, term, partial, parent);
    sheet.exec();
}

}  // namespace talvero
