#pragma once
// The workbooks of the term exam sheets, from the open class of the session (the class
// grade table selected in work area 2, related to the section list in area 3). Neither
// writes the table; afterwards it has no filter and stands at its first record, or, when the
// spreadsheet application is missing, where it stood.

namespace talvero {
class Session;

// The term register of term T; with `belowSeven` only the students whose stored term grade
// nota{T} is below 7, those without one included.
void termRegister(Session& session, int term, bool belowSeven);

// The year summary register: every student's stored term grades, final average and result.
void yearSummary(Session& session);

}  // namespace talvero
