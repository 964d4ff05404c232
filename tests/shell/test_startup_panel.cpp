// The start-up and the teacher panel on the offscreen platform, over folders written by
// tools/fixtures.py: the steps' results, the refusals, the panel's boxes, buttons and closing.

#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "shell/AboutBox.h"
#include "shell/MainWindow.h"
#include "shell/StartUp.h"
#include "shell/TeacherPanel.h"
#include "support/PrintValue.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <map>

using namespace talvero;

namespace {

// Widgets need a QApplication before the first of them is built, so the fixture calls this at the
// start of its set-up.
void app()
{
    test::ensureApplication();
}

// Makes a Python string literal. Nothing is escaped, so the text must hold no apostrophe or
// backslash.
QString quoted(const QString& s)
{
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Runs Python code with tools/fixtures.py imported, in `folder`; the error output on failure.
QString runFixtures(const QString& folder, const QString& code)
{
    // The tools folder goes on Python's path before the import, and the change of folder lets the
    // tests write '.' for their own folder. Both values go in through a single arg call, so a
    // percent sign in one is not taken for a place marker; the test's code is added afterwards for
    // the same reason.
    const QString script = QStringLiteral("import os, sys\nsys.path.insert(0, os.path.join(%1, 'tools'))\n"
                                          "import fixtures\nfrom decimal import Decimal as D\nos.chdir(%2)\n")
                               .arg(QStringLiteral("'" TALVERO_SOURCE_DIR "'"), quoted(folder))
                           + code;
    QProcess p;
    p.start(QStringLiteral(TALVERO_PYTHON), {QStringLiteral("-c"), script});
    // Three separate failures: no end within 30 seconds (or no start at all), a crash, and a
    // Python error. The exit code means something only after a normal exit, so that is checked
    // first.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("fixtures failed: ") + QString::fromUtf8(p.readAllStandardError());
    // Empty means success; write() relies on this.
    return {};
}

// Maps each file's relative path to the SHA-256 of its content. Comparing two snapshots therefore
// shows files added, removed or changed, hidden ones and those in subfolders included, but not
// changes of time stamps.
std::map<QString, QByteArray> snapshot(const QString& folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return out;
}

// What the panel's actions leave behind for the tests: a count for each button, and the record
// area 1 was on when the notas action ran.
struct Calls {
    int notas = 0, promedio = 0, email = 0, archive = 0;
    // The answer the email and archive actions give to the panel; true asks it to close.
    bool submissionCloses = false;
    int recnoAtNotas = 0;
};

class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    }

    // A failed ASSERT leaves this helper alone: the failure is recorded, but the test's own body
    // goes on.
    void write(const QString& code)
    {
        const QString err = runFixtures(dir.path(), code);
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
    }

    // The order is fixed by position: notas, promedio, email, archive. The first two return
    // nothing; the last two return whether the panel should close. The lambdas capture the
    // fixture, so it must outlive the panel.
    TeacherPanel::Actions actions()
    {
        return {[this](Session& s, QWidget*) {
                    ++calls.notas;
                    // Read during the call, since the record pointer may have moved by the time
                    // the test looks.
                    calls.recnoAtNotas = s.areas().area(1)->recno();
                },
                [this](Session&, QWidget*) { ++calls.promedio; },
                [this](Session&, QWidget*) {
                    ++calls.email;
                    return calls.submissionCloses;
                },
                [this](Session&, QWidget*) {
                    ++calls.archive;
                    return calls.submissionCloses;
                }};
    }

    // Runs the start-up's steps up to the panel.
    bool prepare()
    {
        // The order matters: the window takes the session, and the start-up takes both. The
        // recorder is shared by successive calls, so loops that count boxes must clear it before
        // each round.
        session = std::make_unique<Session>(dir.path(), SystemSettings::defaults(), messages);
        window = std::make_unique<MainWindow>(*session);
        startUp = std::make_unique<StartUp>(*session, *window, actions());
        return startUp->prepare();
    }

