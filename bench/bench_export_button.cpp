// What the teacher waits for when exporting: the click on "Registro 15 casillas" or
// "Informe Excel" in a real partial grade sheet (offscreen platform, real status window) up
// to the workbook handed to the spreadsheet opener. The opener is a no-op program named in
// the system settings file, the school crest escudo.jpg is in the folder, and insumo 2 has
// no grades yet, so its average is the division-by-zero error.

#include "FixtureFolder.h"
#include "BenchInput.h"
#include "FixtureCache.h"
#include "grading/PartialSheetWindow.h"
#include "platform/services/Session.h"
#include "platform/services/SystemSettings.h"
#include "platform/widgets/QtMessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace talvero {
namespace {

// Fifteen slots of insumo 1 with its average and the partial grade; insumo 2 left empty.
const char* kWriter = R"PY(
import decimal, os, sys
from decimal import Decimal
sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import fixtures
a = fixtures.assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'Educación General Básica',
                        'Lcdo. Ramón Núñez Peña', '0042', 1, 1)
def grades(i, rnd):
    vals = [Decimal(rnd.randint(400, 1000)) / 100 for _ in range(15)]
    r = {'ta%d' % n: v for n, v in enumerate(vals, 1)}
    avg = (sum(vals) / 15).quantize(Decimal('0.01'), rounding=decimal.ROUND_HALF_UP)
    r.update({'nota111': avg, 'nota11': avg, 'disc11': rnd.choice('ABBC')})
    return r
fixtures.write_teacher_folder(sys.argv[2], assignments=[a], students_per_class=int(sys.argv[3]),
                              grades=grades, icons=True)
)PY";

// A folder of `students`, its crest, the no-op opener and a private cache for the workbooks.
struct Folder {
    QTemporaryDir dir;
    QString root;
    QString cache;
    bool ok = false;

    explicit Folder(int students)
    {
        root = dir.filePath(QStringLiteral("docente"));
        if (const QString error = bench::writeFixtureFolder(kWriter, root, students); !error.isEmpty()) {
            std::fprintf(stderr, "fixture writer failed: %s\n", qPrintable(error));
            return;
        }
        QImage crest(240, 280, QImage::Format_RGB32);
        crest.fill(Qt::white);
        QPainter painter(&crest);
        painter.setBrush(QColor(20, 60, 140));
        painter.drawEllipse(20, 20, 200, 240);
        painter.end();
        crest.save(QDir(root).filePath(QStringLiteral("escudo.jpg")), "JPEG", 90);

        const QString opener = dir.filePath(QStringLiteral("opener.sh"));
        bench::writeNoOpOpener(opener);
        QFile ini(dir.filePath(QStringLiteral("talvero.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[spreadsheet]\nopener=" + QFile::encodeName(opener) + " %f\n");
        ini.close();
        cache = dir.filePath(QStringLiteral("cache"));
        ok = true;
    }

    // Handed-over workbooks so far, removed.
    int takeWorkbooks() const
    {
        QDir books(cache + QStringLiteral("/talvero/libros"));
        const QStringList names = books.entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        for (const QString& n : names)
            books.remove(n);
        return int(names.size());
    }
};

// The class open in a session with the real message service, and its grade sheet shown.
struct OpenSheet {
    Folder& folder;
    QtMessageService messages;
    std::unique_ptr<Session> session;
    std::unique_ptr<PartialSheetWindow> sheet;
    QString error;

    explicit OpenSheet(Folder& f) : folder(f)
    {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(f.cache));
        const SystemSettings settings = SystemSettings::load(f.dir.filePath(QStringLiteral("talvero.ini")));
        session = std::make_unique<Session>(f.root, settings, messages);
        Variables& v = session->vars();
        if (!v.loadAdditive(QDir(f.root).filePath(QStringLiteral("G_INSTIT.mem")), &error))
            qFatal("fixture: %s", qPrintable(error));
        v.set(QStringLiteral("tri"), Value::text(QStringLiteral("1er. Quimestre  1er. Parcial")));
        v.set(QStringLiteral("puntos"), Value::number(Decimal::fromInt(10)));
        for (int k = 1; k <= 3; ++k)
            for (int n = 1; n <= 15; ++n) {
                const QString nn = QStringLiteral("I%1%2").arg(k).arg(n, 2, 10, QChar(u'0'));
                v.set(nn + u'D', Value::text(QStringLiteral("Lección %1").arg(n).leftJustified(20)));
                v.set(nn + u'F', Value::date(QDate(2025, 5, n)));
            }
        WorkAreas& a = session->areas();
        const QDir root(f.root);
        if (!a.open(area::kAssignments, root.filePath(QStringLiteral("g_prof_tmp.dbf")), OpenMode::Shared, &error)
            || !a.open(area::kClassTable, root.filePath(QStringLiteral("01MAT01A.dbf")), OpenMode::Exclusive, &error)
            || !a.open(area::kSections, root.filePath(QStringLiteral("g_exten.dbf")), OpenMode::Shared, &error))
            return;
        a.area(area::kSections)->setOrder(QStringLiteral("cod_ext"));
        a.area(area::kClassTable)->setRelation(QStringLiteral("cod_ext"), area::kSections);
        a.select(area::kClassTable);
        a.current().goTop();
        sheet = std::make_unique<PartialSheetWindow>(*session, 1, 1);
        messages.setMainWindow(sheet.get());
        sheet->resize(1200, 700);
        sheet->show();
        if (!QTest::qWaitForWindowExposed(sheet.get()))
            error = QStringLiteral("the sheet was not shown");
    }
    ~OpenSheet()
    {
        sheet.reset();
        session->areas().closeAll();
    }
};

Folder& folder(int students)
{
    return bench::fixtureFor<Folder>(students);
}

void clickToHandOver(benchmark::State& state, const QString& caption)
{
    Folder& f = folder(int(state.range(0)));
    if (!f.ok) {
        state.SkipWithError("no fixture folder");
        return;
    }
    OpenSheet s(f);
    QPushButton* button = s.sheet ? s.sheet->button(caption) : nullptr;
    if (!button) {
        state.SkipWithError((QStringLiteral("no sheet: ") + s.error).toUtf8().constData());
        return;
    }
    f.takeWorkbooks();
    for (auto _ : state) {
        QTest::mouseClick(button, Qt::LeftButton);
        state.PauseTiming();
        if (f.takeWorkbooks() != 1) {
            state.SkipWithError("no workbook handed over");
            break;
        }
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["students"] = double(state.range(0));
}

void BM_Register15ClickToHandOver(benchmark::State& state)
{
    clickToHandOver(state, QStringLiteral("Registro 15 casillas"));
}
void BM_SummaryClickToHandOver(benchmark::State& state)
{
    clickToHandOver(state, QStringLiteral("Informe Excel"));
}

}  // namespace
}  // namespace talvero

BENCHMARK(talvero::BM_Register15ClickToHandOver)->Arg(45)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(talvero::BM_SummaryClickToHandOver)->Arg(45)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
