#pragma once
// The behaviour help form cal_comp, which no form of the program opens.

class QWidget;

namespace talvero {
class Session;

// Runs the form modally; it changes nothing.
void runBehaviourHelp(Session& session, QWidget* parent);

}  // namespace talvero
