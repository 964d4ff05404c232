#pragma once
// A class open as the teacher panel leaves it for a sheet: the teacher folder written by
// tools/fixtures.py, and a session whose work areas hold its tables.

#include "data/WorkAreas.h"
#include "platform/services/Session.h"
#include "support/ClassFixtures.h"

#include <QDir>

#include <memory>
#include <utility>
#include <vector>

namespace talvero::test {

inline const QString kClassTableFile = QStringLiteral("01MAT01A.dbf");

struct ClassFolder {
    std::vector<ClassRecord> records;
    ClassTableOptions table;
    Assignment assignment;
    // Written as g_exten and opened in area 3 (ordered on cod_ext, the class related to it)
    // when not empty.
    std::vector<std::pair<QString, QString>> sections;
};

// Writes `folder` into the directory `dir` (the class grade table as kClassTableFile) and makes a
// session there: the assignment list shared in area 1, the class grade table exclusive in
// area 2, selected at its first record, and the sections in area 3. Null, with the reason
// in `error`, when a step fails.
inline std::unique_ptr<Session> openClassSession(const QString& dir, MessageService& messages,
                                                 const ClassFolder& folder, QString* error)
{
    const QDir d(dir);
    const QString assignments = d.filePath(QStringLiteral("g_prof_tmp.dbf"));
    const QString sections = d.filePath(QStringLiteral("g_exten.dbf"));
    if (!writeClassTable(d.filePath(kClassTableFile), folder.records, folder.table)
        || !writeAssignments(assignments, {folder.assignment})
        || (!folder.sections.empty() && !writeSections(sections, folder.sections))) {
        *error = QStringLiteral("the fixture writer failed");
        return nullptr;
    }
    auto session = std::make_unique<Session>(dir, SystemSettings::defaults(), messages);
    WorkAreas& a = session->areas();
    if (!a.open(area::kAssignments, assignments, OpenMode::Shared, error)
        || !a.open(area::kClassTable, d.filePath(kClassTableFile), OpenMode::Exclusive, error))
        return nullptr;
    if (!folder.sections.empty()) {
        if (!a.open(area::kSections, sections, OpenMode::Shared, error))
            return nullptr;
        a.area(area::kSections)->setOrder(QStringLiteral("cod_ext"));
        a.area(area::kClassTable)->setRelation(QStringLiteral("cod_ext"), area::kSections);
    }
    a.select(area::kClassTable);
    a.current().goTop();
    return session;
}

// The school of the sheet tests: its name padded with blanks, the school year, the term
// caption `tri`, the level name of course B1 with a trailing blank, and the grade ceiling 10.
inline void setSchool(Variables& v, const QString& tri)
{
    v.set(QStringLiteral("it_nombre"), Value::text(QStringLiteral("  Colegio Central  ")));
    v.set(QStringLiteral("it_anolec"), Value::text(QStringLiteral("2023-2024")));
    v.set(QStringLiteral("tri"), Value::text(tri));
    v.set(QStringLiteral("it_8vo"), Value::text(QStringLiteral("Octavo Año ")));
    v.set(QStringLiteral("puntos"), Value::number(Decimal::fromInt(10)));
}

}  // namespace talvero::test
