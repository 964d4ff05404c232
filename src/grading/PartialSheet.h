#pragma once
// The six partial grade sheets nota11 .. nota23, one design.

class QWidget;

namespace talvero {
class Session;

// Runs the sheet of term 1-2, partial 1-3 modally on the selected work area 2.
void runPartialSheet(Session& session, int term, int partial, QWidget* parent);

}  // namespace talvero
