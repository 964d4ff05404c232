#include "shell/StartUp.h"

#include "data/Procedures.h"
#include "data/StoredText.h"
#include "data/WholeNumber.h"
#include "platform/widgets/Pictures.h"
#include "platform/services/Session.h"
#include "platform/services/SpreadsheetHandOver.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QDate>
#include <QFont>

namespace talvero {

namespace {

const QString kProgram = QStringLiteral(" * TALVERO - ver.23/oct/22");

}  // namespace

StartUp::StartUp(Session& session, MainWindow& window, TeacherPanel::Actions actions)
    : m_session(session), m_window(window), m_actions(std::move(actions))
{
    // exit also ends nested event loops, so a modal panel returns to run, which then reads m_quit.
    // The lambda holds a bare this, so the StartUp object must outlive any quitRequested signal.
    QObject::connect(&m_window, &MainWindow::quitRequested, [this] {
        m_quit = true;
        QCoreApplication::exit(0);
    });
}

void StartUp::useProgramFont()
{
    QFont font(QStringLiteral("Liberation Sans"), 9);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}

QString StartUp::sectionName(WorkArea& sections, const QString& codExt)
{
    // The match is by prefix and the first hit wins: the code "12" accepts a stored "12 " but also
    // "123", and an empty code accepts the first record. Stopping in mid-loop is what leaves the
    // area on the record found.
    for (sections.goTop(); !sections.eof(); sections.skip()) {
        if (sections.text(QStringLiteral("cod_ext")).startsWith(codExt))
            return withoutTrailingBlanks(sections.text(QStringLiteral("nom_ext")));
    }
    return QStringLiteral("...");
}

bool StartUp::loadSchoolSettings()
{
    Variables& vars = m_session.vars();
    const std::optional<QString> path = m_session.folder().find(QStringLiteral("G_INSTIT.mem"));
    if (!path) {
        m_session.messages().stop(QStringLiteral("No Existe Archivo  G_INSTIT.MEM "));
        return false;
    }
    for (const char16_t* name :
         {u"it_nombre", u"it_anolec", u"it_rector", u"it_rec1", u"it_secre", u"it_sec1", u"largo"})
        vars.set(QString::fromUtf16(name), Value::logical(false));
    QString error;
    if (!vars.loadAdditive(*path, &error)) {
        m_session.messages().stop(error);
        return false;
    }
    return true;
}

// A missing file and one that cannot be opened give different messages. Other areas are not
// touched here, so closing them after a failure is left to the caller.
bool StartUp::openList(int area, const QString& fileName)
{
    const std::optional<QString> path = m_session.folder().find(fileName);
    if (!path) {
        m_session.messages().stop(QStringLiteral("No Existe Archivo  ") + fileName.toUpper() + QLatin1Char(' '));
        return false;
    }
    QString error;
    if (!m_session.areas().open(area, *path, OpenMode::Shared, &error)) {
        m_session.messages().stop(error);
        return false;
    }
    return true;
}

bool StartUp::prepare()
{
    Variables& vars = m_session.vars();
    // Workbooks handed over in earlier runs hold students' grades: they go after a day.
    SpreadsheetHandOver::removeOldWorkbooks();

    // A clear window; deleted records are read like the others (the data layer always does),
    // dates in the long form.
    m_window.clearRows();
    m_session.setDateMode(DateMode::Long);
    m_window.clearRows();

    // The school settings.
    if (!loadSchoolSettings())
        return false;

    // The school's rows.
    const QString nombre = vars.text(QStringLiteral("it_nombre"));
    const QString anolec = vars.text(QStringLiteral("it_anolec"));
    m_window.writeRow(1, nombre);
    m_window.writeRow(3, vars.text(QStringLiteral("it_nombre1")));
    m_window.writeRow(7, QStringLiteral("Año Lectivo :") + anolec);

    // The window, drawn once it is set up.
    m_window.setUpdatesEnabled(false);
    m_window.setWindowIcon(iconosIcon(m_session.folder(), QStringLiteral("pv7381.ico")));
    m_window.setWindowTitle(nombre.trimmed() + QLatin1Char(' ') + anolec + kProgram);
    m_window.resize(1000, 640);
    m_window.showMaximized();
    m_window.setUpdatesEnabled(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    vars.set(QStringLiteral("largo"), Value::number(Decimal::fromInt(m_window.clientRows() - 5)));

    // The menu bar.
    m_window.installMenu();

    // The assignment list in area 1.
    m_session.areas().closeAll();
    if (!openList(area::kAssignments, QStringLiteral("g_prof_tmp.dbf")))
        return false;
    m_session.areas().select(area::kAssignments);
    WorkArea& first = *m_session.areas().area(area::kAssignments);
    first.goTop();
    if (first.recordCount() == 0) {
        m_session.areas().closeAll();
        m_session.messages()
            .stop(QStringLiteral("El archivo G_PROF_TMP.DBF no tiene asignaturas\rAcudir a Secretaría"));
        return false;
    }

    // The teacher and today's date.
    m_window.writeRow(9, withoutTrailingBlanks(first.text(QStringLiteral("nom_pro"))));
    m_window.writeRow(11, m_session.formatDate(QDate::currentDate()));

    // Absences are recorded unless the mail settings say otherwise.
    vars.set(QStringLiteral("em_falt"), Value::logical(true));

    // The section of the first assignment.
    const QString codExt = first.text(QStringLiteral("cod_ext"));
    if (!openList(area::kStartUpSections, QStringLiteral("g_exten.dbf"))) {
        m_session.areas().closeAll();
        return false;
    }
    const QString section = sectionName(*m_session.areas().area(area::kStartUpSections), codExt);
    m_session.areas().select(area::kAssignments);
    m_window.writeRow(5, section);

    // The term caption, from the first assignment.
    const std::optional<int> tr = wholeNumber(first.get(QStringLiteral("tr")));
    const std::optional<int> parcial = wholeNumber(first.get(QStringLiteral("parcial")));
    if (tr && parcial) {
        if (const std::optional<QString> tri = termCaption(*tr, *parcial))
            vars.set(QStringLiteral("tri"), Value::text(*tri));
    }
    return true;
}

int StartUp::run()
{
    TeacherPanel panel(m_session, &m_window, m_actions);
    panel.exec();
    if (m_quit)
        m_session.areas().closeAll();
    // Lifts the refusal in MainWindow::closeEvent, so the window can be closed at the program's
    // end.
    m_window.allowClose();
    return 0;
}

int StartUp::runForm(const NamedForm& form)
{
    form(m_session, &m_window);
    m_session.areas().closeAll();
    m_window.allowClose();
    return 0;
}

}  // namespace talvero
