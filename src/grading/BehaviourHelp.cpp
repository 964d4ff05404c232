#include "grading/BehaviourHelp.h"

#include "grading/BehaviourHelpWindow.h"

namespace talvero {

void runBehaviourHelp(Session& session, QWidget* parent)
{
    BehaviourHelpWindow form(session, parent);
    form.exec();
}

}  // namespace talvero
