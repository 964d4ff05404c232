// Packing a teacher folder's submission: 60 class tables of 45 students, by the zip
// archiver class and, side by side on the same files, by Debian's zip (level 6 both).

#include "platform/services/MessageService.h"
#include "shell/zip/ZipArchiver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace talvero;

namespace {

// A class grade table in the table layout: ~250 fields, 45 records of names and grades.
QByteArray classTable(int seed)
{
    struct F {
        QByteArray name;
        char type;
        int len;
        int dec;
    };
    std::vector<F> fields{{"APELLID", 'C', 30, 0}, {"NOMBRES", 'C', 30, 0}, {"COD_MAT", 'C', 7, 0},
                          {"NOM_MAT", 'C', 40, 0}, {"PARAL", 'C', 1, 0},    {"CURSO", 'C', 2, 0},
                          {"NOM_PRO", 'C', 40, 0}, {"COD_EXT", 'C', 3, 0},  {"CUAN", 'C', 1, 0}};
    for (const char* fam : {"TA", "AI", "AG"})
        for (int n = 1; n <= 15; ++n)
            fields.push_back({QByteArray(fam) + QByteArray::number(n), 'N', 5, 2});
    for (int k = 1; k <= 3; ++k)
        for (int n = 1; n <= 4; ++n)
            fields.push_back({"RA" + QByteArray::number(k) + QByteArray::number(n), 'N', 5, 2});
    for (int t = 1; t <= 2; ++t) {
        for (int p = 1; p <= 4; ++p) {
            for (int k = 1; k <= 6; ++k)
                fields.push_back({"NOTA" + QByteArray::number(t) + QByteArray::number(p) + QByteArray::number(k), 'N',
                                  5, 2});
            const QByteArray tp = QByteArray::number(t) + QByteArray::number(p);
            fields.push_back({"NOTA" + tp, 'N', 5, 2});
            fields.push_back({"D" + tp + "1", 'C', 1, 0});
            fields.push_back({"D" + tp + "2", 'C', 1, 0});
            fields.push_back({"DISC" + tp, 'C', 1, 0});
            fields.push_back({"F" + tp + "IN", 'N', 3, 0});
            fields.push_back({"F" + tp + "JU", 'N', 3, 0});
        }
        fields.push_back({"NOTA" + QByteArray::number(t) + "EX", 'N', 5, 2});
        fields.push_back({"NOTA" + QByteArray::number(t), 'N', 5, 2});
    }
    fields.push_back({"PRO_NOT", 'N', 5, 2});
    fields.push_back({"SUPLE_N", 'N', 1, 0});
    int recLen = 1;
    for (const F& f : fields)
        recLen += f.len;
    const int records = 45;
    const int headerLen = 32 + 32 * int(fields.size()) + 1;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    out[1] = 125;
    out[2] = 12;
    out[3] = 26;
    out[4] = char(records);
    out[8] = char(headerLen & 0xFF);
    out[9] = char(headerLen >> 8);
    out[10] = char(recLen & 0xFF);
    out[11] = char(recLen >> 8);
    for (const F& f : fields) {
        QByteArray d(32, '\0');
        for (int i = 0; i < f.name.size(); ++i)
            d[i] = f.name[i];
        d[11] = f.type;
        d[16] = char(f.len);
        d[17] = char(f.dec);
        out += d;
    }
    out += '\r';
    quint32 rnd = quint32(seed) * 2654435761u + 1;
    for (int r = 0; r < records; ++r) {
        out += ' ';
        for (const F& f : fields) {
            QByteArray v;
            if (f.type == 'C') {
                v = f.len > 3 ? ("ESTUDIANTE " + QByteArray::number(seed * 100 + r)) : QByteArray("A");
                v = v.leftJustified(f.len, ' ', true);
            } else {
                rnd = rnd * 1103515245u + 12345u;
                const int g = int((rnd >> 8) % 1001);
                v = (f.dec ? QByteArray::number(g / 100.0, 'f', 2) : QByteArray::number(g % 10))
                        .rightJustified(f.len, ' ', true);
            }
            out += v;
        }
    }
    out += '\x1a';
    return out;
}

// Writes all input once, outside the timed loops. The archives go into dir, beside src and not
// inside it, so they never become input themselves.
struct Folder {
    QTemporaryDir dir;
    QString src;
    Folder()
    {
        src = dir.path() + QStringLiteral("/1Q1P-JUAN-0123");
        QDir().mkpath(src);
        for (int i = 0; i < 60; ++i) {
            // The two-digit i keeps the names distinct: 0 gives 01MAT00A.dbf and 59 gives
            // 06MAT59A.dbf.
            QFile f(src + QStringLiteral("/0%1MAT%2A.dbf").arg(i % 9 + 1).arg(i, 2, 10, QLatin1Char('0')));
            f.open(QIODevice::WriteOnly);
            f.write(classTable(i));
        }
        // These three bring the folder to 63 files, the count BM_ZipClass expects back. Their
        // content is only the first 8000 bytes of a class table.
        for (const char* n : {"g_prof_tmp.dbf", "g_exten.dbf", "g_instit.mem"}) {
            QFile f(src + QLatin1Char('/') + QLatin1String(n));
            f.open(QIODevice::WriteOnly);
            f.write(classTable(99).left(8000));
        }
    }
};

Folder& folder()
{
    static Folder f;
    return f;
}

// Our archiver over the folder; false unless every file was packed.
bool packOurs(const Folder& f, MessageRecorder& msgs, const QString& archive)
{
    ZipArchiver z(msgs);
    z.ArchivoZip = archive;
    z.ArchivosIncluir = f.src + QStringLiteral("/*.*");
    z.Comentario = QStringLiteral("TALVERO Orvane");
    return z.comprimir() == 63;
}

// Debian's zip over the same files at the same level.
bool packDebian(const Folder& f, const QString& archive)
{
    QFile::remove(archive);  // zip adds to an existing archive
    QProcess p;
    p.setWorkingDirectory(f.src);
    p.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("-6"),
                                    QStringLiteral("-z"), archive, QStringLiteral(".")});
    p.write("TALVERO Orvane\n");
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitCode() == 0;
}

