// Building the spreadsheet exports for a class of 45 (and 2,000) students: the sheet model
// filled from the open class, then written as an .xlsx file.

#include "FixtureCache.h"
#include "platform/services/Session.h"
#include "platform/services/Workbook.h"
#include "registers/RegisterSheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace talvero;

namespace {

// Taken from the path given to the compiler, so the source tree must still be there when the
// benchmark runs. A relative path is resolved against the current folder.
const QString kSource = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/..");

struct ClassFixture {
    QTemporaryDir dir;
    MessageRecorder messages;
    std::unique_ptr<Session> session;

    explicit ClassFixture(int students)
    {
        QRandomGenerator rnd(45);
        auto grade = [&] { return QString::number(rnd.bounded(100, 1000) / 100.0, 'f', 2); };
        QJsonArray records;
        for (int i = 0; i < students; ++i) {
            QJsonObject r{{QStringLiteral("apellid"), QStringLiteral("Estudiante Núñez %1").arg(i + 1)},
                          {QStringLiteral("nombres"), QStringLiteral("José Andrés")},
                          {QStringLiteral("cod_ext"), QStringLiteral("01")},
                          {QStringLiteral("nom_mat"), QStringLiteral("Matemática")},
                          {QStringLiteral("paral"), QStringLiteral("A")},
                          {QStringLiteral("curso"), QStringLiteral("B1")},
                          {QStringLiteral("nom_pro"), QStringLiteral("Lcdo. Ramón Núñez Peña")}};
            for (const char* stem : {"ta", "ai", "ag"})
                for (int n = 1; n <= 15; ++n)
                    r[QLatin1String(stem) + QString::number(n)] = grade();
            for (int k = 1; k <= 6; ++k)
                r[QStringLiteral("nota11%1").arg(k)] = grade();
            r[QStringLiteral("nota11")] = grade();
            r[QStringLiteral("disc11")] = QStringLiteral("B");
            records.append(r);
        }
        const QJsonObject desc{
            {QStringLiteral("folder"), dir.path()},
            {QStringLiteral("tables"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("01MAT01A.dbf")},
                                    {QStringLiteral("fields"), QStringLiteral("class")},
                                    {QStringLiteral("records"), records}},
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("g_exten.dbf")},
                                    {QStringLiteral("fields"), QStringLiteral("sections")},
                                    {QStringLiteral("records"),
                                     QJsonArray{QJsonObject{{QStringLiteral("cod_ext"), QStringLiteral("01")},
                                                            {QStringLiteral("nom_ext"), QStringLiteral("Básica")}}}}}}},
            {QStringLiteral("school"), QJsonObject{{QStringLiteral("it_n3"), QStringLiteral("S")}}}};
        QFile f(dir.filePath(QStringLiteral("desc.json")));
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(desc).toJson());
        f.close();
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {kSource + QStringLiteral("/tests/support/fixture_from_json.py"), f.fileName()});
        p.waitForFinished(60000);
        if (p.exitCode() != 0)
            qFatal("fixture: %s", p.readAllStandardError().constData());

        session = std::make_unique<Session>(dir.path(), SystemSettings{}, messages);
        QString error;
        if (!session->vars().loadAdditive(dir.filePath(QStringLiteral("G_INSTIT.mem")), &error))
            qFatal("fixture: %s", qPrintable(error));
        session->vars().set(QStringLiteral("tri"), Value::text(QStringLiteral("1er. Quimestre  1er. Parcial")));
        for (int k = 1; k <= 3; ++k)
            for (int n = 1; n <= 15; ++n) {
                const QString nn = QStringLiteral("I%1%2").arg(k).arg(n, 2, 10, QChar(u'0'));
                session->vars().set(nn + u'D', Value::text(QStringLiteral("Lección %1").arg(n).leftJustified(20)));
                session->vars().set(nn + u'F', Value::date(QDate(2025, 5, n)));
            }
        WorkAreas& a = session->areas();
        if (!a.open(2, dir.filePath(QStringLiteral("01MAT01A.dbf")), OpenMode::Exclusive, &error)
            || !a.open(3, dir.filePath(QStringLiteral("g_exten.dbf")), OpenMode::Shared, &error))
            qFatal("open: %s", error.toUtf8().constData());
        a.area(3)->setOrder(QStringLiteral("cod_ext"));
        a.area(2)->setRelation(QStringLiteral("cod_ext"), 3);
        a.select(2);
    }
};

ClassFixture& fixture(int students)
{
    return bench::fixtureFor<ClassFixture>(students);
}

void runExport(benchmark::State& state, bool summary, bool write)
{
    ClassFixture& f = fixture(int(state.range(0)));
    const QString out = f.dir.filePath(QStringLiteral("bench.xlsx"));
    for (auto _ : state) {
        Workbook wb;
        if (summary)
            fillSummary(*f.session, wb.sheet(), 1, 1);
        else
            fillRegister(*f.session, wb.sheet(), 1, 1, 15);
        if (write) {
            QString error;
            if (!wb.save(out, &error))
                state.SkipWithError(error.toUtf8().constData());
        }
        f.messages.statusHistory.clear();
        benchmark::DoNotOptimize(wb);
    }
}

void BM_Register15Slots3Insumos(benchmark::State& state)
{
    runExport(state, false, true);
}
void BM_Register15Slots3InsumosModelOnly(benchmark::State& state)
{
    runExport(state, false, false);
}
void BM_PartialSummary(benchmark::State& state)
{
    runExport(state, true, true);
}
void BM_PartialSummaryModelOnly(benchmark::State& state)
{
    runExport(state, true, false);
}

}  // namespace

BENCHMARK(BM_Register15Slots3Insumos)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Register15Slots3InsumosModelOnly)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialSummary)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartialSummaryModelOnly)->Arg(45)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