    std::unique_ptr<TeacherPanel> panel() { return std::make_unique<TeacherPanel>(*session, window.get(), actions()); }

    QStringList boxTexts() const
    {
        QStringList out;
        for (const MessageBox& b : messages.boxes)
            out << b.text;
        return out;
    }

    QTemporaryDir dir;
    QTemporaryDir cache;  // the user's cache folder
    MessageRecorder messages;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<StartUp> startUp;
    Calls calls;
};

TEST_F(StartUpTest, MainWindowRowsCaptionAndGlobalValues)
{
    // The file also brings its own em_falt and tri, to show below that neither survives the
    // start-up. The spaces around the school's name serve the row and caption checks.
    write(QStringLiteral(
        "fixtures.write_teacher_folder('.', school={'it_nombre': '  Colegio Ñandú  ', 'it_nombre1': 'Segunda línea',"
        " 'em_falt': False, 'tri': 'del archivo'})\n"));
    ASSERT_TRUE(prepare());
    EXPECT_TRUE(messages.boxes.empty()) << boxTexts().join(u'|').toStdString();
    // The row keeps the name's outer spaces; the window title below trims them.
    EXPECT_EQ(window->rowText(1), QStringLiteral("  Colegio Ñandú  "));
    EXPECT_EQ(window->rowText(3), QStringLiteral("Segunda línea"));
    EXPECT_EQ(window->rowText(5), QStringLiteral("Educación Básica Superior"));
    EXPECT_EQ(window->rowText(7), QStringLiteral("Año Lectivo :2023-2024"));
    EXPECT_EQ(window->rowText(9), QStringLiteral("Lcdo. Ramón Núñez Peña"));
    // Built from today's date and the system's locale, because the row has no fixed text.
    EXPECT_EQ(window->rowText(11), QLocale::system().toString(QDate::currentDate(), QLocale::LongFormat));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Colegio Ñandú 2023-2024 * TALVERO - ver.23/oct/22"));
    EXPECT_TRUE(window->isMaximized() || window->isVisible());

    Variables& v = session->vars();
    // The value built from the first assignment's term replaces the file's 'del archivo'.
    EXPECT_EQ(v.get(QStringLiteral("tri")), Value::text(QStringLiteral("1er. Quimestre  1er. Parcial")));
    // em_falt is set after the school settings, so the file cannot change it.
    EXPECT_EQ(v.get(QStringLiteral("em_falt")), Value::logical(true));
    EXPECT_EQ(v.get(QStringLiteral("largo")).kind(), ValueKind::Number);
    // Compared with the live window, because the number of rows depends on its size: 30 rows would
    // give 25.
    EXPECT_EQ(v.number(QStringLiteral("largo")), Decimal::fromInt(window->clientRows() - 5));
    EXPECT_EQ(v.get(QStringLiteral("it_rector")), Value::text(QStringLiteral("Lcda. María Ángeles Cueva")));
    EXPECT_EQ(v.number(QStringLiteral("it_pt")), Decimal::fromInt(10));

    // Work areas as the panel gets them.
    WorkAreas& a = session->areas();
    // The panel expects the assignment list in area 1, selected and on its first record. Area 2
    // holds the sections, left on the one that was found for it.
    EXPECT_EQ(a.selected(), 1);
    EXPECT_EQ(a.area(1)->recno(), 1);
    EXPECT_TRUE(a.area(2)->isOpen());
    EXPECT_EQ(a.area(2)->text(QStringLiteral("cod_ext")), QStringLiteral("01"));
}

