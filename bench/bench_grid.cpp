// Tab out of a grade cell of the partial grade sheet, and out of a slot cell of an input
// sheet, in a real window maximised on a full-HD screen (see WindowBench.h): a class of 45
// students opened as the panel's "Ingreso de Notas" opens it, a grade typed, then the time
// from the Tab key event until the sheet has been painted and has settled. Also Tab into and
// out of the behaviour column "Comp." with nothing typed.

#include "BenchInput.h"
#include "PaintClock.h"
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
#include "WindowBench.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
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

// Times one Tab from the focus widget until the sheet has been painted and has settled; the
// figures go to `painted` and `settled`. False, with the state's error, when nothing was painted.
bool timedTab(benchmark::State& state, PaintClock& clock, std::vector<double>& painted, std::vector<double>& settled)
{
    clock.start();
    key(Qt::Key_Tab);
    if (!clock.untilPainted()) {
        state.SkipWithError("the sheet was not painted after Tab");
        return false;
    }
    clock.untilSettled();
    painted.push_back(clock.paintedMs());
    settled.push_back(clock.settledMs());
    state.SetIterationTime(clock.settledMs() / 1000);
    return true;
}

void reportMedians(benchmark::State& state, const std::vector<double>& painted, const std::vector<double>& settled)
{
    state.counters["painted_median_ms"] = median(painted);
    state.counters["settled_median_ms"] = median(settled);
}

// Selects `cell` with a click and lets the sheet settle, untimed.
void selectCell(Grid* grid, PaintClock& clock, const QModelIndex& cell)
{
    GridView* view = grid->view();
    view->scrollTo(cell);
    click(view->viewport(), view->visualRect(cell).center());
    clock.start();
    clock.untilSettled();
}

// Types a grade into `column` of one student after the other and times each Tab out of the
// cell; the last value typed must be in `field`. Returns the number of Tabs.
int tabOutRowByRow(benchmark::State& state, QDialog& sheet, Grid* grid, int column, const QString& field)
{
    if (!showSheet(sheet)) {
        state.SkipWithError("the sheet was not shown");
        return 0;
    }
    PaintClock clock([&sheet](QWidget* window) { return window == &sheet; });
    std::vector<double> painted, settled;
    int row = 0;
    const QString typed[] = {QStringLiteral("5.5"), QStringLiteral("9.5")};
    for (auto _ : state) {
        const QModelIndex cell = grid->model()->index(row % kStudents, column);
        selectCell(grid, clock, cell);
        typeGrade(typed[row++ % 2]);
        QCoreApplication::processEvents();
        if (!grid->delegate()->openEditor()) {
            state.SkipWithError("nothing was being typed");
            break;
        }
        if (!timedTab(state, clock, painted, settled))
            break;
    }
    reportMedians(state, painted, settled);
    // The last Tab stored what was typed.
    const Decimal stored = grid->source()->value((row - 1) % kStudents + 1, field).asNumber();
    if (row > 0 && stored != *Decimal::parse(typed[(row - 1) % 2]))
        state.SkipWithError("the typed grade was not stored");
    return row;
}

// Tab from `from` (nothing typed) in one row after the other; `into` tells whether the Tab
// must have gone into the behaviour column or out of it.
void tabAtBehaviourColumn(benchmark::State& state, int from, bool into)
{
    onOpenClass(state, [&](Session& s, int term, int partial) {
        PartialSheetWindow sheet(s, term, partial);
        if (!showSheet(sheet)) {
            state.SkipWithError("the sheet was not shown");
            return;
        }
        Grid* grid = sheet.grid();
        PaintClock clock([&sheet](QWidget* window) { return window == &sheet; });
        std::vector<double> painted, settled;
        int row = 0;
        for (auto _ : state) {
            selectCell(grid, clock, grid->model()->index(row++ % kStudents, from));
            if (!timedTab(state, clock, painted, settled))
                break;
            if ((grid->view()->currentIndex().column() == PartialSheetWindow::ColLetter) != into) {
                state.SkipWithError("Tab went elsewhere");
                break;
            }
        }
        reportMedians(state, painted, settled);
    });
}

void BM_TabIntoBehaviourColumn(benchmark::State& state)
{
    tabAtBehaviourColumn(state, PartialSheetWindow::ColRef3, true);
}
BENCHMARK(BM_TabIntoBehaviourColumn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_TabOutOfBehaviourColumn(benchmark::State& state)
{
    tabAtBehaviourColumn(state, PartialSheetWindow::ColLetter, false);
}
BENCHMARK(BM_TabOutOfBehaviourColumn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_TabOutOfGradeCell(benchmark::State& state)
{
    onOpenClass(state, [&](Session& s, int term, int partial) {
        PartialSheetWindow sheet(s, term, partial);
        tabOutRowByRow(state, sheet, sheet.grid(), PartialSheetWindow::ColIns1, QStringLiteral("nota111"));
    });
}
BENCHMARK(BM_TabOutOfGradeCell)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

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
BENCHMARK(BM_TabOutOfSlotCell)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(60);

}  // namespace

int main(int argc, char** argv)
{
    return talvero::bench::windowBenchMain(argc, argv);
}
