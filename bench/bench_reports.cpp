// Reports: laying out and drawing one report of every family on a print device (a PDF
// printer), for a class of 45 and of 2,000 students; and the report host window from the
// print button's call to the preview's first paint, in a window as the teacher has it (see
// WindowBench.h). The fixture folders are written once by tools/fixtures.py.

#include "data/Variables.h"
#include "data/WorkAreas.h"
#include "grading/ReportCatalogue.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/ReportRenderer.h"

#include "FixtureFolder.h"
#include "PaintClock.h"
#include "WindowBench.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace talvero {
namespace {

// One report of each family.
const char* const kFamilies[] = {"d_nota11-2", "d_nota11-3", "d_nota11c-3", "d_nota11f-2", "d_nota11f-3",
                                 "d_nota11p",  "d_nota1e",   "d_nota2e",    "d_nota_pr"};

// Every grade field filled, so that every column of every family has its widest text.
const char* kWriter = R"PY(
import os, sys
from decimal import Decimal
sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import fixtures
def grades(i, rnd):
    r = {}
    for f in fixtures.class_fields():
        if f.type == 'N' and f.decimals == 2:
            r[f.name] = Decimal(rnd.randint(500, 1000)) / 100
        elif f.type == 'N':
            r[f.name] = rnd.randint(0, 3)
        elif f.length == 1 and f.name[0] in 'd':
            r[f.name] = rnd.choice('ABBC')
    return r
a = fixtures.assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'Educación General Básica',
                        'Lcdo. Ramón Núñez Peña', '0042', 1, 1)
fixtures.write_teacher_folder(sys.argv[2], assignments=[a], students_per_class=int(sys.argv[3]), grades=grades)
)PY";

struct Folder {
    QTemporaryDir dir;
    QString root;
    bool ok = false;

    explicit Folder(int students)
    {
        root = dir.filePath(QStringLiteral("docente"));
        const QString error = bench::writeFixtureFolder(kWriter, root, students);
        ok = error.isEmpty();
        if (!ok)
            std::fprintf(stderr, "fixture writer failed: %s\n", qPrintable(error));
    }
};

// A session with the class open as the partial grade sheet leaves it for a report.
struct OpenClass {
    MessageRecorder messages;
    Session session;
    bool ok = false;

    explicit OpenClass(const Folder& f) : session(f.root, SystemSettings::defaults(), messages)
    {
        Variables& v = session.vars();
        const std::pair<const char*, const char*> texts[] = {{"it_nombre", "Colegio Central"},
                                                             {"it_anolec", "2023-2024"},
                                                             {"tri", "1er. Quimestre  1er. Parcial"},
                                                             {"it_8vo", "Octavo Año"},
                                                             {"it_rector", "Dra. Elena Ríos"},
                                                             {"it_rec1", "Rectora"},
                                                             {"it_secre", "Sr. Pablo Vera"},
                                                             {"it_sec1", "Secretario"},
                                                             {"it_s1", "DAR"},
                                                             {"it_s2", "AAR"},
                                                             {"it_s3", "PAR"},
                                                             {"it_s4", "NAR"},
                                                             {"it_comp", "SI"},
                                                             {"it_n3", ""}};
        for (const auto& [name, value] : texts)
            v.set(QString::fromLatin1(name), Value::text(QString::fromUtf8(value)));
        v.set(QStringLiteral("em_falt"), Value::logical(true));
        const QDir d(f.root);
        QString error;
        WorkAreas& a = session.areas();
        ok = f.ok && a.open(area::kAssignments, d.filePath(QStringLiteral("g_prof_tmp.dbf")), OpenMode::Shared, &error)
             && a.open(area::kClassTable, d.filePath(QStringLiteral("01MAT01A.dbf")), OpenMode::Exclusive, &error)
             && a.open(area::kSections, d.filePath(QStringLiteral("g_exten.dbf")), OpenMode::Shared, &error);
        if (!ok) {
            std::fprintf(stderr, "class not opened: %s\n", qPrintable(error));
            return;
        }
        a.area(area::kSections)->setOrder(QStringLiteral("cod_ext"));
        a.area(area::kClassTable)->setRelation(QStringLiteral("cod_ext"), area::kSections);
        a.select(area::kClassTable);
        a.current().goTop();
    }
};

OpenClass& classOf(int students)
{
    static std::map<int, std::pair<std::unique_ptr<Folder>, std::unique_ptr<OpenClass>>> classes;
    auto& c = classes[students];
    if (!c.first) {
        c.first = std::make_unique<Folder>(students);
        c.second = std::make_unique<OpenClass>(*c.first);
    }
    return *c.second;
}