TEST_F(StartUpTest, WorkbooksHandedOverMoreThanADayAgoAreRemoved)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.')\n"));
    const QString books = cache.path() + QStringLiteral("/talvero/libros");
    ASSERT_TRUE(QDir().mkpath(books));
    QFile::setPermissions(books, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [name, when] : {std::pair{QStringLiteral("libro-Ab12Cd.xlsx"), now.addDays(-2)},
                                     std::pair{QStringLiteral("libro-Ef34Gh.xlsx"), now.addSecs(-3600)}}) {
        QFile f(books + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(prepare());
    EXPECT_EQ(QDir(books).entryList(QDir::Files), QStringList{QStringLiteral("libro-Ef34Gh.xlsx")});
}

TEST_F(StartUpTest, DeclaredValuesStayFalseWhenTheFileLacksThem)
{
    // None leaves the variable out of the written file.
    write(QStringLiteral("fixtures.write_teacher_folder('.', school={'it_rector': None, 'it_sec1': None})\n"));
    ASSERT_TRUE(prepare());
    // A logical false, not an undefined value: the name exists before the file is read, and a file
    // without it changes nothing.
    EXPECT_EQ(session->vars().get(QStringLiteral("it_rector")), Value::logical(false));
    EXPECT_EQ(session->vars().get(QStringLiteral("it_sec1")), Value::logical(false));
}

TEST_F(StartUpTest, NamesWithoutRegardToCaseAndAListWithoutSomeFields)
{
    // A folder from Windows: other cases of the names; an assignment list with few fields.
    write(QStringLiteral(
        "fixtures.write_mem('g_instit.MEM', fixtures.school_settings())\n"
        "fixtures.write_dbf('G_PROF_TMP.DBF', [fixtures.Field('cod_ext', 'C', 2), fixtures.Field('cod_mat', 'C', 7)],"
        " [{'cod_ext': '01', 'cod_mat': 'MAT01'}])\n"
        "fixtures.write_dbf('G_Exten.dbf', fixtures.SECTION_FIELDS, [{'cod_ext': '01', 'nom_ext': 'Básica'}])\n"));
    ASSERT_TRUE(prepare()) << boxTexts().join(u'|').toStdString();
    EXPECT_EQ(window->rowText(5), QStringLiteral("Básica"));
    // The assignment list has no teacher field, and a missing field gives an empty row instead of
    // a refusal.
    EXPECT_EQ(window->rowText(9), QString());
    // Without the term fields no term caption can be built, so tri stays undefined.
    EXPECT_TRUE(session->vars().get(QStringLiteral("tri")).isUndefined());
    auto p = panel();
    p->show();
    EXPECT_EQ(p->grid()->model()->rowCount(), 1);
    EXPECT_EQ(p->boxText(QStringLiteral("Cod_mat:")), QStringLiteral("MAT01"));
    EXPECT_EQ(p->boxText(QStringLiteral("Materia:")), QString());
    // The two spaces that separate year and term stay, even with no term after them.
    EXPECT_TRUE(p->windowTitle().endsWith(QStringLiteral(" - 2023-2024  ")));
}

TEST_F(StartUpTest, TermCaptionFromTheFirstRecordOnly)
{
    struct Case {
        int tr, parcial;
        QString tri;  // empty: undefined
    };
    const Case cases[] = {{2, 4, QStringLiteral("2do. Quimestre  Examen")},
                          {1, 3, QStringLiteral("1er. Quimestre  3er. Parcial")},
                          {3, 1, QString()},
                          {1, 0, QString()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tr * 10 + c.parcial);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        messages.boxes.clear();
        write(QStringLiteral(
                  "a = [fixtures.assignment('02', 'FI 0512', 'Física', 'A', 'D1', 'Ciencias', 'Prof', '1', %1, %2),"
                  " fixtures.assignment('01', 'MAT01', 'Matemática', 'B', 'B1', 'EGB', 'Otro', '2', 1, 1)]\n"
                  "fixtures.write_teacher_folder('.', assignments=a)\n")
                  .arg(c.tr)
                  .arg(c.parcial));
        ASSERT_TRUE(prepare());
        const Value tri = session->vars().get(QStringLiteral("tri"));
        if (c.tri.isEmpty())
            EXPECT_TRUE(tri.isUndefined());
        else
            EXPECT_EQ(tri, Value::text(c.tri));
        EXPECT_EQ(window->rowText(5), QStringLiteral("Bachillerato General Unificado"));
        EXPECT_EQ(window->rowText(9), QStringLiteral("Prof"));

        auto p = panel();
        EXPECT_EQ(p->windowTitle(), TeacherPanel::caption(QStringLiteral("Unidad Educativa Fiscal \"Río Amazonas\""),
                                                          QStringLiteral("2023-2024"), c.tri));
        EXPECT_EQ(p->boxText(QStringLiteral("tri")), c.tri);
        // Another row keeps the caption and the term boxes.
        p->grid()->setCurrentIndex(p->grid()->model()->index(1, 0));
        EXPECT_EQ(p->boxText(QStringLiteral("tri")), c.tri);
        EXPECT_EQ(p->boxText(QStringLiteral("Docente:")), QStringLiteral("Otro"));
    }
}

TEST_F(StartUpTest, SectionLookUpComparesAsFarAsTheCodeReaches)
{
    // The assignment's code is one character wide, '0', and the section codes are two. Compared
    // over that one character, '10' fails at its 1 and '03' matches, so the second section is
    // found. A comparison over the full width would find neither.
    write(QStringLiteral(
        "a = [fixtures.assignment('0', 'MAT01', 'Matemática', 'A', 'B1', 'EGB', 'Prof', '1', 1, 1)]\n"
        "fixtures.write_dbf('g_prof_tmp.dbf', [fixtures.Field('cod_ext', 'C', 1)] + fixtures.ASSIGNMENT_FIELDS[1:], a)\n"
        "fixtures.write_dbf('g_exten.dbf', fixtures.SECTION_FIELDS, [{'cod_ext': '10', 'nom_ext': 'Primera'},"
        " {'cod_ext': '03', 'nom_ext': 'Tercera'}])\n"
        "fixtures.write_mem('G_INSTIT.mem', fixtures.school_settings())\n"));
    ASSERT_TRUE(prepare());
    EXPECT_EQ(window->rowText(5), QStringLiteral("Tercera"));

    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    write(QStringLiteral("fixtures.write_teacher_folder('.', sections=[('05', 'Otra')])\n"));
    ASSERT_TRUE(prepare());
    // The assignments' code has no match in a list with only '05'; the row then shows dots and the
    // start-up still succeeds.
    EXPECT_EQ(window->rowText(5), QStringLiteral("..."));
}

TEST_F(StartUpTest, RefusalsNameTheFileAndChangeNothing)
{
    struct Case {
        const char* name;
        QString code;
        QString message;  // a part of the text
    };
    const Case cases[] = {
        {"no school settings", QStringLiteral("fixtures.write_teacher_folder('.', instit=False)\n"),
         QStringLiteral("No Existe Archivo  G_INSTIT.MEM ")},
        {"no assignment list", QStringLiteral("fixtures.write_teacher_folder('.')\nos.remove('g_prof_tmp.dbf')\n"),
         QStringLiteral("G_PROF_TMP.DBF")},
        {"no section list", QStringLiteral("fixtures.write_teacher_folder('.')\nos.remove('g_exten.dbf')\n"),
         QStringLiteral("G_EXTEN.DBF")},
        {"empty assignment list", QStringLiteral("fixtures.write_teacher_folder('.', assignments=[], classes=False)\n"),
         QStringLiteral("G_PROF_TMP.DBF")},
        {"truncated assignment list",
         QStringLiteral("fixtures.write_teacher_folder('.')\nd = open('g_prof_tmp.dbf', 'rb').read()\n"
                        "open('g_prof_tmp.dbf', 'wb').write(d[:len(d) // 2])\n"),
         QStringLiteral("g_prof_tmp")},
        {"broken school settings",
         QStringLiteral("fixtures.write_teacher_folder('.')\nopen('G_INSTIT.mem', 'ab').write(b'JUNK')\n"),
         QStringLiteral("G_INSTIT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        messages.boxes.clear();
        write(c.code);
        const auto before = snapshot(dir.path());
        EXPECT_FALSE(prepare());
        ASSERT_EQ(messages.boxes.size(), 1u) << boxTexts().join(u'|').toStdString();
        const MessageBox& box = messages.boxes.front();
        EXPECT_TRUE(box.text.contains(c.message, Qt::CaseInsensitive)) << box.text.toStdString();
        EXPECT_EQ(box.title, QStringLiteral("Orvane B."));
        EXPECT_EQ(box.icon, MsgIcon::Stop);
        EXPECT_EQ(box.buttons, MsgButtons::Ok);
        EXPECT_EQ(snapshot(dir.path()), before);
        for (int n = 1; n <= 3; ++n)
            EXPECT_FALSE(session->areas().area(n)->isOpen());
    }
    // Without the school settings nothing else happens: no window.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    messages.boxes.clear();
    write(QStringLiteral("fixtures.write_teacher_folder('.', instit=False)\n"));
    EXPECT_FALSE(prepare());
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes.front().text.toStdString(), "No Existe Archivo  G_INSTIT.MEM ");
}

TEST_F(StartUpTest, PanelGridBoxesAndRecordPointer)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.', deleted_assignments=(1,))\n"));
    ASSERT_TRUE(prepare());
    auto p = panel();
    p->show();
    QAbstractItemModel* m = p->grid()->model();
    ASSERT_EQ(m->rowCount(), 3);  // the deleted record is listed too
    const QStringList headers = {QStringLiteral("Ext Sec"),     QStringLiteral("Código Materia"),
                                 QStringLiteral("Grado Curso"), QStringLiteral("Paral"),
                                 QStringLiteral("Asignatura"),  QStringLiteral("Especialidad")};
    for (int c = 0; c < headers.size(); ++c)
        EXPECT_EQ(m->headerData(c, Qt::Horizontal).toString(), headers[c]);
    const QStringList row1 = {QStringLiteral("01"),
                              QStringLiteral("LL 03"),
                              QStringLiteral("B2"),
                              QStringLiteral("B"),
                              QStringLiteral("Lengua y Literatura"),
                              QStringLiteral("Educación General Básica")};
    for (int c = 0; c < row1.size(); ++c)
        EXPECT_EQ(m->index(1, c).data().toString(), row1[c]);

    EXPECT_EQ(p->boxText(QStringLiteral("Materia:")), QStringLiteral("Matemática"));
    EXPECT_EQ(p->boxText(QStringLiteral("Cod_mat:")), QStringLiteral("MAT01"));
    p->grid()->setCurrentIndex(m->index(2, 3));
    EXPECT_EQ(session->areas().area(1)->recno(), 3);
    EXPECT_EQ(p->boxText(QStringLiteral("Materia:")), QStringLiteral("Física"));
    EXPECT_EQ(p->boxText(QStringLiteral("Docente:")), QStringLiteral("Lcdo. Ramón Núñez Peña"));
    EXPECT_EQ(p->boxText(QStringLiteral("Paralelo:")), QStringLiteral("A"));
    EXPECT_EQ(p->boxText(QStringLiteral("Especialidad:")), QStringLiteral("Bachillerato en Ciencias"));
    EXPECT_EQ(p->boxText(QStringLiteral("Grado /Curso:")), QStringLiteral("D1"));
    EXPECT_EQ(p->boxText(QStringLiteral("Cod_ext:")), QStringLiteral("02"));
    EXPECT_EQ(p->boxText(QStringLiteral("Cod_mat:")), QStringLiteral("FI 0512"));
    for (QLineEdit* box : p->findChildren<QLineEdit*>()) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_TRUE(box->isReadOnly());
    }

    // The grade buttons run with area 1 on the selected row; the panel stays.
    p->button(QStringLiteral("Ingreso de Notas"))->click();
    EXPECT_EQ(calls.notas, 1);
    EXPECT_EQ(calls.recnoAtNotas, 3);
    p->button(QStringLiteral("Ingreso Promedio"))->click();
    EXPECT_EQ(calls.promedio, 1);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(session->areas().selected(), 1);

    // A double click moves the focus to "Ingreso de Notas" and opens nothing.
    p->activateWindow();
    emit p->grid()->doubleClicked(m->index(0, 0));
    EXPECT_EQ(calls.notas, 1);
    EXPECT_TRUE(p->button(QStringLiteral("Ingreso de Notas"))->hasFocus() || !p->isActiveWindow());
}

