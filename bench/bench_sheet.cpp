// What the teacher waits for between a click on "Ingreso de Notas" in the panel and the
// partial grade sheet painted (or on "Ingreso Promedio" and the direct-average form painted,
// or on the partial grade sheet's "Insumo 1" and the input sheet painted),
// for a class of 45 students, in real windows on the offscreen platform (a full-HD screen
// unless QT_QPA_PLATFORM names another), and then from Esc to the form closed. The fixture
// folder (with the pictures) is written once by tools/fixtures.py.

#include "StartedProgram.h"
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

// Stops the clock at the end of the first paint of a grade sheet and closes the sheet.
class FirstPaint : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    Clock::time_point painted;
    Clock::duration closing{};  // Esc: the form's closing steps, until it is gone
    bool seen = false;
    int rowsShown = 0;
    QString form = QStringLiteral("nota");  // the forms watched: their names begin so

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (seen || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        auto* sheet = widget ? qobject_cast<QDialog*>(widget->window()) : nullptr;
        if (!sheet || !sheet->objectName().startsWith(form))
            return false;
        seen = true;
        // Every widget of the window is painted in this pass; the timer fires after it.
        QTimer::singleShot(0, sheet, [this, sheet] {
            painted = Clock::now();
            if (const auto* table = sheet->findChild<QTableView*>()) {
                const int last = table->rowAt(table->viewport()->height() - 1);
                rowsShown = last < 0 ? table->model()->rowCount() : last + 1;
            }
            const Clock::time_point esc = Clock::now();
            sheet->reject();
            closing += Clock::now() - esc;
        });
        return false;
    }
};

void click(QWidget* w)
{
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Times clicks on `button` until the first paint of the form it runs (whose name begins with
// `form`), one iteration a click.
void timeToFirstPaint(benchmark::State& state, QPushButton* button, const QString& form)
{
    FirstPaint watch;
    watch.form = form;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        watch.seen = false;
        watch.start = FirstPaint::Clock::now();
        click(button);
        if (!watch.seen) {
            state.SkipWithError("no sheet was painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(watch.painted - watch.start).count());
        QCoreApplication::processEvents();
    }
    qApp->removeEventFilter(&watch);
    state.counters["rows_shown"] = watch.rowsShown;
    state.counters["esc_to_closed_ms"] = std::chrono::duration<double, std::milli>(watch.closing).count()
                                         / double(state.iterations());
}

void BM_ButtonToFormPainted(benchmark::State& state, const char* caption)
{
    bench::withStartedProgram(state, kWriter, kStudents,
                              [&](Session& session, MainWindow& window, MessageRecorder& messages) {
                                  TeacherPanel panel(session, &window);
                                  panel.show();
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

// A click on "Insumo 1" in the partial grade sheet of a class of 45 to the input sheet painted.
void BM_InsumoToInputSheetPainted(benchmark::State& state)
{
    bench::withStartedProgram(
        state, kWriter, kStudents, [&](Session& session, MainWindow& window, MessageRecorder& messages) {
            bool ran = false;
            runClassOpening(session, ClassButton::Notas, [&](Session& s, ClassForm form, int term, int partial) {
                if (form != ClassForm::PartialSheet)
                    return;
                ran = true;
                PartialSheetWindow sheet(s, term, partial, &window);
                sheet.show();
                for (int i = 0; i < 1000 && QApplication::activeWindow() != &sheet; ++i)
                    QCoreApplication::processEvents();
                timeToFirstPaint(state, sheet.button(QStringLiteral("Insumo 1")), QStringLiteral("nota-i"));
            });
            if (!ran || !messages.boxes.empty())
                state.SkipWithError("the partial grade sheet did not run, or a message was shown");
        });
}
BENCHMARK(BM_InsumoToInputSheetPainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// A click on "Notas, Comportam." in the partial grade sheet of a class of 45 to the report
// host window painted with the report's preview.
void BM_PrintButtonToPreviewPainted(benchmark::State& state)
{
    bench::withStartedProgram(
        state, kWriter, kStudents, [&](Session& session, MainWindow& window, MessageRecorder& messages) {
            bool ran = false;
            runClassOpening(session, ClassButton::Notas, [&](Session& s, ClassForm form, int term, int partial) {
                if (form != ClassForm::PartialSheet)
                    return;
                ran = true;
                PartialSheetWindow sheet(s, term, partial, &window);
                sheet.show();
                for (int i = 0; i < 1000 && QApplication::activeWindow() != &sheet; ++i)
                    QCoreApplication::processEvents();
                timeToFirstPaint(state, sheet.button(QStringLiteral("Notas, Comportam.")), QStringLiteral("d_nota"));
            });
            if (!ran || !messages.boxes.empty())
                state.SkipWithError("the partial grade sheet did not run, or a message was shown");
        });
}
BENCHMARK(BM_PrintButtonToPreviewPainted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
}  // namespace talvero

int main(int argc, char** argv)
{
    // A full-HD screen, where the maximised sheet shows every student of the class.
    QTemporaryDir screenDir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString config = screenDir.filePath(QStringLiteral("screen.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly))
            f.write(R"({"screens": [{"name": "fullhd", "x": 0, "y": 0, "width": 1920, "height": 1080,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        f.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    }
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
