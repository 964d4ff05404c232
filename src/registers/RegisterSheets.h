#pragma once
// The contents of the exports' worksheets, built from the open class of the session.

#include <QString>

namespace talvero {

class Session;
class WorkArea;
class WorkbookSheet;

// The class data of an export's title rows and teacher line, read at the class grade
// table's current record: the section name through the relation, the level name, the
// parallel, the subject, the teacher and the course code.
struct TitleData {
    QString section, level, paral, subject, teacher, curso;
};
TitleData readTitle(Session& session, WorkArea& cls);

// The student of the current record as the partial summary and the exam workbooks write it:
// `apellid` without its trailing blanks, a blank, `nombres` as stored.
QString workbookStudentName(const WorkArea& cls);

// The evaluation register of term T, partial P with N = 6, 15 or 10 slots per insumo, from
// the class grade table in work area 2 (read from its first record to its end, then left
// at its first record), the section in area 3, the school settings, `tri` and the slot
// details in memory. Shows "Procesando: " and each surname in the status window.
void fillRegister(Session& session, WorkbookSheet& sheet, int term, int partial, int slotCount);

// The partial summary of term T, partial P; leaves the class grade table at its end.
void fillSummary(Session& session, WorkbookSheet& sheet, int term, int partial);

}  // namespace talvero
