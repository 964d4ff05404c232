#pragma once
// The program's start in the teacher folder: settings, main window, menu, the two lists,
// the term caption, then the teacher panel until it closes.

#include "shell/NamedForms.h"
#include "shell/TeacherPanel.h"

#include <QString>

namespace talvero {

class MainWindow;
class Session;
class WorkArea;

class StartUp {
public:
    StartUp(Session& session, MainWindow& window, TeacherPanel::Actions actions = TeacherPanel::defaultActions());

    // Steps up to the panel. False when the run must end; its message has been shown.
    bool prepare();
    // Runs the teacher panel modally; the program ends when it returns.
    int run();
    // Runs a form in place of the teacher panel; the program ends when it closes.
    int runForm(const NamedForm& form);

    // The program's font, the one the forms' sizes were drawn for: Liberation Sans (Arial's
    // metrics), 9 points. Set once, before the first window.
    static void useProgramFont();

    // The section name for a section code: nom_ext of the first record of the area whose
    // cod_ext begins with the code as stored, or "..." when none does. Leaves the area there.
    static QString sectionName(WorkArea& sections, const QString& codExt);

private:
    bool loadSchoolSettings();
    bool openList(int area, const QString& fileName);

    Session& m_session;
    MainWindow& m_window;
    TeacherPanel::Actions m_actions;
    bool m_quit = false;
};

}  // namespace talvero
