/*
 * Reads a memory-variable file with a small Python parser and passes the result on as a JSON list
 * of [name, kind, value] triples, which memReadDump unpacks by position. Lookup by name ignores
 * case.
 */
#include "support/MemReadDump.h"

#include "support/PythonRun.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace talvero::test {

namespace {

// Each variable starts with a 32-byte header, and the kind decides how many bytes follow. For C
// the length is little-endian in bytes 16 and 17: 5 and 1 give 5 + 256 = 261. An unhandled kind or
// a missing 0x1A ends the script with an error, so runPython returns false.
const char* kScript = R"PY(
import json, struct, sys
data = open(sys.argv[1], 'rb').read()
out, pos = [], 0
while pos < len(data) and data[pos] != 0x1A:
    h = data[pos:pos + 32]
    name = h[0:11].split(b'\0')[0].decode('ascii')
    t = chr(h[11] & 0x7F)
    pos += 32
    if t == 'C':
        n = h[16] | (h[17] << 8)
        v = data[pos:pos + n].rstrip(b'\0').decode('cp1252')
        pos += n
    elif t in 'ND':
        v = repr(struct.unpack('<d', data[pos:pos + 8])[0])
        pos += 8
    elif t == 'L':
        v = 'T' if data[pos] else 'F'
        pos += 1
    else:
        raise SystemExit('kind %s not read here' % t)
    out.append([name, t, v])
if pos >= len(data):
    raise SystemExit('no end mark')
print(json.dumps(out))
)PY";

}  // namespace

const MemEntry* MemDump::find(const QString& name) const
{
    for (const MemEntry& e : entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

MemDump memReadDump(const QString& path)
{
    MemDump dump;
    QByteArray out;
    if (!runPython(kScript, {path}, {}, &out, &dump.error))
        return dump;
    for (const QJsonValue& v : QJsonDocument::fromJson(out).array()) {
        const QJsonArray a = v.toArray();
        dump.entries.push_back(MemEntry{a[0].toString(), a[1].toString(), a[2].toString()});
    }
    dump.ok = true;
    return dump;
}

}  // namespace talvero::test
