// Opening a 45-student class that needs its reinforcement fields, leaving a grade cell, and
// recomputing the whole class. The fixture folder is written once by tools/fixtures.py.

#include "data/Variables.h"
#include "data/WorkAreas.h"
#include "rules/GradeRules.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "shell/ClassOpeningRun.h"

#include "FixtureFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace talvero {
namespace {

// Used both for the fixture writer and to wrap the row in BM_LeaveGradeCell, so the rows visited
// match the records written.
constexpr int kStudents = 45;

// Run with python3 -c, so argv[1] is the source root, argv[2] the folder to create and argv[3] the
// number of students. The empty ra_groups leaves the reinforcement fields for the opening to add.
const char* kWriter = R"PY(
import os, sys
sys.path.insert(0, os.path.join(sys.argv[1], 'tools'))
import fixtures
a = fixtures.assignment('01', 'MAT01', 'Matemática', 'A', 'B1', 'Educación General Básica',
                        'Lcdo. Ramón Núñez Peña', '0042', 1, 1)
fixtures.write_teacher_folder(sys.argv[2], assignments=[a], ra_groups=(), students_per_class=int(sys.argv[3]),
                              grades=fixtures.slot_grades(1, 1, slots=4))
)PY";

struct Folder {
    QTemporaryDir dir;
    QString root;
    QString table;
    QByteArray pristine;  // the class table without its reinforcement fields
    bool ok = false;

    Folder()
    {
        root = dir.filePath(QStringLiteral("docente"));
        if (const QString error = bench::writeFixtureFolder(kWriter, root, kStudents); !error.isEmpty()) {
            std::fprintf(stderr, "fixture writer failed: %s\n", qPrintable(error));
            return;
        }
        table = QDir(root).filePath(QStringLiteral("01MAT01A.dbf"));
        QFile f(table);
        ok = f.open(QIODevice::ReadOnly);
        pristine = f.readAll();
    }

    // Puts back the saved bytes and removes the .bak and .mem files beside the table, so that
    // every pass starts from the same state without running Python again.
    void restore() const
    {
        QFile f(table);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(pristine);
        f.close();
        QFile::remove(QDir(root).filePath(QStringLiteral("01MAT01A.bak")));
        QFile::remove(QDir(root).filePath(QStringLiteral("01MAT01A.mem")));
    }
};

// Built on first use, so the Python script runs once per process however often the library calls a
// benchmark.
Folder& folder()
{
    static Folder f;
    return f;
}

struct OpenSession {
    MessageRecorder messages;
    Session session;
    explicit OpenSession(const Folder& f) : session(f.root, SystemSettings::defaults(), messages)
    {
        session.vars().set(QStringLiteral("it_pt"), Value::number(Decimal::fromInt(10)));
        session.vars().set(QStringLiteral("puntos"), Value::number(Decimal::fromInt(10)));
        session.vars().set(QStringLiteral("it_n3"), Value::text(QString()));
        QString error;
        if (!session.areas().open(1, QDir(f.root).filePath(QStringLiteral("g_prof_tmp.dbf")), OpenMode::Shared, &error))
            qFatal("fixture: %s", qPrintable(error));
    }
};

// The pristine class table open in area 2 of a fresh session, as a sheet finds it.
struct OpenClass {
    Folder& f = folder();
    // The comma expression restores the table before the session is constructed; f is declared
    // above s because this line uses it.
    OpenSession s{(f.restore(), f)};
    // Stays null when the fixture is missing or the table does not open, which the benchmarks test
    // before their loops.
    WorkArea* area = nullptr;
    OpenClass()
    {
        QString error;
        if (f.ok && s.session.areas().open(2, f.table, OpenMode::Exclusive, &error))
            area = s.session.areas().area(2);
    }
};

void BM_OpenClassAddingReinforcement(benchmark::State& state)
{
    Folder& f = folder();
    if (!f.ok) {
        state.SkipWithError("no fixture folder");
        return;
    }
    // One session serves all passes; only the files are reset between them.
    OpenSession s(f);
    for (auto _ : state) {
        state.PauseTiming();
        f.restore();
        state.ResumeTiming();
        // The callback does nothing, so the time covers the opening run without any form.
        runClassOpening(s.session, ClassButton::Notas, [](Session&, ClassForm, int, int) {});
    }
    // Checked after the loop, outside the timing: a message box, or a table without ra34, turns
    // the result into an error.
    QString error;
    const auto table = Table::open(f.table, OpenMode::Shared, &error);
    if (!s.messages.boxes.empty() || !table || !table->hasField(QStringLiteral("ra34")))
        state.SkipWithError("the opening did not add the reinforcement fields");
}
// The count is fixed because the library would otherwise choose it from the timed part alone,
// while each pass also carries an untimed restore.
BENCHMARK(BM_OpenClassAddingReinforcement)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_LeaveGradeCell(benchmark::State& state)
{
    OpenClass c;
    if (!c.area) {
        state.SkipWithError("no fixture folder");
        return;
    }
    WorkArea& area = *c.area;
    const Value typed = Value::number(*Decimal::parse(std::string_view("8.35")));
    int row = 0;
    for (auto _ : state) {
        area.goTo(row % kStudents + 1);
        ++row;
        // the value the grid stores, then the cell's leave rule
        if (!area.set(QStringLiteral("nota112"), typed) || !calc_parcial(c.s.session.vars(), area, 1, 1, true)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_LeaveGradeCell)->Unit(benchmark::kMicrosecond);

void BM_RecalcAllStudents(benchmark::State& state)
{
    OpenClass c;
    if (!c.area) {
        state.SkipWithError("no fixture folder");
        return;
    }
    WorkArea& area = *c.area;
    for (auto _ : state) {
        if (!recalcAll(c.s.session.vars(), area, 1, 1)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_RecalcAllStudents)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace talvero

BENCHMARK_MAIN();