TEST_F(StartUpTest, EnterInThePanelGridPressesNoButton)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.')\n"));
    ASSERT_TRUE(prepare());
    auto p = panel();
    p->show();
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.get()));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(p->grid(), key);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls.notas, 0);
    EXPECT_EQ(calls.promedio, 0);
    EXPECT_TRUE(p->isVisible());
    for (QPushButton* b : p->findChildren<QPushButton*>())
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
}

TEST_F(StartUpTest, ButtonsCaptionsAndTheMailButton)
{
    struct Case {
        const char* name;
        QString mail;  // fixtures argument
        bool enabled;
    };
    // The mail button needs an account with something other than spaces in it. The last case has a
    // settings file without the variable, which counts as no account.
    const Case cases[] = {
        {"no mail settings", QStringLiteral("None"), false},
        {"an account", QStringLiteral("{}"), true},
        {"empty account", QStringLiteral("{'em_mail': ''}"), false},
        {"blank account", QStringLiteral("{'em_mail': '   '}"), false},
        {"no em_mail", QStringLiteral("[('em_pass', 'x'), ('em_smtp', 'smtp.example')]"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        write(QStringLiteral("fixtures.write_teacher_folder('.', mail=%1)\n").arg(c.mail));
        ASSERT_TRUE(prepare());
        auto p = panel();
        const QStringList captions = {QStringLiteral("Ingreso de Notas"), QStringLiteral("Ingreso Promedio"),
                                      QStringLiteral(" Enviar Notas por eMail a Secretaría"),
                                      QStringLiteral("Comprimir Archivos"), QStringLiteral("Salir")};
        for (const QString& caption : captions) {
            QPushButton* b = p->button(caption);
            ASSERT_NE(b, nullptr) << caption.toStdString();
            EXPECT_EQ(b->accessibleName(), caption);
            // Among these captions only the mail button's starts with a space, which is how it is
            // picked out; the other four must be enabled in every case.
            EXPECT_EQ(b->isEnabled(), caption.startsWith(u' ') ? c.enabled : true) << caption.toStdString();
        }
    }
}

TEST_F(StartUpTest, MailSettingsReplaceAbsencesSwitch)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.', mail={'em_falt': False})\n"));
    ASSERT_TRUE(prepare());
    // Still true after the start-up's steps: the mail settings are not read until the panel is
    // built.
    EXPECT_TRUE(session->vars().logical(QStringLiteral("em_falt")));
    auto p = panel();
    // Building the panel loads the mail settings, and their em_falt wins over the value set by the
    // start-up.
    EXPECT_EQ(session->vars().get(QStringLiteral("em_falt")), Value::logical(false));
    EXPECT_EQ(session->vars().text(QStringLiteral("em_mail")), QStringLiteral("secretaria@colegio.example"));
    EXPECT_EQ(session->vars().text(QStringLiteral("em_smtp")), QStringLiteral("smtp.colegio.example"));
    // The password is never one of the run's values.
    EXPECT_FALSE(session->vars().has(QStringLiteral("em_pass")));
}

TEST_F(StartUpTest, ClosingClosesTablesAndDeletesTheFolderTemporaryFilesOnly)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.')\n"
                         "for n in ('g_exten.idx', '01MAT01A.BAK', 'x.tmp', 'keep.txt', 'idx', 'a.bak.dbf'):\n"
                         "    open(n, 'w').write('x')\n"
                         "os.mkdir('sub')\nopen('sub/in.bak', 'w').write('x')\n"));
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(prepare());
        const QString extra = QStringLiteral("%1/w%2.tmp").arg(dir.path()).arg(way);
        QFile(extra).open(QIODevice::WriteOnly);
        auto p = panel();
        p->show();
        if (way == 0)
            p->button(QStringLiteral("Salir"))->click();
        else if (way == 1)
            p->reject();  // Esc
        else
            p->close();  // the close box
        EXPECT_FALSE(p->isVisible());
        EXPECT_TRUE(p->closedDown());
        for (int n = 1; n <= 3; ++n)
            EXPECT_FALSE(session->areas().area(n)->isOpen());
        QDir d(dir.path());
        const QStringList left = d.entryList(QDir::Files, QDir::Name);
        EXPECT_EQ(left.filter(QRegularExpression(QStringLiteral("\\.(bak|idx|tmp)$"),
                                                 QRegularExpression::CaseInsensitiveOption)),
                  QStringList());
        EXPECT_TRUE(left.contains(QStringLiteral("keep.txt")));
        EXPECT_TRUE(left.contains(QStringLiteral("idx")));
        EXPECT_TRUE(left.contains(QStringLiteral("a.bak.dbf")));
        EXPECT_TRUE(left.contains(QStringLiteral("g_prof_tmp.dbf")));
        EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/sub/in.bak")));
    }
}

