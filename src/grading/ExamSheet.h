#pragma once
// The term exam sheets nota_e1 and nota_e2.

class QWidget;

namespace talvero {
class Session;

// Runs the exam sheet of term 1 or 2 modally on the selected work area 2.
void runExamSheet(Session& session, int term, QWidget* parent);

}  // namespace talvero
