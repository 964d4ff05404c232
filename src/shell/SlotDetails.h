#pragma once
// The slot details of the open class: a description and a date for each graded slot, kept
// in the memory-variable file named by `filtro1` beside the class grade table.

#include <QString>
#include <QStringList>

namespace talvero {

class Session;
class Variables;

class SlotDetails {
public:
    // The 114 variable names, in file order: I101D..I315D, I101F..I315F, I101DR..I304DR, I101FR..I304FR.
    static const QStringList& names();
    static bool isDateName(const QString& name);  // the ...F and ...FR names
    // Descriptions: 20 blanks; dates: the empty date.
    static void setBlank(Variables& vars);
    // Removes the 114 variables (the class opening has ended).
    static void release(Variables& vars);

    // Takes only the 114 names from the file; the others of the file and every other
    // variable stay as they are.
    static bool load(Variables& vars, const QString& path, QString* error);
    // Writes exactly the 114 variables, replacing the file atomically.
    static bool save(const Variables& vars, const QString& path, QString* error);
    // Blank variables, then the file loaded when it exists, else written blank.
    static bool prepare(Variables& vars, const QString& path, QString* error);

    // The file of the open class (the teacher-folder file named by `filtro1`), or empty
    // when `filtro1` is not one plain file name.
    static QString pathOf(Session& session);
    // Save and reload for the forms of the open class.
    static bool save(Session& session, QString* error);
    static bool reload(Session& session, QString* error);
};

}  // namespace talvero