TEST_F(StartUpTest, SubmissionButtonsCloseThePanelOnlyWhenTheyAskForIt)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.')\nopen('x.tmp', 'w').write('x')\n"));
    ASSERT_TRUE(prepare());
    auto p = panel();
    p->show();
    // Both actions answer false here: they run once each, and the panel stays open.
    p->button(QStringLiteral("Comprimir Archivos"))->click();
    p->button(QStringLiteral(" Enviar Notas por eMail a Secretaría"))->click();
    EXPECT_EQ(calls.archive, 1);
    EXPECT_EQ(calls.email, 1);
    EXPECT_TRUE(p->isVisible());
    EXPECT_FALSE(p->closedDown());
    // From here on the action answers true, and the same button now closes the panel.
    calls.submissionCloses = true;
    p->button(QStringLiteral("Comprimir Archivos"))->click();
    EXPECT_FALSE(p->isVisible());
    EXPECT_TRUE(p->closedDown());
    // Closing through an action runs the same clean-up as the panel's own ways out.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/x.tmp")));
}

TEST_F(StartUpTest, AboutBoxTextsAndItsOneButton)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.', icons=True)\n"));
    ASSERT_TRUE(prepare());
    window->openAbout();
    window->openAbout();  // each choice opens a further box
    const QList<AboutBox*> boxes = window->findChildren<AboutBox*>();
    ASSERT_EQ(boxes.size(), 2);
    AboutBox* box = boxes.front();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    QStringList texts;
    for (QLabel* l : box->findChildren<QLabel*>())
        texts << l->text();
    for (const char16_t* t :
         {u"Gestión Académica TALVERO", u"niveles: Inicial, Básica y Bachillerato",
          u"Sistema diseñado para un computador Pentium III o mas", u"Con un monitor de resolucion 1024x768 minima",
          u"Memoria Ram 256Kb o mas", u"Disco Duro minimo de 10GB"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(t))) << QString::fromUtf16(t).toStdString();
    const QList<QLineEdit*> edits = box->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 1);
    EXPECT_TRUE(edits.front()->isReadOnly());
    EXPECT_EQ(edits.front()->text(), QStringLiteral("Unidad Educativa Fiscal \"Río Amazonas\""));
    const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_TRUE(buttons.front()->text().isEmpty());
    EXPECT_FALSE(buttons.front()->icon().isNull());
    EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
    box->reject();  // Esc
    EXPECT_TRUE(box->isVisible());
    box->close();  // the close box
    EXPECT_TRUE(box->isVisible());
    buttons.front()->click();
    EXPECT_FALSE(box->isVisible());
}

