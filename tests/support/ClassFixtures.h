#pragma once
// Teacher-folder files for tests, written by tools/fixtures.py (never by our data layer).

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

namespace talvero::test {

// Field name -> value as text ("8.12" for numbers); fields not given take their default.
using ClassRecord = std::map<QString, QString>;

struct ClassTableOptions {
    std::vector<int> reinforcementGroups;  // groups k of ra{k}1..ra{k}4 present; none by default
    QStringList omit;                      // fields of the class table left out
    QStringList extraNumeric;              // N(5,2) fields appended
    std::vector<int> deleted;              // record numbers (from 1) marked deleted
    QString variant = QStringLiteral("03");
    // Fields given another type, width and decimals than the secretary's: name -> "C5", "N25.2".
    std::map<QString, QString> retype;
};

// A student of class 01, subject MAT01 "Matemática", parallel A, course B1, then the given
// fields (values as text, UTF-8).
ClassRecord classStudent(const QString& surnames, const QString& names,
                         std::initializer_list<std::pair<const char*, const char*>> fields = {});

// A class grade table with every field of the class table list.
bool writeClassTable(const QString& path, const std::vector<ClassRecord>& records,
                     const ClassTableOptions& options = {});

struct Assignment {
    QString codExt = QStringLiteral("01");
    QString codMat = QStringLiteral("MAT01");
    QString nomMat = QStringLiteral("Matemática");
    QString paral = QStringLiteral("A");
    QString curso = QStringLiteral("B1");
    QString descrip = QStringLiteral("Educación General Básica");
    QString nomPro = QStringLiteral("Lcdo. Ramón Núñez Peña");
    QString codPro = QStringLiteral("0042");
    int tr = 1;
    int parcial = 1;
};
bool writeAssignments(const QString& path, const std::vector<Assignment>& assignments);
bool writeSections(const QString& path, const std::vector<std::pair<QString, QString>>& sections);

// A memory variable: kind C, N (decimal text), D ("YYYY-MM-DD" or empty) or L ("T"/"F").
struct MemVariable {
    QString name;
    QString kind;
    QString value;
};
bool writeMem(const QString& path, const std::vector<MemVariable>& variables);

}  // namespace talvero::test
