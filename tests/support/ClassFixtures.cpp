#include "support/ClassFixtures.h"

#include "support/PythonRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace talvero::test {

namespace {

// The source directory arrives as argv[1] and must be on sys.path before fixtures is imported. For
// a class table each value is converted by its field's type: C stays text, the rest becomes
// Decimal. A record naming a field that is unknown or listed in omit raises a KeyError, and the
// write fails. For mem, an empty D value becomes None, and a kind other than C, N or D is a
// logical that is true only for "T".
const char* kScript = R"PY(
import datetime, json, os, sys
from decimal import Decimal
sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import fixtures

desc = json.load(sys.stdin)
kind = desc['kind']
path = desc['path']
if kind == 'class':
    omit = {n.lower() for n in desc['omit']}
    fields = [f for f in fixtures.class_fields(tuple(desc['ra'])) if f.name.lower() not in omit]
    fields += [fixtures.Field(n, 'N', 5, 2) for n in desc['extra']]
    def retyped(f):
        layout = desc['retype'].get(f.name.lower())
        if not layout:
            return f
        length, _, decimals = layout[1:].partition('.')
        return fixtures.Field(f.name, layout[0], int(length), int(decimals or 0))
    fields = [retyped(f) for f in fields]
    types = {f.name.lower(): f.type for f in fields}
    records = []
    for r in desc['records']:
        records.append({k: (v if types[k.lower()] == 'C' else Decimal(v)) for k, v in r.items()})
    fixtures.write_dbf(path, fields, records, variant=desc['variant'], deleted=desc['deleted'])
elif kind == 'assignments':
    records = [fixtures.assignment(a['cod_ext'], a['cod_mat'], a['nom_mat'], a['paral'], a['curso'],
                                   a['descrip'], a['nom_pro'], a['cod_pro'], a['tr'], a['parcial'])
               for a in desc['records']]
    fixtures.write_dbf(path, fixtures.ASSIGNMENT_FIELDS, records)
elif kind == 'sections':
    fixtures.write_dbf(path, fixtures.SECTION_FIELDS,
                       [{'cod_ext': c, 'nom_ext': n} for c, n in desc['records']])
elif kind == 'mem':
    out = []
    for name, k, v in desc['records']:
        if k == 'C':
            out.append((name, v))
        elif k == 'N':
            out.append((name, Decimal(v)))
        elif k == 'D':
            out.append((name, datetime.date.fromisoformat(v) if v else None))
        else:
            out.append((name, v == 'T'))
    fixtures.write_mem(path, out)
)PY";

// On failure the Python error goes to stderr and the caller gets only false, so tests should check
// the result before using the file.
bool runWriter(const QJsonObject& desc)
{
    QString error;
    if (runPython(kScript, {QStringLiteral(TALVERO_SOURCE_DIR)}, QJsonDocument(desc).toJson(QJsonDocument::Compact),
                  nullptr, &error))
        return true;
    std::fprintf(stderr, "fixture writer failed: %s\n", qPrintable(error));
    return false;
}

QJsonArray strings(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

}  // namespace

ClassRecord classStudent(const QString& surnames, const QString& names,
                         std::initializer_list<std::pair<const char*, const char*>> fields)
{
    ClassRecord r{{QStringLiteral("apellid"), surnames},
                  {QStringLiteral("nombres"), names},
                  {QStringLiteral("cod_ext"), QStringLiteral("01")},
                  {QStringLiteral("cod_mat"), QStringLiteral("MAT01")},
                  {QStringLiteral("nom_mat"), QStringLiteral("Matemática")},
                  {QStringLiteral("paral"), QStringLiteral("A")},
                  {QStringLiteral("curso"), QStringLiteral("B1")}};
    for (const auto& [f, v] : fields)
        r[QString::fromLatin1(f)] = QString::fromUtf8(v);
    return r;
}

bool writeClassTable(const QString& path, const std::vector<ClassRecord>& records, const ClassTableOptions& options)
{
    QJsonArray recs;
    for (const ClassRecord& r : records) {
        QJsonObject o;
        for (const auto& [name, value] : r)
            o.insert(name, value);
        recs.append(o);
    }
    QJsonArray ra, deleted;
    for (int k : options.reinforcementGroups)
        ra.append(k);
    for (int d : options.deleted)
        deleted.append(d - 1);
    QJsonObject retype;
    for (const auto& [name, layout] : options.retype)
        retype.insert(name.toLower(), layout);
    return runWriter(QJsonObject{{QStringLiteral("kind"), QStringLiteral("class")},
                                 {QStringLiteral("path"), path},
                                 {QStringLiteral("records"), recs},
                                 {QStringLiteral("ra"), ra},
                                 {QStringLiteral("omit"), strings(options.omit)},
                                 {QStringLiteral("extra"), strings(options.extraNumeric)},
                                 {QStringLiteral("deleted"), deleted},
                                 {QStringLiteral("variant"), options.variant},
                                 {QStringLiteral("retype"), retype}});
}

bool writeAssignments(const QString& path, const std::vector<Assignment>& assignments)
{
    QJsonArray recs;
    for (const Assignment& a : assignments)
        recs.append(QJsonObject{{QStringLiteral("cod_ext"), a.codExt},
                                {QStringLiteral("cod_mat"), a.codMat},
                                {QStringLiteral("nom_mat"), a.nomMat},
                                {QStringLiteral("paral"), a.paral},
                                {QStringLiteral("curso"), a.curso},
                                {QStringLiteral("descrip"), a.descrip},
                                {QStringLiteral("nom_pro"), a.nomPro},
                                {QStringLiteral("cod_pro"), a.codPro},
                                {QStringLiteral("tr"), a.tr},
                                {QStringLiteral("parcial"), a.parcial}});
    return runWriter(QJsonObject{{QStringLiteral("kind"), QStringLiteral("assignments")},
                                 {QStringLiteral("path"), path},
                                 {QStringLiteral("records"), recs}});
}

bool writeSections(const QString& path, const std::vector<std::pair<QString, QString>>& sections)
{
    QJsonArray recs;
    for (const auto& [code, name] : sections)
        recs.append(QJsonArray{code, name});
    return runWriter(QJsonObject{{QStringLiteral("kind"), QStringLiteral("sections")},
                                 {QStringLiteral("path"), path},
                                 {QStringLiteral("records"), recs}});
}

bool writeMem(const QString& path, const std::vector<MemVariable>& variables)
{
    QJsonArray recs;
    for (const MemVariable& v : variables)
        recs.append(QJsonArray{v.name, v.kind, v.value});
    return runWriter(QJsonObject{{QStringLiteral("kind"), QStringLiteral("mem")},
                                 {QStringLiteral("path"), path},
                                 {QStringLiteral("records"), recs}});
}

}  // namespace talvero::test