TEST_F(StartUpTest, MissingPicturesStillOpen)
{
    // No icons are asked for, so the folder has no pictures: the buttons then come up without one,
    // and the panel must open all the same.
    write(QStringLiteral("fixtures.write_teacher_folder('.')\n"));
    ASSERT_TRUE(prepare());
    auto p = panel();
    p->show();
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->button(QStringLiteral("Salir"))->icon().isNull());
}

TEST_F(StartUpTest, ButtonsShowTheirPicturesFromIconos)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.', icons=True)\n"));
    ASSERT_TRUE(prepare());
    // Window and panel have icons of their own, checked apart from those on the buttons.
    EXPECT_FALSE(window->windowIcon().isNull());
    auto p = panel();
    EXPECT_FALSE(p->windowIcon().isNull());
    for (const char16_t* caption : {u"Ingreso de Notas", u"Ingreso Promedio", u" Enviar Notas por eMail a Secretaría",
                                    u"Comprimir Archivos", u"Salir"}) {
        QPushButton* b = p->button(QString::fromUtf16(caption));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->icon().isNull()) << QString::fromUtf16(caption).toStdString();
    }
}

TEST_F(StartUpTest, MenuBarHasTwoPads)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.')\n"));
    ASSERT_TRUE(prepare());
    QStringList pads;
    for (QAction* a : window->menuBar()->actions())
        pads << a->text();
    // The ampersand marks the letter that works with Alt; the order of the two is part of the
    // check.
    EXPECT_EQ(pads, (QStringList{QStringLiteral("&Acerca del Programa"), QStringLiteral("&Salir")}));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowCloseButtonHint);
    // The window refuses to close, in line with its missing close box; leaving goes through the
    // panel or the menu.
    window->close();
    EXPECT_TRUE(window->isVisible());
}

}  // namespace

