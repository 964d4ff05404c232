// Arbitrary bytes as a table file: the header checks, every field read, a write and the
// rewrite that adds fields must never read or write out of range.
//   fuzz_table CORPUS_DIR [SEED_DIR...] -max_len=20000

#include "data/Table.h"
#include "data/TableFormat.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

using namespace talvero;

namespace {

QString scratchPath()
{
    static const QString path = [] {
        const QString base = QDir::tempPath() + QStringLiteral("/fuzz_table-%1").arg(::getpid());
        QDir().mkpath(base);
        return base + QStringLiteral("/t.dbf");
    }();
    return path;
}

void readEverything(const TableLayout& layout, const QByteArray& file)
{
    for (quint32 r = 1; r <= layout.recordCount && r <= 2000; ++r) {
        for (const FieldInfo& f : layout.fields) {
            const Value v = decodeField(file.constData() + layout.recordPos(int(r)) + f.offset, f, 1252);
            char buf[256];
            (void)encodeField(f, v, 1252, buf, nullptr);  // refused or not: only the bounds matter
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    QString reason;
    const std::optional<TableLayout> layout = parseTableHeader(file, &reason);
    if (!layout)
        return 0;
    readEverything(*layout, file);

    // The same bytes through a real opening, a write and the rewrite.
    const QString path = scratchPath();
    if (FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    QString error;
    std::unique_ptr<Table> t = Table::open(path, OpenMode::Exclusive, &error);
    if (!t)
        __builtin_trap();  // the checks above passed, so the opening must too
    for (int i = 0; i < int(t->fields().size()); ++i) {
        (void)t->value(1, i);
        (void)t->value(t->recordCount() + 1, i);
        (void)t->rawField(t->recordCount(), i);
    }
    // Whether the write and the rewrite are refused does not matter here, only that they stay in bounds.
    if (t->recordCount() > 0 && !t->fields().empty())
        (void)t->setValue(1, 0, t->value(1, 0), &error);
    (void)t->addNumericFields({{QStringLiteral("RA11"), 5, 2, Decimal()}}, &error);
    if (t->recordCount() > 0)
        (void)t->value(t->recordCount(), QStringLiteral("RA11"));
    return 0;
}
