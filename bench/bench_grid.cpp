// Tab out of a grade cell of the partial grade sheet, in a real window on the offscreen
// platform: a class of 45 students opened as the panel's "Ingreso de Notas" opens it, a grade
// typed, then the time from the Tab key event until the sheet's grid has been painted again.

#include "BenchInput.h"
#include "grading/PartialSheetWindow.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/widgets/Grid.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/GridView.h"
#include "shell/ClassOpeningRun.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace talvero;
using namespace talvero::bench;

namespace {

constexpr int kStudents = 45;

// The default assignments, the first one (term 1, partial 1) current in the panel.
const char* kWriter = R"PY(
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import fixtures
fixtures.write_teacher_folder(sys.argv[2], students_per_class=int(sys.argv[3]),
                              grades=fixtures.slot_grades(1, 1, slots=4), icons=True)
)PY";

void BM_TabOutOfGradeCell(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("docente"));
    const QString source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/..");
    QProcess writer;
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(kWriter), source, root, QString::number(kStudents)});
    if (!writer.waitForFinished(60000) || writer.exitCode() != 0) {
        state.SkipWithError(("fixture writer failed: " + writer.readAllStandardError().toStdString()).c_str());
        return;
    }
    MessageRecorder messages;
    Session session(root, SystemSettings::defaults(), messages);
    MainWindow window(session);
    StartUp start(session, window);
    if (!start.prepare()) {
        state.SkipWithError("the start-up stopped");
        return;
    }
    bool ran = false;
    runClassOpening(session, ClassButton::Notas, [&](Session& s, ClassForm form, int term, int partial) {
        if (form != ClassForm::PartialSheet)
            return;
        ran = true;
        PartialSheetWindow sheet(s, term, partial);
        // A laptop's screen rather than the offscreen platform's small one.
        sheet.setWindowState(Qt::WindowNoState);
        sheet.resize(1366, 768);
        sheet.show();
        sheet.activateWindow();
        for (int i = 0; i < 1000 && QApplication::activeWindow() != &sheet; ++i)
            QCoreApplication::processEvents();
        Grid* grid = sheet.grid();
        GridView* view = grid->view();
        PaintCounter counter;
        view->viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();

        int row = 0;
        const QString typed[] = {QStringLiteral("5.5"), QStringLiteral("9.5")};
        for (auto _ : state) {
            const QModelIndex cell = grid->model()->index(row % kStudents, PartialSheetWindow::ColIns1);
            if (!timedTabOut(state, grid, counter, cell, typed[row++ % 2]))
                break;
        }
        view->viewport()->removeEventFilter(&counter);
        // The last Tab stored what was typed.
        const Decimal stored = s.areas().current().table()->value((row - 1) % kStudents + 1, QStringLiteral("nota111")).asNumber();
        if (row > 0 && stored != *Decimal::parse(typed[(row - 1) % 2]))
            state.SkipWithError("the typed grade was not stored");
    });
    if (!ran || !messages.boxes.empty())
        state.SkipWithError("the partial grade sheet did not run, or a message was shown");
}
BENCHMARK(BM_TabOutOfGradeCell)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
