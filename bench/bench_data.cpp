// Table layer on class grade tables: 45 students (a real class) and 2,000 records.
// Inputs are written by a small writer of this file, not by the layer under test.

#include "data/Table.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

using namespace talvero;

namespace {

// One row of the table header to be written: the name in upper case, the type letter, the width in
// bytes within each record, and how many of those places are decimals.
struct FieldDesc {
    QByteArray name;
    char type;
    int length;
    int decimals;
};

std::vector<FieldDesc> classFields(bool withRa)
{
    std::vector<FieldDesc> f = {{"APELLID", 'C', 30, 0}, {"NOMBRES", 'C', 30, 0}, {"COD_EXT", 'C', 2, 0},
                                {"COD_MAT", 'C', 7, 0},  {"NOM_MAT", 'C', 40, 0}, {"PARAL", 'C', 1, 0},
                                {"CURSO", 'C', 2, 0},    {"NOM_PRO", 'C', 40, 0}, {"CUAN", 'C', 1, 0}};
    for (const char* p : {"TA", "AI", "AG"})
        for (int n = 1; n <= 15; ++n)
            f.push_back({QByteArray(p) + QByteArray::number(n), 'N', 5, 2});
    if (withRa)
        for (int k = 1; k <= 3; ++k)
            for (int n = 1; n <= 4; ++n)
                f.push_back({"RA" + QByteArray::number(k) + QByteArray::number(n), 'N', 5, 2});
    for (int t = 1; t <= 2; ++t) {
        for (int p = 1; p <= 3; ++p) {
            const QByteArray tp = QByteArray::number(t) + QByteArray::number(p);
            for (int k = 1; k <= 6; ++k)
                f.push_back({"NOTA" + tp + QByteArray::number(k), 'N', 5, 2});
            f.push_back({"NOTA" + tp, 'N', 5, 2});
            f.push_back({"D" + tp + "1", 'C', 1, 0});
            f.push_back({"D" + tp + "2", 'C', 1, 0});
            f.push_back({"DISC" + tp, 'C', 1, 0});
            f.push_back({"F" + tp + "IN", 'N', 3, 0});
            f.push_back({"F" + tp + "JU", 'N', 3, 0});
        }
    }
    for (int t = 1; t <= 2; ++t) {
        f.push_back({"NOTA" + QByteArray::number(t) + "EX", 'N', 5, 2});
        f.push_back({"NOTA" + QByteArray::number(t), 'N', 5, 2});
    }
    f.push_back({"PRO_NOT", 'N', 5, 2});
    f.push_back({"SUPLE_N", 'C', 1, 0});
    return f;
}

QByteArray classTable(int records, bool withRa)
{
    const std::vector<FieldDesc> fields = classFields(withRa);
    int recordLength = 1;
    for (const FieldDesc& s : fields)
        recordLength += s.length;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    out[1] = 23;
    out[2] = 10;
    out[3] = 22;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char((records >> (8 * i)) & 0xFF);
    out[8] = char(headerLength & 0xFF);
    out[9] = char(headerLength >> 8);
    out[10] = char(recordLength & 0xFF);
    out[11] = char(recordLength >> 8);
    out[29] = 0x03;
    for (const FieldDesc& s : fields) {
        QByteArray d(32, '\0');
        std::memcpy(d.data(), s.name.constData(), size_t(s.name.size()));
        d[11] = s.type;
        d[16] = char(s.length);
        d[17] = char(s.decimals);
        out += d;
    }
    out += '\r';
    for (int r = 0; r < records; ++r) {
        out += ' ';
        for (const FieldDesc& s : fields) {
            QByteArray v;
            if (s.type == 'C')
                v = (s.name == "APELLID" ? QByteArray("ESTUDIANTE ") + QByteArray::number(r) : QByteArray("A"))
                        .leftJustified(s.length, ' ', true);
            else
                v = (s.decimals ? QByteArray::number(5 + r % 5) + ".25" : QByteArray::number(r % 3))
                        .rightJustified(s.length, ' ');
            out += v;
        }
    }
    out += '\x1A';
    return out;
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Truncates first, so a file changed by an earlier run is fully replaced. A short write aborts,
// since timings on a partial table would mean nothing.
QString writeInput(const char* name, const QByteArray& bytes)
{
    const QString path = scratch().filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}

std::unique_ptr<Table> openOrDie(const QString& path)
{
    QString error;
    auto t = Table::open(path, OpenMode::Exclusive, &error);
    if (!t) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::abort();
    }
    return t;
}

// Builds each table once per size and shape. The returned reference stays valid when other keys
// are added, because std::map does not move its elements.
const QByteArray& input(int records, bool withRa)
{
    static std::map<std::pair<int, bool>, QByteArray> cache;
    QByteArray& b = cache[{records, withRa}];
    if (b.isEmpty())
        b = classTable(records, withRa);
    return b;
}

// The table is destroyed at the end of each pass, so the time covers closing as well as opening.
void BM_Open(benchmark::State& state)
{
    const QString path = writeInput("open.dbf", input(int(state.range(0)), true));
    for (auto _ : state) {
        auto t = openOrDie(path);
        benchmark::DoNotOptimize(t->recordCount());
    }
}

void BM_ReadEveryField(benchmark::State& state)
{
    const QString path = writeInput("read.dbf", input(int(state.range(0)), true));
    auto t = openOrDie(path);
    for (auto _ : state) {
        // Records count from 1, fields from 0. Each read goes by field name, so finding the name
        // is part of the cost; 45 records make 45 * 144 = 6480 reads per pass.
        for (int r = 1; r <= t->recordCount(); ++r)
            for (int i = 0; i < int(t->fields().size()); ++i)
                benchmark::DoNotOptimize(t->value(r, t->fields()[size_t(i)].name));
    }
    state.counters["fields"] = double(t->fields().size());
}

void BM_WriteOneGradePerRecord(benchmark::State& state)
{
    const QString path = writeInput("write.dbf", input(int(state.range(0)), true));
    auto t = openOrDie(path);
    const Value grade = Value::number(*Decimal::parse(std::string_view("8.12")));
    for (auto _ : state) {
        for (int r = 1; r <= t->recordCount(); ++r) {
            if (!t->setValue(r, QStringLiteral("nota111"), grade))
                std::abort();
        }
    }
}

// What closing a sheet waits for: the table typed into reaches the disk as it closes.
void BM_CloseAfterOneGrade(benchmark::State& state)
{
    const QString path = writeInput("close.dbf", input(int(state.range(0)), true));
    const Value grade = Value::number(*Decimal::parse(std::string_view("8.12")));
    for (auto _ : state) {
        state.PauseTiming();
        auto t = openOrDie(path);
        if (!t->setValue(1, QStringLiteral("nota111"), grade))
            std::abort();
        state.ResumeTiming();
        t.reset();
    }
}

void BM_AddReinforcementFields(benchmark::State& state)
{
    std::vector<NewNumericField> add;
    for (int k = 1; k <= 3; ++k)
        for (int n = 1; n <= 4; ++n)
            add.push_back({QStringLiteral("ra%1%2").arg(k).arg(n), 5, 2, Decimal()});
    for (auto _ : state) {
        // Adding fields changes the file, so each pass needs a new table without them; preparing
        // it stays outside the timing.
        state.PauseTiming();
        const QString path = writeInput("add.dbf", input(int(state.range(0)), false));
        auto t = openOrDie(path);
        state.ResumeTiming();
        QString error;
        if (!t->addNumericFields(add, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        state.PauseTiming();
        // Closes the table before the next pass rewrites the same path, and while the timer is
        // stopped.
        t.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Open)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryField)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteOneGradePerRecord)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseAfterOneGrade)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddReinforcementFields)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
