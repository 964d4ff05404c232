// What the teacher waits for between a click on "Ingreso de Notas" in the panel and the
// partial grade sheet painted (or on "Ingreso Promedio" and the direct-average form painted,
// or on the partial grade sheet's "Insumo 1" and the input sheet painted),
// and settled, for a class of 45 students, in real windows maximised on a full-HD screen
// (see WindowBench.h), and then from Esc to the form closed. The fixture
// folder (with the pictures) is written once by tools/fixtures.py.

#include "PaintClock.h"
#include "StartedProgram.h"
#include "WindowBench.h"
#include "grading/PartialSheetWindow.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "shell/ClassOpeningRun.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"
#include "shell/TeacherPanel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace talvero {
namespace {

constexpr int kStudents = 45;

const char* kWriter = R"PY(
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import fixtures
a = fixtures.assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'Educación General Básica',
                        'Lcdo. Ramón Núñez Peña', '0042', 1, 1)
fixtures.write_teacher_folder(sys.argv[2], assignments=[a], students_per_class=int(sys.argv[3]),
                              grades=fixtures.slot_grades(1, 1, slots=4), icons=True)
)PY";

void click(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Times clicks on `button` until the form it runs (whose name begins with `form`) is painted
// and then settled, one iteration a click; the iteration's time is the settled one. The form
// is closed with Esc's rule once settled.
void timeToFirstPaint(benchmark::State& state, QPushButton* button, const QString& form)
{
    bench::PaintClock clock([&form](QWidget* window) {
        return qobject_cast<QDialog*>(window) && window->objectName().startsWith(form);
    });
    std::vector<double> painted, settled;
    double closingMs = 0;
    int rowsShown = 0;
    clock.afterFirstPaint = [&](QWidget* window) {
        clock.untilSettled();
        painted.push_back(clock.paintedMs());
        settled.push_back(clock.settledMs());
        auto* sheet = static_cast<QDialog*>(window);
        if (const auto* table = sheet->findChild<QTableView*>()) {
            const int last = table->rowAt(table->viewport()->height() - 1);
            rowsShown = last < 0 ? table->model()->rowCount() : last + 1;
        }
        const auto esc = bench::PaintClock::Clock::now();
        sheet->reject();
        closingMs += std::chrono::duration<double, std::milli>(bench::PaintClock::Clock::now() - esc).count();
    };
    for (auto _ : state) {
        const size_t before = settled.size();
        clock.start();
        click(button);
        if (settled.size() == before) {
            state.SkipWithError("no sheet was painted");
            break;
        }
        state.SetIterationTime(settled.back() / 1000);
        QCoreApplication::processEvents();
    }
    state.counters["painted_median_ms"] = bench::median(painted);
    state.counters["settled_median_ms"] = bench::median(settled);
    state.counters["rows_shown"] = rowsShown;
    state.counters["esc_to_closed_ms"] = closingMs / double(std::max<size_t>(1, settled.size()));
}

void BM_ButtonToFormPainted(benchmark::State& state, const char* caption)
{
    bench::withStartedProgram(state, kWriter, kStudents,
                              [&](Session& session, MainWindow& window, MessageRecorder& messages) {
                                  TeacherPanel panel(session, &window);
                                  panel.show();
                                  if (!QTest::qWaitForWindowExposed(&panel))
                                      state.SkipWithError("the panel was not shown");
                                  timeToFirstPaint(state, panel.button(QString::fromLatin1(caption)),
                                                   QStringLiteral("nota"));
                                  if (!messages.boxes.empty())
                                      state.SkipWithError((QStringLiteral("a message was shown: ")
                                                           + messages.boxes.front().text)
                                                              .toStdString()
                                                              .c_str());
                                  panel.done(QDialog::Rejected);
                              });
}
BENCHMARK_CAPTURE(BM_ButtonToFormPainted, IngresoDeNotas, "Ingreso de Notas")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_ButtonToFormPainted, IngresoPromedio, "Ingreso Promedio")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

// A click on `caption` in the partial grade sheet of a class of 45 to the form it runs (whose
// name begins with `form`) painted.
void sheetButtonToFormPainted(benchmark::State& state, const QString& caption, const QString& form)
{
    bench::withStartedProgram(
        state, kWriter, kStudents, [&](Session& session, MainWindow& window, MessageRecorder& messages) {
            bool ran = false;
            runClassOpening(session, ClassButton::Notas, [&](Session& s, ClassForm opened, int term, int partial) {
                if (opened != ClassForm::PartialSheet)
                    return;
                ran = true;
                PartialSheetWindow sheet(s, term, partial, &window);
                if (!bench::showSheet(sheet)) {
                    state.SkipWithError("the partial grade sheet was not shown");
                    return;
                }
                timeToFirstPaint(state, sheet.button(caption), form);
            });
            if (!ran || !messages.boxes.empty())
                state.SkipWithError("the partial grade sheet did not run, or a message was shown");
        });
}

// A click on "Insumo 1" to the input sheet painted.
void BM_InsumoToInputSheetPainted(benchmark::State& state)
{
    sheetButtonToFormPainted(state, QStringLiteral("Insumo 1"), QStringLiteral("nota-i"));
}
BENCHMARK(BM_InsumoToInputSheetPainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// A click on "Notas, Comportam." to the report host window painted with the report's preview.
void BM_PrintButtonToPreviewPainted(benchmark::State& state)
{
    sheetButtonToFormPainted(state, QStringLiteral("Notas, Comportam."), QStringLiteral("d_nota"));
}
BENCHMARK(BM_PrintButtonToPreviewPainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
}  // namespace talvero

int main(int argc, char** argv)
{
    return talvero::bench::windowBenchMain(argc, argv);
}
