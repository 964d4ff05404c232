#pragma once
// The one QApplication of a widget test program, on the offscreen platform unless the
// environment names another.

#include <QApplication>

namespace talvero::test {

inline void ensureApplication()
{
    if (qApp)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char arg0[] = "tests";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
}

}  // namespace talvero::test
