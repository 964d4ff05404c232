#pragma once
// The six direct-average forms nota11p .. nota23p, one design.

class QWidget;

namespace talvero {
class Session;

// Runs the form of term 1-2, partial 1-3 modally on the selected work area 2; it leaves area 1
// selected and the class open.
void runDirectAverage(Session& session, int term, int partial, QWidget* parent);

}  // namespace talvero
