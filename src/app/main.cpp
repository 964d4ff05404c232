// The program starts in the teacher folder (its current folder) and takes no arguments.

#include "platform/widgets/QtMessageService.h"
#include "platform/services/Session.h"
#include "platform/services/SystemSettings.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTranslator spanish;
    if (spanish.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&spanish);

    talvero::QtMessageService messages;
    talvero::Session session(QDir::currentPath(), talvero::SystemSettings::load(), messages);
    talvero::MainWindow window(session);
    messages.setMainWindow(&window);
    talvero::StartUp startUp(session, window);
    if (!startUp.prepare())
        return 1;
    return startUp.run();
}
