// What the teacher waits for between a click on "Ingreso de Notas" in the panel and the
// partial grade sheet painted (or on "Ingreso Promedio" and the direct-average form painted),
// for a class of 45 students, in real windows on the offscreen platform (a full-HD screen
// unless QT_QPA_PLATFORM names another), and then from Esc to the form closed. The fixture
// folder (with the pictures) is written once by tools/fixtures.py.

#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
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

QString writeFolder(const QTemporaryDir& dir)
{
    const QString root = dir.filePath(QStringLiteral("docente"));
    const QString source = QString::fromStdString(std::filesystem::path(__FILE__).parent_path().parent_path().string());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(kWriter), source, root, QString::number(kStudents)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        std::fprintf(stderr, "fixture writer failed: %s\n", p.readAllStandardError().constData());
        return {};
    }
    return root;
}

// Stops the clock at the end of the first paint of a grade sheet and closes the sheet.
class FirstPaint : public QObject {
public:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    Clock::time_point painted;
    Clock::duration closing{};  // Esc: the form's closing steps, until it is gone
    bool seen = false;
    int rowsShown = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (seen || event->type() != QEvent::Paint)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        auto* sheet = widget ? qobject_cast<QDialog*>(widget->window()) : nullptr;
        if (!sheet || !sheet->objectName().startsWith(QLatin1String("nota")))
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

void BM_ButtonToFormPainted(benchmark::State& state, const char* caption)
{
    QTemporaryDir dir;
    const QString root = writeFolder(dir);
    if (root.isEmpty()) {
        state.SkipWithError("no fixture folder");
        return;
    }
    MessageRecorder messages;
    Session session(root, SystemSettings::defaults(), messages);
    MainWindow window(session);
    StartUp startUp(session, window);
    if (!startUp.prepare()) {
        state.SkipWithError("the start-up stopped");
        return;
    }
    TeacherPanel panel(session, &window);
    panel.show();
    QPushButton* notas = panel.button(QString::fromLatin1(caption));
    FirstPaint watch;
    qApp->installEventFilter(&watch);
    for (auto _ : state) {
        watch.seen = false;
        watch.start = FirstPaint::Clock::now();
        click(notas);
        if (!watch.seen) {
            state.SkipWithError("no sheet was painted");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(watch.painted - watch.start).count());
        QCoreApplication::processEvents();
    }
    qApp->removeEventFilter(&watch);
    state.counters["rows_shown"] = watch.rowsShown;
    state.counters["esc_to_closed_ms"] =
        std::chrono::duration<double, std::milli>(watch.closing).count() / double(state.iterations());
    if (!messages.boxes.empty())
        state.SkipWithError((QStringLiteral("a message was shown: ") + messages.boxes.front().text).toStdString().c_str());
    panel.done(QDialog::Rejected);
}
BENCHMARK_CAPTURE(BM_ButtonToFormPainted, IngresoDeNotas, "Ingreso de Notas")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_ButtonToFormPainted, IngresoPromedio, "Ingreso Promedio")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40);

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
