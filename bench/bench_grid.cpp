// Tab out of a grade cell of the partial grade sheet, and out of a slot cell of an input
// sheet, in a real window on the offscreen platform: a class of 45 students opened as the
// panel's "Ingreso de Notas" opens it, a grade typed, then the time from the Tab key event
// until the sheet's grid has been painted again.

#include "BenchInput.h"
#include "StartedProgram.h"
#include "grading/DetailSheetWindow.h"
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

#include <functional>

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

// Runs `sheet` on the class of 45 students as the panel's "Ingreso de Notas" opens it.
void onOpenClass(benchmark::State& state, const std::function<void(Session&, int term, int partial)>& sheet)
{
    withStartedProgram(state, kWriter, kStudents, [&](Session& session, MainWindow&, MessageRecorder& messages) {
        bool ran = false;
        runClassOpening(session, ClassButton::Notas, [&](Session& s, ClassForm form, int term, int partial) {
            if (form != ClassForm::PartialSheet)
                return;
            ran = true;
            sheet(s, term, partial);
        });
        if (!ran || !messages.boxes.empty())
            state.SkipWithError("the partial grade sheet did not run, or a message was shown");
    });
}

// Types a grade into `column` of one student after the other and times each Tab out of the
// cell until the grid's next paint; the last value typed must be in `field`. Returns the
// number of Tabs.
int tabOutRowByRow(benchmark::State& state, QDialog& sheet, Grid* grid, int column, const QString& field)
{
    // A laptop's screen rather than the offscreen platform's small one.
    sheet.setWindowState(Qt::WindowNoState);
    sheet.resize(1366, 768);
    sheet.show();
    sheet.activateWindow();
    for (int i = 0; i < 1000 && QApplication::activeWindow() != &sheet; ++i)
        QCoreApplication::processEvents();
    GridView* view = grid->view();
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    QCoreApplication::processEvents();

    int row = 0;
    const QString typed[] = {QStringLiteral("5.5"), QStringLiteral("9.5")};
    for (auto _ : state) {
        const QModelIndex cell = grid->model()->index(row % kStudents, column);
        if (!timedTabOut(state, grid, counter, cell, typed[row++ % 2]))
            break;
    }
    view->viewport()->removeEventFilter(&counter);
    // The last Tab stored what was typed.
    const Decimal stored = grid->source()->value((row - 1) % kStudents + 1, field).asNumber();
    if (row > 0 && stored != *Decimal::parse(typed[(row - 1) % 2]))
        state.SkipWithError("the typed grade was not stored");
    return row;
}

void BM_TabOutOfGradeCell(benchmark::State& state)
{
    onOpenClass(state, [&](Session& s, int term, int partial) {
        PartialSheetWindow sheet(s, term, partial);
        tabOutRowByRow(state, sheet, sheet.grid(), PartialSheetWindow::ColIns1, QStringLiteral("nota111"));
    });
}
BENCHMARK(BM_TabOutOfGradeCell)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same in the first input's sheet: Tab out of slot 2 stores the slot, caps the row's
// slots, stores their average and clears the partial grade.
void BM_TabOutOfSlotCell(benchmark::State& state)
{
    onOpenClass(state, [&](Session& s, int, int) {
        s.areas().current().goTop();
        DetailSheetWindow sheet(s, SlotSheet::insumo(1));
        const int tabs = tabOutRowByRow(state, sheet, sheet.grid(), DetailSheetWindow::ColFirstSlot + 1,
                                        QStringLiteral("ta2"));
        // The rule ran on the last row left: its partial grade is cleared.
        const int last = (tabs - 1) % kStudents + 1;
        if (tabs > 0 && !s.areas().current().table()->value(last, QStringLiteral("nota11")).asNumber().isZero())
            state.SkipWithError("the slot rule did not run");
    });
}
BENCHMARK(BM_TabOutOfSlotCell)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