void BM_ZipClass(benchmark::State& state)
{
    Folder& f = folder();
    MessageRecorder msgs;
    const QString archive = f.dir.path() + QStringLiteral("/ours.zip");
    for (auto _ : state)
        if (!packOurs(f, msgs, archive))
            state.SkipWithError("not every file was packed");
    state.counters["archive_bytes"] = double(QFileInfo(archive).size());
    qint64 input = 0;
    for (const QFileInfo& fi : QDir(f.src).entryInfoList(QDir::Files))
        input += fi.size();
    state.counters["input_bytes"] = double(input);
}
BENCHMARK(BM_ZipClass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_DebianZip(benchmark::State& state)
{
    Folder& f = folder();
    const QString archive = f.dir.path() + QStringLiteral("/theirs.zip");
    for (auto _ : state)
        if (!packDebian(f, archive))
            state.SkipWithError("zip failed");
    state.counters["archive_bytes"] = double(QFileInfo(archive).size());
}
BENCHMARK(BM_DebianZip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Both packers on the same files, one pair per iteration, the order swapped every pair so
// that a drift of the machine weighs on both alike; the median of our time over zip's.
void BM_ZipPairs(benchmark::State& state)
{
    Folder& f = folder();
    MessageRecorder msgs;
    const QString ours = f.dir.path() + QStringLiteral("/pair-ours.zip");
    const QString theirs = f.dir.path() + QStringLiteral("/pair-theirs.zip");
    std::vector<double> ratios, oursMs, theirsMs;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        bool ok = true;
        auto runOurs = [&] {
            QElapsedTimer t;
            t.start();
            ok = packOurs(f, msgs, ours) && ok;
            a = double(t.nsecsElapsed()) / 1e6;
        };
        auto runTheirs = [&] {
            QElapsedTimer t;
            t.start();
            ok = packDebian(f, theirs) && ok;
            b = double(t.nsecsElapsed()) / 1e6;
        };
        if (oursFirst) {
            runOurs();
            runTheirs();
        } else {
            runTheirs();
            runOurs();
        }
        oursFirst = !oursFirst;
        if (!ok) {
            state.SkipWithError("a packer failed");
            break;
        }
        ratios.push_back(a / b);
        oursMs.push_back(a);
        theirsMs.push_back(b);
        state.SetIterationTime((a + b) / 1e3);
    }
    state.counters["pairs"] = double(ratios.size());
    state.counters["ours_ms_median"] = median(oursMs);
    state.counters["zip_ms_median"] = median(theirsMs);
    state.counters["ratio_median"] = median(ratios);
}
BENCHMARK(BM_ZipPairs)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(4.0);

}  // namespace

BENCHMARK_MAIN();
