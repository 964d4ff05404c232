// What the teacher waits for in the second term's exam sheet, in a real window on the
// offscreen platform: a class of 45 students opened as "Ingreso de Notas" opens it for an
// assignment of partial 4. Leaving the exam cell (an exam grade typed, then Tab) until the
// grid has been painted again, with the term grade and the year closing stored; and a click
// on "Envia informe Excel" or "Excel 1Q 2Q Final" until the workbook file is written and
// handed to the spreadsheet opener (a no-op program).

#include "FixtureFolder.h"
#include "BenchInput.h"
#include "grading/ExamSheetWindow.h"
#include "rules/ExamRules.h"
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
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <functional>

using namespace talvero;
using namespace talvero::bench;

namespace {

constexpr int kStudents = 45;

// One class of the second term's exam: partial grades, an exam grade and the first term's grade.
const char* kWriter = R"PY(
import os, sys
from decimal import Decimal
sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import fixtures
a = fixtures.assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'Educación General Básica',
                        'Lcdo. Ramón Núñez Peña', '0042', 2, 4)
def grades(i, rnd):
    g = lambda: Decimal(rnd.randint(500, 1000)) / 100
    return {'nota21': g(), 'nota22': g(), 'nota23': g(), 'nota2ex': g(), 'nota1': g()}
fixtures.write_teacher_folder(sys.argv[2], assignments=[a], students_per_class=int(sys.argv[3]),
                              grades=grades, icons=True)
)PY";

// Runs `body` on the exam sheet of the started program, shown on a laptop-sized screen.
void onExamSheet(benchmark::State& state, const std::function<void(ExamSheetWindow&, const QString& books)>& body)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("docente"));
    if (const QString error = writeFixtureFolder(kWriter, root, kStudents); !error.isEmpty()) {
        state.SkipWithError(("fixture writer failed: " + error.toStdString()).c_str());
        return;
    }
    const QString opener = dir.filePath(QStringLiteral("opener.sh"));
    writeNoOpOpener(opener);
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));

    MessageRecorder messages;
    SystemSettings settings = SystemSettings::defaults();
    settings.spreadsheetOpener = {opener, QStringLiteral("%f")};
    Session session(root, settings, messages);
    MainWindow window(session);
    StartUp start(session, window);
    if (!start.prepare()) {
        state.SkipWithError("the start-up stopped");
        return;
    }
    bool ran = false;
    runClassOpening(session, ClassButton::Notas, [&](Session& s, ClassForm form, int term, int) {
        if (form != ClassForm::ExamSheet || term != 2)
            return;
        ran = true;
        ExamSheetWindow sheet(s, term);
        sheet.resize(1366, 768);
        sheet.show();
        sheet.activateWindow();
        for (int i = 0; i < 1000 && QApplication::activeWindow() != &sheet; ++i)
            QCoreApplication::processEvents();
        body(sheet, dir.filePath(QStringLiteral("cache/talvero/libros")));
    });
    if (!ran || !messages.boxes.empty())
        state.SkipWithError("the exam sheet did not run, or a message was shown");
    state.counters["students"] = kStudents;
}

// Arg 0: the first eight students, in view; arg 1: down the whole class, the grid scrolling
// by a row at each Tab once past the rows in view.
void BM_LeaveExamCellWithYearClosing(benchmark::State& state)
{
    const int rows = state.range(0) ? kStudents : 8;
    onExamSheet(state, [&](ExamSheetWindow& sheet, const QString&) {
        Grid* grid = sheet.grid();
        GridView* view = grid->view();
        const int exam = sheet.column(ExamSheetWindow::ColExam);
        PaintCounter counter;
        view->viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();
        const QString typed[] = {QStringLiteral("9.5"), QStringLiteral("6.25")};
        int row = 0;
        for (auto _ : state) {
            const QModelIndex cell = grid->model()->index(row % rows, exam);
            if (!timedTabOut(state, grid, counter, cell, typed[row++ % 2]))
                break;
        }
        view->viewport()->removeEventFilter(&counter);
        // The last Tab stored the exam grade and closed that student's year.
        const Table* table = sheet.session().areas().area(area::kClassTable)->table();
        const int recno = (row - 1) % rows + 1;
        if (row > 0
            && (table->value(recno, QStringLiteral("nota2ex")).asNumber() != *Decimal::parse(typed[(row - 1) % 2])
                || table->value(recno, QStringLiteral("pro_not")).asNumber().isZero()))
            state.SkipWithError("the exam grade or the year closing was not stored");
    });
}
BENCHMARK(BM_LeaveExamCellWithYearClosing)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The rules alone, on the class table of the sheet: the cap, the term grade, the year closing.
void BM_LeaveExamCellRulesOnly(benchmark::State& state)
{
    onExamSheet(state, [&](ExamSheetWindow& sheet, const QString&) {
        Session& s = sheet.session();
        WorkArea& area = *s.areas().area(area::kClassTable);
        int row = 0;
        for (auto _ : state) {
            area.goTo(row++ % kStudents + 1);
            if (!leaveExamCell(s.vars(), area, 2)) {
                state.SkipWithError("a write failed");
                break;
            }
        }
    });
}
BENCHMARK(BM_LeaveExamCellRulesOnly)->Unit(benchmark::kMicrosecond);

void clickToHandOver(benchmark::State& state, const QString& caption)
{
    onExamSheet(state, [&](ExamSheetWindow& sheet, const QString& books) {
        QPushButton* button = sheet.button(caption);
        auto takeWorkbooks = [&books] {
            QDir dir(books);
            const QStringList names = dir.entryList({QStringLiteral("*.xlsx")}, QDir::Files);
            for (const QString& n : names)
                dir.remove(n);
            return int(names.size());
        };
        for (auto _ : state) {
            QTest::mouseClick(button, Qt::LeftButton);
            state.PauseTiming();
            if (takeWorkbooks() != 1) {
                state.SkipWithError("no workbook handed over");
                break;
            }
            QApplication::processEvents();
            state.ResumeTiming();
        }
    });
}

void BM_TermRegisterClickToHandOver(benchmark::State& state)
{
    clickToHandOver(state, QStringLiteral("Envia informe Excel"));
}
void BM_YearSummaryClickToHandOver(benchmark::State& state)
{
    clickToHandOver(state, QStringLiteral("Excel 1Q 2Q Final"));
}
BENCHMARK(BM_TermRegisterClickToHandOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearSummaryClickToHandOver)->Unit(benchmark::kMillisecond);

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
