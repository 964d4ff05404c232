#include "grading/DirectAverage.h"

#include "grading/DirectAverageWindow.h"

namespace talvero {

void runDirectAverage(Session& session, int term, int partial, QWidget* parent)
{
    DirectAverageWindow form(session, term, partial, parent);
    form.exec();
}

}  // namespace talvero
