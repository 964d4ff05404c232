#pragma once
// The slot details of the open class: a description and a date for each graded slot, kept
// in the memory-variable file named by `filtro1` beside the class grade table.

#include <QString>
#include <QStringList>

namespace talvero {

class TeacherFolder;
class Variables;

class SlotDetails {
public:
    // The 114 variable names, in file order: I101D..I315D, I101F..I315F, I101DR..I304DR, I101FR..I304FR.
    static const QStringList& names();
    static bool isDateName(const QString& name);  // the ...F and ...FR names
    // Slot n (1..15) of insumo k (1..3): I{k}{nn}D and I{k}{nn}F.
    static QString descriptionName(int k, int n);
    static QString dateName(int k, int n);
    // Reinforcement slot n (1..4) of insumo k: I{k}0{n}DR and I{k}0{n}FR.
    static QString reinforcementDescriptionName(int k, int n);
    static QString reinforcementDateName(int k, int n);

    // Descriptions: 20 blanks; dates: the empty date.
    static void setBlank(Variables& vars);
    // Removes the 114 variables (the class opening has ended).
    static void release(Variables& vars);

    // Takes only the 114 names from the file; the others of the file and every other
    // variable stay as they are.
    [[nodiscard]] static bool load(Variables& vars, const QString& path, QString* error);
    // Writes exactly the 114 variables, replacing the file atomically.
    [[nodiscard]] static bool save(const Variables& vars, const QString& path, QString* error);
    // Blank variables, then the file loaded when it exists, else written blank.
    [[nodiscard]] static bool prepare(Variables& vars, const QString& path, QString* error);

    // The file of the open class (the teacher-folder file named by `filtro1`), or empty
    // when `filtro1` is not one plain file name.
    static QString pathOf(const Variables& vars, const TeacherFolder& folder);
    // Save and reload of the open class's file; refused when `filtro1` is not one plain
    // file name. The reload (the six-slot register's, before it prints the details) replaces
    // what memory holds: edits not saved are gone from memory too.
    [[nodiscard]] static bool save(const Variables& vars, const TeacherFolder& folder, QString* error);
    [[nodiscard]] static bool reload(Variables& vars, const TeacherFolder& folder, QString* error);
};

}  // namespace talvero