// The case's family (its label) and its class; nullptr when the fixture could not be made.
OpenClass* caseClass(benchmark::State& state, QString& name)
{
    name = QString::fromLatin1(kFamilies[state.range(0)]);
    state.SetLabel(name.toStdString());
    OpenClass& c = classOf(static_cast<int>(state.range(1)));
    if (c.ok)
        return &c;
    state.SkipWithError("no fixture class");
    return nullptr;
}

// Layout and drawing of every page into a PDF printer, as the print step does it.
void BM_LayOutAndDraw(benchmark::State& state)
{
    QString name;
    OpenClass* c = caseClass(state, name);
    if (!c)
        return;
    const auto report = buildReport(c->session, name);
    if (!report || static_cast<qint64>(report->rows.size()) != state.range(1)) {
        state.SkipWithError("no report over the fixture class");
        return;
    }
    QTemporaryDir out;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        ReportRenderer::preparePrinter(*report, printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath(QStringLiteral("report.pdf")));
        if (!ReportRenderer::print(*report, printer)) {
            state.SkipWithError("print failed");
            return;
        }
        const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
        state.PauseTiming();
        const ReportRenderer r(*report, &printer, page);
        pages = r.pageCount();
        state.counters["pt"] = r.fontPointSize();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayOutAndDraw)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {45}})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {2000}})
    ->Unit(benchmark::kMillisecond);

// The layout alone (column widths, wrapped rows, pages), as the preview and the page count
// of the print dialog run it before any drawing.
void BM_LayOut(benchmark::State& state)
{
    QString name;
    OpenClass* c = caseClass(state, name);
    if (!c)
        return;
    const auto report = buildReport(c->session, name);
    if (!report) {
        state.SkipWithError("no report over the fixture class");
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    ReportRenderer::preparePrinter(*report, printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QRectF page(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    int pages = 0;
    for (auto _ : state)
        pages = ReportRenderer(*report, &printer, page).pageCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_LayOut)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {45}})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {2000}})
    ->Unit(benchmark::kMillisecond);

// The report built from the class table at the click (before any drawing).
void BM_BuildReport(benchmark::State& state)
{
    QString name;
    OpenClass* c = caseClass(state, name);
    if (!c)
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(buildReport(c->session, name));
}
BENCHMARK(BM_BuildReport)->Args({0, 45})->Args({0, 2000})->Unit(benchmark::kMillisecond);

// From the print button's call of ver_reporte to the shown host window's first paint (and,
// as counters, to its last paint before it stays still), maximised on a full-HD screen.
void BM_PreviewFirstPaint(benchmark::State& state)
{
    QString name;
    OpenClass* c = caseClass(state, name);
    if (!c)
        return;
    QWidget* host = nullptr;
    bench::PaintClock clock([&host](QWidget* window) { return window == host; });
    std::vector<double> painted, settled;
    bool failed = false;
    ReportPreview::setHooks({[&](QDialog& window) {
                                 auto* preview = window.findChild<QPrintPreviewWidget*>();
                                 if (!preview || !preview->findChild<QGraphicsView*>()) {
                                     failed = true;
                                     return;
                                 }
                                 host = &window;
                                 window.show();
                                 failed = !clock.untilPainted(std::chrono::milliseconds(10000));
                                 if (!failed) {
                                     clock.untilSettled();
                                     painted.push_back(clock.paintedMs());
                                     settled.push_back(clock.settledMs());
                                 }
                                 host = nullptr;
                                 window.close();
                             },
                             {}});
    for (auto _ : state) {
        const size_t before = painted.size();
        clock.start();
        ver_reporte(c->session, name, nullptr);
        if (failed || painted.size() == before) {
            failed = true;
            break;
        }
        state.SetIterationTime(painted.back() / 1000);
    }
    ReportPreview::setHooks({});
    state.counters["painted_median_ms"] = bench::median(painted);
    state.counters["settled_median_ms"] = bench::median(settled);
    if (failed)
        state.SkipWithError("the preview was never painted");
    else if (!c->messages.boxes.empty())
        state.SkipWithError("a message box was shown");
}
BENCHMARK(BM_PreviewFirstPaint)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 8, 1), {45}})
    ->Args({0, 2000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
}  // namespace talvero

int main(int argc, char** argv)
{
    // The offscreen platform warns at every window shown.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (!text.contains(QLatin1String("propagateSizeHints")))
            previous(type, context, text);
    });
    return talvero::bench::windowBenchMain(argc, argv);
}
