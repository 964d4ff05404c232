#pragma once
// The main function of a window benchmark: on the X server that DISPLAY names (the README's
// virtual one at 1920 x 1080), else on the offscreen platform with a screen of that size; in
// the program's font.

#include "shell/StartUp.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

namespace talvero::bench {

// Shows a sheet as the teacher has it, active; false when it was not exposed or not made active.
inline bool showSheet(QDialog& sheet)
{
    sheet.show();
    sheet.activateWindow();
    if (!QTest::qWaitForWindowExposed(&sheet))
        return false;
    for (int i = 0; i < 1000 && QApplication::activeWindow() != &sheet; ++i)
        QCoreApplication::processEvents();
    return QApplication::activeWindow() == &sheet;
}

inline int windowBenchMain(int argc, char** argv)
{
    QTemporaryDir screenDir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            qputenv("QT_QPA_PLATFORM", "xcb");
        } else {
            const QString config = screenDir.filePath(QStringLiteral("screen.json"));
            QFile f(config);
            if (f.open(QIODevice::WriteOnly))
                f.write(R"({"screens": [{"name": "fullhd", "x": 0, "y": 0, "width": 1920, "height": 1080,
                            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            f.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
        }
    }
    QApplication app(argc, argv);
    StartUp::useProgramFont();
    ::benchmark::Initialize(&argc, argv);
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

}  // namespace talvero::bench
