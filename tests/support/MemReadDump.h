#pragma once
// A memory-variable file as a short Python reader (struct, outside our data layer) sees it.

#include <QString>
#include <vector>

namespace talvero::test {

struct MemEntry {
    QString name;
    QString type;   // C N D L A
    QString value;  // C: the text without its NUL; N, D: the stored double (repr); L: "T"/"F"
};

struct MemDump {
    bool ok = false;
    QString error;
    std::vector<MemEntry> entries;
    const MemEntry* find(const QString& name) const;
};

MemDump memReadDump(const QString& path);

}  // namespace talvero::test
