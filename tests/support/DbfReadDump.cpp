#include "support/DbfReadDump.h"

#include "support/PythonRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talvero::test {

namespace {

// raw=True keeps the field bytes as stored, so padding and number formatting stay visible to a
// test. Latin-1 gives each byte value a character, so decoding cannot fail.
const char* kScript = R"PY(
import json, sys
import dbfread
t = dbfread.DBF(sys.argv[1], raw=True, load=True, ignore_missing_memofile=True)
def rec(r):
    return {k.lower(): (v.decode('latin-1') if isinstance(v, bytes) else str(v)) for k, v in r.items()}
print(json.dumps({
    'fields': [{'name': f.name.lower(), 'type': f.type, 'length': f.length, 'decimals': f.decimal_count}
               for f in t.fields],
    'records': [rec(r) for r in t.records],
    'deleted': [rec(r) for r in t.deleted],
}))
)PY";

std::vector<std::map<QString, QString>> toRecords(const QJsonArray& array)
{
    std::vector<std::map<QString, QString>> out;
    for (const QJsonValue& r : array) {
        std::map<QString, QString> m;
        const QJsonObject o = r.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            m[it.key()] = it.value().toString();
        out.push_back(std::move(m));
    }
    return out;
}

}  // namespace

// The pointer leads into `fields`, so it holds only while this dump lives and that vector is
// unchanged.
const DbfField* DbfDump::field(const QString& name) const
{
    // Only the argument is lowered here, because the script already lowered the stored names.
    for (const DbfField& f : fields)
        if (f.name == name.toLower())
            return &f;
    return nullptr;
}

DbfDump dbfreadDump(const QString& path)
{
    DbfDump dump;
    QByteArray out;
    if (!runPython(kScript, {path}, {}, &out, &dump.error))
        return dump;
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    for (const QJsonValue& f : o.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject fo = f.toObject();
        dump.fields.push_back(DbfField{
            fo.value(QStringLiteral("name")).toString(), fo.value(QStringLiteral("type")).toString(),
            fo.value(QStringLiteral("length")).toInt(), fo.value(QStringLiteral("decimals")).toInt()});
    }
    dump.records = toRecords(o.value(QStringLiteral("records")).toArray());
    dump.deleted = toRecords(o.value(QStringLiteral("deleted")).toArray());
    dump.ok = true;
    return dump;
}

}  // namespace talvero::test
