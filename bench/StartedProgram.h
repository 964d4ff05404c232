#pragma once
// The program started as a teacher starts it, in a fresh teacher folder written by
// tools/fixtures.py, up to where the teacher panel waits.

#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"

#include "FixtureFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>

namespace talvero::bench {

// `writer` is a python script run with the source folder, the teacher folder and the class
// size. Runs `body` on the started program; skips the benchmark with the reason when the
// folder cannot be written or the start-up stops.
inline void withStartedProgram(benchmark::State& state, const char* writer, int students,
                               const std::function<void(Session&, MainWindow&, MessageRecorder&)>& body)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("docente"));
    if (const QString error = writeFixtureFolder(writer, root, students); !error.isEmpty()) {
        state.SkipWithError(("fixture writer failed: " + error.toStdString()).c_str());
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
    body(session, window, messages);
}

}  // namespace talvero::bench
