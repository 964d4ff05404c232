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
#include <cstdlib>

namespace {

// What the toolkit says while it connects to the display, shown only when it cannot.
QByteArray g_displayNotes;

// A fatal message while the application is made means there is no display to show it on:
// a Spanish line on standard error and status 1 instead of an abort.
void displayMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        g_displayNotes += text.toLocal8Bit() + '\n';
        return;
    }
    std::fputs("talvero: se necesita una pantalla gráfica para abrir el programa; no se pudo abrir "
               "ninguna.\n",
               stderr);
    std::fputs(g_displayNotes.constData(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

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

    const QtMessageHandler previous = qInstallMessageHandler(displayMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    std::fputs(g_displayNotes.constData(), stderr);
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