namespace {

TEST_F(StartUpTest, RunWaitsForThePanelAndEndsWithIt)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.')\nopen('g_exten.idx', 'w').write('x')\n"));
    ASSERT_TRUE(prepare());
    // Set before run(), which blocks. With a delay of 0 the call waits in the queue until the
    // panel's event loop takes it up.
    QTimer::singleShot(0, [] {
        // Finds the panel as the active modal widget, because run() builds its own and the test
        // has no pointer to it. The cast gives null for another widget, and then nothing is
        // clicked.
        auto* p = qobject_cast<TeacherPanel*>(QApplication::activeModalWidget());
        if (p)
            p->button(QStringLiteral("Salir"))->click();
    });
    EXPECT_EQ(startUp->run(), 0);
    EXPECT_FALSE(session->areas().area(1)->isOpen());
    // The file's absence shows that run() ended through the panel's clean-up.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/g_exten.idx")));
}

// Last in its process: the menu's "Salir" leaves every event loop.
TEST_F(StartUpTest, MenuSalirEndsTheRunAtOnce)
{
    write(QStringLiteral("fixtures.write_teacher_folder('.')\nopen('g_exten.idx', 'w').write('x')\n"));
    ASSERT_TRUE(prepare());
    // Fires inside the loop that run() starts, so the program is told to quit while the panel is
    // still open.
    QTimer::singleShot(0, [this] { window->quitProgram(); });
    EXPECT_EQ(startUp->run(), 0);
    // The tables are closed on this way out as well, although the panel is not closed in the usual
    // manner.
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(session->areas().area(n)->isOpen());
    // It ends at once: the panel's clean-up does not run.
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/g_exten.idx")));
}

}  // namespace
