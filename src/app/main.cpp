// The program starts in the teacher folder (its current folder). Its one optional argument,
// `--form NAME`, runs that form in place of the teacher panel.

#include "platform/widgets/QtMessageService.h"
#include "platform/services/Session.h"
#include "platform/services/SystemSettings.h"
#include "shell/MainWindow.h"
#include "shell/NamedForms.h"
#include "shell/StartUp.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>

int main(int argc, char** argv)
{
    // Refused before anything is opened, the display included.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const talvero::FormArgument argument = talvero::parseFormArgument(arguments);
    if (!argument.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", argument.error.toLocal8Bit().constData());
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    talvero::StartUp::useProgramFont();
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
    if (const talvero::NamedForm* form = talvero::namedForm(argument.form))
        return startUp.runForm(*form);
    return startUp.run();
}
