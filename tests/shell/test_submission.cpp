#include "platform/services/FolderCopy.h"
#include "platform/services/MessageService.h"
#include "platform/services/Session.h"
#include "platform/services/ZipBackend.h"
#include "shell/Submission.h"
#include "support/FileSizeLimit.h"
#include "support/smtp_peer.h"
#include "support/zip_tools.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace talvero;
using namespace talvero::testing;

namespace {

const QString kAccount = u"secretaria@colegio.test"_qs;
const QString kPassword = u"Clave-De-Envio-7"_qs;
const QString kProduct = u"soporte@talvero.test"_qs;

const QString kMailCopyError = QStringList{u"Error de envío, razones:"_qs,
                                           u"1. carpeta en Escritorio"_qs,
                                           u"2. carpeta en Mis Documentos"_qs,
                                           u"3. nombre de carpeta muy larga"_qs,
                                           u"4. nombre de carpeta con caracteres especiales"_qs,
                                           u"5. esta fuera del limite de tiempo de envío"_qs,
                                           QString(),
                                           u"Intene crear una carpeta C:\\K_TIVAR16 y copiar todo en ella"_qs,
                                           u"o copiar en un flash bajo la carpeta \\K_TIVAR16 y llevar a secretaría"_qs}
                                   .join(u'\r');
const QString kArchiveCopyError =
    QStringList{u"Error comprimir, razones:"_qs,
                u"1. carpeta en Escritorio"_qs,
                u"2. carpeta en Mis Documentos"_qs,
                u"3. nombre de carpeta muy larga"_qs,
                u"4. nombre de carpeta con caracteres especiales"_qs,
                u"Intente crear una carpeta C:\\K_TIVAR y copiar todo en ella"_qs,
                u"o copiar en un flash bajo la carpeta \\K_TIVAR y llevar a secretaría"_qs}
        .join(u'\r');
const QString kCauses = u"Causas:\r1. esta trabajando en el escritorio, crear carpeta TALVERO en C: y trabaje en ella\r"
                        "2. No tiene acceso a internet"_qs;

// File names of a folder as the system holds them, bytes and all, sorted.
QList<QByteArray> rawNames(const QString& folder)
{
    QList<QByteArray> out;
    if (DIR* d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (n != "." && n != "..")
                out << n;
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QByteArray rawPath(const QString& folder, const QByteArray& name)
{
    return QFile::encodeName(folder) + '/' + name;
}

void writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

QByteArray readRaw(const QByteArray& path)
{
    QByteArray out;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, qsizetype(n));
    ::close(fd);
    return out;
}

// The entry names as zipinfo lists them, bytes as stored, sorted.
QList<QByteArray> rawZipEntries(const QString& archive)
{
    QList<QByteArray> out = runProgram(u"zipinfo"_qs, {u"-1"_qs, archive}).out.split('\n');
    out.removeAll(QByteArray());
    std::sort(out.begin(), out.end());
    return out;
}

// A backend that is missing, or present but writing no archive.
class BrokenBackend : public ZipBackend {
public:
    // Left true, the object passes the availability check and fails only at packing;
    // ChecksStopBeforeAnythingIsWritten sets it to false to stop the buttons earlier.
    bool isAvailable = true;
    bool available() const override { return isAvailable; }
    // Leaves the disk untouched whatever the job asks, so a run gets through the folder copy and
    // then finds no archive.
    int pack(const PackJob&) override { return 0; }
};

class SubmissionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_folder = m_tmp.path() + u"/K_TIVAR16"_qs;
        ASSERT_GT(m_probe.port(), 0);
        m_settings.probeAddress = u"127.0.0.1:"_qs + QString::number(m_probe.port());
        m_settings.productAccount = kProduct;
    }
    void TearDown() override
    {
        ZipBackend::setCurrent(nullptr);
        EXPECT_TRUE(removeFolder(m_tmp.path()));  // names in another code page included
    }

    void writeFolder(const QJsonObject& extra = {})
    {
        QJsonObject desc = extra;
        desc[u"folder"_qs] = m_folder;
        if (!desc.contains(u"mail"_qs))
            desc[u"mail"_qs] = mail(u"127.0.0.1"_qs, 25);
        const ProcessResult r =
            runProgram(QStringLiteral(TALVERO_PYTHON),
                       {QStringLiteral(TALVERO_SOURCE_DIR "/tests/support/zip_submission_folder.py"),
                        QString::fromUtf8(QJsonDocument(desc).toJson(QJsonDocument::Compact))});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }

    static QJsonObject mail(const QString& server, int port, const QString& password = kPassword)
    {
        return QJsonObject{
            {u"em_mail"_qs, kAccount}, {u"em_pass"_qs, password}, {u"em_smtp"_qs, server}, {u"em_pto"_qs, port}};
    }

    // The run as the start-up and the panel leave it: school settings loaded, the assignment
    // list in area 1 at `row`, the section list in area 2.
    void openSession(int row = 1)
    {
        // The new Session is constructed before the old one is released. Loops that delete and
        // rewrite the folder therefore reset m_session first, so that no table is still open
        // underneath them.
        m_session = std::make_unique<Session>(m_folder, m_settings, m_msgs);
        QString error;
        ASSERT_TRUE(m_session->vars().loadAdditive(m_folder + u"/G_INSTIT.mem"_qs, &error)) << error.toStdString();
        ASSERT_TRUE(m_session->areas().open(1, m_folder + u"/g_prof_tmp.dbf"_qs, OpenMode::Shared, &error))
            << error.toStdString();
        ASSERT_TRUE(m_session->areas().open(2, m_folder + u"/g_exten.dbf"_qs, OpenMode::Shared, &error));
        // The row where area 1 stands decides the names of the subfolder and archive, so both the
        // selection and the position matter. Rows count from 1.
        m_session->areas().select(1);
        ASSERT_TRUE(m_session->areas().area(1)->goTo(row));
    }

    // The files that must travel: "0*.dbf", "g_*.dbf" and the school settings, by name.
    QStringList expectedEntries() const
    {
        // Names are matched in lower case but returned as they are on disk, because the archive
        // must keep the original case. Of the .mem files only g_instit.mem qualifies, so a send
        // marker in the same folder is not expected in the archive.
        QStringList out;
        for (const QString& n : QDir(m_folder).entryList(QDir::Files, QDir::Name)) {
            const QString l = n.toLower();
            if ((l.startsWith(u'0') && l.endsWith(u".dbf"_qs)) || (l.startsWith(u"g_"_qs) && l.endsWith(u".dbf"_qs))
                || l == u"g_instit.mem"_qs)
                out << n;
        }
        out.sort();
        return out;
    }

    void expectArchiveOfTheFolder(const QString& archive)
    {
        // Entry order inside the zip is not under test, so both lists are sorted before they are
        // compared.
        QStringList entries = zipEntries(archive);
        entries.sort();
        EXPECT_EQ(entries, expectedEntries());
        EXPECT_TRUE(entries.filter(u"g_memo"_qs, Qt::CaseInsensitive).isEmpty());
        // Bytes are compared with the tables still in the folder, so this has to run before the
        // folder is removed or rewritten.
        for (const QString& e : entries)
            EXPECT_EQ(unzipEntry(archive, e), readFile(m_folder + u'/' + e)) << e.toStdString();
        EXPECT_EQ(zipComment(archive), u"TALVERO Orvane"_qs);
    }

    // Only the fixture's own files remain: no subfolder, no archive.
    void expectNothingLeft(const QStringList& before)
    {
        EXPECT_EQ(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), before);
    }

    QStringList folderListing() const
    {
        // Hidden files and directories are listed too, so a leftover temporary file or subfolder
        // would show in the comparison.
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    void expectPasswordNeverShown() const
    {
        for (const MessageBox& b : m_msgs.boxes)
            EXPECT_FALSE(b.text.contains(kPassword)) << b.text.toStdString();
        for (const QString& s : m_msgs.statusHistory)
            EXPECT_FALSE(s.contains(kPassword));
        EXPECT_FALSE(m_session->vars().has(u"em_pass"_qs));
    }

    QTemporaryDir m_tmp;
    QString m_folder;
    ProbeListener m_probe;
    SystemSettings m_settings;
    MessageRecorder m_msgs;
    // Declared last, so it is destroyed first, while the recorder, the settings and the temporary
    // directory it was built from still exist.
    std::unique_ptr<Session> m_session;
};

}  // namespace

TEST_F(SubmissionTest, ArchiveButtonPacksEveryTableAndKeepsTheArchive)
{
    writeFolder();
    // A read-only table must travel too; an earlier archive and subfolder are replaced.
    const QString first = QDir(m_folder).entryList({u"0*.dbf"_qs}, QDir::Files, QDir::Name).value(0);
    ASSERT_FALSE(first.isEmpty());
    QFile::setPermissions(m_folder + u'/' + first, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QString sub = m_folder + u"/1Q1P-Lcdo.-0042"_qs;
    const QString archive = sub + u".zip"_qs;
    writeFile(sub + u"/viejo.dbf"_qs, "left by an earlier run");
    writeFile(m_tmp.path() + u"/old/antiguo.dbf"_qs, "stale");
    ASSERT_EQ(runProgram(u"zip"_qs, {u"-qj"_qs, archive, m_tmp.path() + u"/old/antiguo.dbf"_qs}).exitCode, 0);
    openSession();

    EXPECT_TRUE(comprimirArchivos(*m_session, nullptr));
    ASSERT_EQ(m_msgs.boxes.size(), 1u);
    EXPECT_EQ(m_msgs.boxes[0].text, u"Archivo creado ->"_qs + archive
                                        + u"\r\rNOTA: Enviar este archivo desde su correo a secretaría\r"_qs + archive);
    EXPECT_EQ(m_msgs.boxes[0].title, u"Orvane B."_qs);
    EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 0);
    EXPECT_EQ(m_msgs.statusHistory,
              (QStringList{u"modificando carpeta: "_qs + sub, u"comprimiendo información en zip"_qs,
                           u"Comprimiendo archivo ZIP "_qs}));
    expectArchiveOfTheFolder(archive);
    EXPECT_FALSE(QFileInfo::exists(sub));
    EXPECT_EQ(m_session->dateMode(), DateMode::Short);
    for (int a = 1; a <= 3; ++a)
        EXPECT_FALSE(m_session->areas().area(a)->isOpen()) << a;
}

TEST_F(SubmissionTest, NamesFollowTheCurrentRowAndStayInsideTheFolder)
{
    struct Case {
        const char* nomPro;
        const char* codPro;
        int tr, parcial;
        const char* archive;
    } cases[] = {
        {"MARÍA JOSÉ", " 77 ", 2, 3, "2Q3P-MARÍA-77.zip"},
        {" ANA", "9", 1, 4, "1QEX--9.zip"},
        {"../../FUERA X", "a/b", 2, 4, "2QEX-.._.._FUERA-a_b.zip"},
        {"C:\\X", "..", 1, 2, "1Q2P-C__X-...zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        QDir(m_folder).removeRecursively();
        m_msgs = MessageRecorder();
        writeFolder(QJsonObject{
            {u"assignments"_qs,
             QJsonArray{QJsonArray{u"01"_qs, u"MAT01"_qs, u"Matemática"_qs, u"A"_qs, u"B1"_qs, u"EGB"_qs, u"X"_qs,
                                   u"1"_qs, 1, 1},
                        QJsonArray{u"01"_qs, u"LL 03"_qs, u"Lengua"_qs, u"B"_qs, u"B2"_qs, u"EGB"_qs,
                                   QString::fromUtf8(c.nomPro), QString::fromUtf8(c.codPro), c.tr, c.parcial}}}});
        openSession(2);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(comprimirArchivos(*m_session, nullptr));
        const QString archive = m_folder + u'/' + QString::fromUtf8(c.archive);
        EXPECT_TRUE(QFileInfo(archive).isFile());
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        EXPECT_TRUE(m_msgs.boxes[0].text.startsWith(u"Archivo creado ->"_qs + archive))
            << m_msgs.boxes[0].text.toStdString();
        EXPECT_EQ(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"K_TIVAR16"_qs});
        expectArchiveOfTheFolder(archive);
        m_session.reset();
    }
}

TEST_F(SubmissionTest, ArchiveButtonSaysSoWhenNoArchiveWasWritten)
{
    writeFolder(QJsonObject{{u"classes"_qs, false}});
    const QStringList before = folderListing();
    // An archive of the same name left by an earlier run is not taken for the new one.
    writeFile(m_tmp.path() + u"/old/antiguo.dbf"_qs, "stale");
    ASSERT_EQ(runProgram(u"zip"_qs,
                         {u"-qj"_qs, m_folder + u"/1Q1P-Lcdo.-0042.zip"_qs, m_tmp.path() + u"/old/antiguo.dbf"_qs})
                  .exitCode,
              0);
    openSession();
    EXPECT_TRUE(comprimirArchivos(*m_session, nullptr));
    ASSERT_EQ(m_msgs.boxes.size(), 2u);
    EXPECT_EQ(m_msgs.boxes[0].text, kArchiveCopyError);
    EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Stop);
    EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 0);
    EXPECT_EQ(m_msgs.boxes[1].icon, MsgIcon::Stop);
    EXPECT_EQ(m_msgs.boxes[1].title, u"Orvane B."_qs);
    EXPECT_FALSE(m_msgs.boxes[1].text.contains(u"Archivo creado"_qs));
    EXPECT_TRUE(m_msgs.boxes[1].text.contains(u"1Q1P-Lcdo.-0042.zip"_qs));
    EXPECT_EQ(m_msgs.statusHistory.value(0), u"creando carpeta: "_qs + m_folder + u"/1Q1P-Lcdo.-0042"_qs);
    expectNothingLeft(before);
}

// A subfolder left by an earlier run, holding a copy named in another code page, a folder
// and links to the teacher's files: all of it goes (the links' targets stay) before the
// copies, and the archive holds the fresh copy of every table.
TEST_F(SubmissionTest, AStaleSubfolderIsEmptiedByTheBytesOfItsNames)
{
    writeFolder();
    const QByteArray table("0\xe1rbol.dbf");
    writeRaw(rawPath(m_folder, table), "the teacher's table");
    const QString sub = m_folder + u"/1Q1P-Lcdo.-0042"_qs;
    ASSERT_TRUE(QDir().mkpath(sub + u"/resto"_qs));
    writeRaw(rawPath(sub, table), "stale copy");
    writeRaw(rawPath(sub, "resto/g_\xd1.dbf"), "stale");
    const QString outside = m_tmp.path() + u"/fuera.dbf"_qs;
    writeFile(outside, "kept outside");
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), rawPath(sub, "0enlace.dbf").constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(m_folder).constData(), rawPath(sub, "resto/arriba").constData()), 0);
    QList<QByteArray> expected;
    for (const QByteArray& n : rawNames(m_folder)) {
        const QByteArray l = n.toLower();
        if ((l.startsWith('0') || l.startsWith("g_")) && (l.endsWith(".dbf") || l == "g_instit.mem"))
            expected << n;
    }
    ASSERT_TRUE(expected.contains(table) && expected.size() > 4);
    openSession();

    EXPECT_TRUE(comprimirArchivos(*m_session, nullptr));
    ASSERT_EQ(m_msgs.boxes.size(), 1u);
    EXPECT_TRUE(m_msgs.boxes[0].text.startsWith(u"Archivo creado ->"_qs)) << m_msgs.boxes[0].text.toStdString();
    EXPECT_EQ(m_msgs.statusHistory.value(0), u"modificando carpeta: "_qs + sub);
    const QString archive = sub + u".zip"_qs;
    EXPECT_EQ(rawZipEntries(archive), expected);
    const QString out = m_tmp.path() + u"/out"_qs;
    ASSERT_EQ(runProgram(u"unzip"_qs, {u"-qd"_qs, out, archive}).exitCode, 0);
    EXPECT_EQ(readRaw(rawPath(out, table)), QByteArray("the teacher's table"));
    // The clean-up removes the subfolder whatever its names hold; the links' targets stay.
    EXPECT_FALSE(QFileInfo::exists(sub));
    EXPECT_EQ(readFile(outside), QByteArray("kept outside"));
    EXPECT_EQ(readRaw(rawPath(m_folder, table)), QByteArray("the teacher's table"));
}

// What stands in the subfolder's place and cannot be emptied stops the button before
// anything is copied or packed; the panel still closes.
TEST_F(SubmissionTest, ASubfolderThatCannotBeEmptiedStopsWithABox)
{
    writeFolder();
    const QString sub = m_folder + u"/1Q1P-Lcdo.-0042"_qs;
    writeFile(sub, "the teacher's own file");
    for (auto button : {&comprimirArchivos, &enviarNotasEmail}) {
        m_msgs = MessageRecorder();
        openSession();
        m_msgs.script(MsgAnswer::Yes);
        EXPECT_TRUE(button(*m_session, nullptr));
        const MessageBox& last = m_msgs.boxes.back();
        EXPECT_EQ(last.text, u"No se puede vaciar la carpeta:\r"_qs + sub + u"\rBórrela a mano y vuelva a intentar"_qs);
        EXPECT_EQ(last.icon, MsgIcon::Stop);
        EXPECT_EQ(last.title, u"Orvane B."_qs);
        EXPECT_EQ(last.timeoutMs, 0);
        EXPECT_EQ(readFile(sub), QByteArray("the teacher's own file"));
        EXPECT_FALSE(QFileInfo::exists(sub + u".zip"_qs));
        EXPECT_FALSE(m_msgs.statusHistory.contains(u"comprimiendo información en zip"_qs));
        m_session.reset();
    }
}

// Pins the order of the opening checks through the state each one leaves: the blank in the path
// comes before the date switch, the backend check after it, and the internet probe last. Every
// stop here returns false and leaves the folder as it was.
TEST_F(SubmissionTest, ChecksStopBeforeAnythingIsWritten)
{
    // A blank anywhere in the path, even in a parent folder: nothing happens, dates stay long.
    m_folder = m_tmp.path() + u"/Mis Documentos/K_TIVAR16"_qs;
    writeFolder();
    QStringList before = folderListing();
    // Both buttons have the same signature, so one loop over function pointers holds them to the
    // same rules.
    for (auto button : {&comprimirArchivos, &enviarNotasEmail}) {
        m_msgs = MessageRecorder();
        openSession();
        EXPECT_FALSE(button(*m_session, nullptr));
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        EXPECT_EQ(m_msgs.boxes[0].text, u"NO debe contener espacios la carpeta\r"_qs + m_folder + u'/');
        EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Stop);
        EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 0);
        EXPECT_EQ(m_session->dateMode(), DateMode::Long);
        EXPECT_TRUE(m_session->areas().area(1)->isOpen());
        expectNothingLeft(before);
    }

    // No archive backend: both stop after the date switch, the e-mail button before its probe.
    m_folder = m_tmp.path() + u"/K_TIVAR16"_qs;
    writeFolder();
    before = folderListing();
    BrokenBackend missing;
    missing.isAvailable = false;
    ZipBackend::setCurrent(&missing);
    for (auto button : {&comprimirArchivos, &enviarNotasEmail}) {
        m_msgs = MessageRecorder();
        openSession();
        EXPECT_FALSE(button(*m_session, nullptr));
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        EXPECT_EQ(m_msgs.boxes[0].text, u"Lo siento no existe libreria para comprimir"_qs);
        EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Stop);
        EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 5000);
        // The probe writes a status line as it begins, so an empty history proves the e-mail
        // button stopped before it.
        EXPECT_TRUE(m_msgs.statusHistory.isEmpty());
        EXPECT_EQ(m_session->dateMode(), DateMode::Short);
        expectNothingLeft(before);
    }
    ZipBackend::setCurrent(nullptr);

    // No internet: the e-mail button stops with its four-second box.
    m_probe.close();
    m_msgs = MessageRecorder();
    openSession();
    EXPECT_FALSE(enviarNotasEmail(*m_session, nullptr));
    ASSERT_EQ(m_msgs.boxes.size(), 1u);
    EXPECT_EQ(m_msgs.boxes[0].text, u"Lo siento pero no encuentro conección a internet"_qs);
    EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::None);
    EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 4000);
    // The line announcing a found connection must be missing.
    EXPECT_EQ(m_msgs.statusHistory, QStringList{u"chequeando la existencia de internet "_qs});
    expectNothingLeft(before);
}

// A missing em_secr falls back to "Secretaría", while an empty one is quoted as empty. An existing
// send marker replaces the question altogether, even when a name is set.
TEST_F(SubmissionTest, ConfirmationQuestions)
{
    struct Case {
        QJsonValue secr;  // undefined: not in the file
        bool marker;
        QString question;
    } cases[] = {
        {QJsonValue(QJsonValue::Undefined), false, u"Seguro de enviar Base de Notas ?\ra: Secretaría"_qs},
        {QJsonValue(u""_qs), false, u"Seguro de enviar Base de Notas ?\ra: "_qs},
        {QJsonValue(u"Lcda. Inés"_qs), false, u"Seguro de enviar Base de Notas ?\ra: Lcda. Inés"_qs},
        {QJsonValue(u"Lcda. Inés"_qs), true, u"Ya hubo un envío exitoso\rDesea enviar nuevamente ?"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question.toStdString());
        QDir(m_folder).removeRecursively();
        QJsonObject m = mail(u"127.0.0.1"_qs, 25);
        if (!c.secr.isUndefined())
            m[u"em_secr"_qs] = c.secr;
        writeFolder(QJsonObject{{u"mail"_qs, m}});
        // The marker's presence alone changes the question, since this one byte holds no saved
        // variable. The name is in upper case here although a successful send writes it in lower
        // case, so the lookup must not depend on case.
        if (c.marker)
            writeFile(m_folder + u"/FILENVIO.MEM"_qs, QByteArray("\x1a"));
        const QStringList before = folderListing();
        m_msgs = MessageRecorder();
        openSession();
        // Answers have to be queued before the button is pressed, because the question is asked
        // during the call.
        m_msgs.script(MsgAnswer::No);
        EXPECT_FALSE(enviarNotasEmail(*m_session, nullptr));
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        EXPECT_EQ(m_msgs.boxes[0].text, c.question);
        EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Question);
        EXPECT_EQ(m_msgs.boxes[0].buttons, MsgButtons::YesNo);
        // No is the preselected answer, so confirming the box without choosing does not send the
        // grades.
        EXPECT_EQ(m_msgs.boxes[0].defaultButton, MsgAnswer::No);
        // Declining comes before the tables are closed, so the user can carry on with the panel as
        // it was.
        EXPECT_TRUE(m_session->areas().area(1)->isOpen());
        expectNothingLeft(before);
        m_session.reset();
    }
}

// em_prof is quoted in the mail as it is: one holding a line break stops the button before
// its question, and nothing is written.
TEST_F(SubmissionTest, ATeacherAddressWithALineBreakIsRefused)
{
    for (const QString& address : {u"ana@colegio.test\r\nBcc: otro@fuera.test"_qs, u"ana@colegio.test\n"_qs}) {
        SCOPED_TRACE(address.toStdString());
        QDir(m_folder).removeRecursively();
        QJsonObject m = mail(u"127.0.0.1"_qs, 25);
        m[u"em_prof"_qs] = address;
        writeFolder(QJsonObject{{u"mail"_qs, m}});
        const QStringList before = folderListing();
        m_msgs = MessageRecorder();
        openSession();
        EXPECT_FALSE(enviarNotasEmail(*m_session, nullptr));
        ASSERT_EQ(m_msgs.boxes.size(), 1u);
        EXPECT_EQ(m_msgs.boxes[0].text,
                  u"La dirección em_prof del archivo g_memo.mem tiene un salto de línea\rAcudir a Secretaría"_qs);
        EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Stop);
        expectNothingLeft(before);
        m_session.reset();
    }
}

namespace {

class SubmissionMailTest : public SubmissionTest {
protected:
    void SetUp() override
    {
        SubmissionTest::SetUp();
        if (HasFatalFailure())
            return;
        m_address = processLoopbackAddress();
        QString error;
        ASSERT_TRUE(makeTestCertificates(m_tmp.path() + u"/certs"_qs, &m_certs, &error, m_address))
            << error.toStdString();
        m_settings.caFile = m_certs.caFile;
    }

    void startPeer(SmtpPeer& peer, SmtpPeer::Mode mode, bool trusted, QString* host, int* port)
    {
        QString error;
        // The counter is raised before use, giving smtp1, smtp2 and so on, so peers running side
        // by side never share an output path.
        const QString out = m_tmp.path() + u"/smtp"_qs + QString::number(++m_peers);
        // The peer is always given the correct account and password; a login failure is produced
        // by changing the school settings instead. Host and port are filled in only if the start
        // succeeds.
        ASSERT_TRUE(peer.startWith(mode, m_certs, trusted, kAccount, kPassword, out, m_address, &error))
            << error.toStdString();
        *host = peer.host();
        *port = peer.port();
    }

    QString m_address;
    TestCertificates m_certs;
    int m_peers = 0;
};

}  // namespace

TEST_F(SubmissionMailTest, SendsTheArchiveAndRecordsTheSend)
{
    for (SmtpPeer::Mode mode : {SmtpPeer::Mode::Implicit, SmtpPeer::Mode::StartTls}) {
        SmtpPeer peer;
        QString host;
        int port = 0;
        startPeer(peer, mode, true, &host, &port);
        if (HasFatalFailure())
            return;
        QDir(m_folder).removeRecursively();
        // Only a missing em_prof gives the product account; an empty one is quoted empty.
        const bool emptyProf = mode == SmtpPeer::Mode::StartTls;
        QJsonObject settings = mail(host, port);
        if (emptyProf)
            settings[u"em_prof"_qs] = QString();
        writeFolder(QJsonObject{{u"mail"_qs, settings}});
        const QStringList before = folderListing();
        m_msgs = MessageRecorder();
        openSession();
        m_msgs.script(MsgAnswer::Yes);
        const QString sub = m_folder + u"/1Q1P-Lcdo.-0042"_qs;
        const QString archive = sub + u".zip"_qs;

        EXPECT_TRUE(enviarNotasEmail(*m_session, nullptr));
        ASSERT_EQ(m_msgs.boxes.size(), 2u);
        EXPECT_EQ(m_msgs.boxes[0].text, u"Seguro de enviar Base de Notas ?\ra: Secretaría"_qs);
        EXPECT_EQ(m_msgs.boxes[1].text, u"El mensaje se envió con éxito"_qs);
        EXPECT_EQ(m_msgs.boxes[1].icon, MsgIcon::Information);
        EXPECT_EQ(m_msgs.statusHistory,
                  (QStringList{u"chequeando la existencia de internet "_qs, u"Conexión de internet encontrada"_qs,
                               u"creando carpeta: "_qs + sub, u"comprimiendo información en zip"_qs,
                               u"Comprimiendo archivo ZIP "_qs, u"Listo creado el archivo : "_qs + archive,
                               u"configurando email "_qs, u"configurando envio  "_qs,
                               u"enviando email : "_qs + archive + u"\rTomara algunos minutos ...espere"_qs}));
        expectPasswordNeverShown();

        const QList<QJsonObject> got = peer.messages();
        ASSERT_EQ(got.size(), 1);
        const QJsonObject m = got[0];
        EXPECT_EQ(m[u"login"_qs].toString(), kAccount);
        EXPECT_EQ(m[u"from"_qs].toString(), kAccount);
        EXPECT_EQ(m[u"to"_qs].toString(), kAccount);
        EXPECT_EQ(m[u"rcpt_tos"_qs].toArray(), QJsonArray{kAccount});
        EXPECT_EQ(m[u"subject"_qs].toString(), u"Matutina-1Q1P- Lcdo. Ramón Núñez Peña"_qs);
        const QStringList lines = m[u"body"_qs].toString().split(u'\r');
        ASSERT_EQ(lines.size(), 10);
        EXPECT_EQ(lines[0], u"Unidad Educativa Fiscal \"Río Amazonas\""_qs);
        EXPECT_EQ(lines[1], u"Año Lectivo: 2023-2024"_qs);
        EXPECT_EQ(lines[2], u"Matutina"_qs);
        EXPECT_EQ(lines[3], QString());
        EXPECT_EQ(lines[4], u"TALVERO K_Tivar16"_qs);
        EXPECT_EQ(lines[5], u"Docente: "_qs + u"Lcdo. Ramón Núñez Peña"_qs.leftJustified(40));
        EXPECT_EQ(lines[6], u"eMail: "_qs + (emptyProf ? QString() : kProduct));
        EXPECT_EQ(lines[7], QString());
        EXPECT_EQ(lines[8], u"1er. Quimestre; 1er. Parcial"_qs);
        const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        EXPECT_TRUE(QRegularExpression(u"^"_qs + QRegularExpression::escape(today) + u" \\d\\d:\\d\\d:\\d\\d$"_qs)
                        .match(lines[9])
                        .hasMatch())
            << lines[9].toStdString();
        const QJsonArray att = m[u"attachments"_qs].toArray();
        ASSERT_EQ(att.size(), 1);
        EXPECT_EQ(att[0].toObject()[u"filename"_qs].toString(), u"1Q1P-Lcdo.-0042.zip"_qs);
        expectArchiveOfTheFolder(att[0].toObject()[u"saved"_qs].toString());

        // The marker holds one variable, ENVIO (read by python, not by our reader).
        const QString marker = m_folder + u"/filenvio.mem"_qs;
        const ProcessResult r = runPython(
            u"import sys\nb=open(sys.argv[1],'rb').read()\nprint(b[:11].rstrip(b'\\0').decode(), chr(b[11]&0x7f), len(b))"_qs,
            {marker});
        EXPECT_TRUE(r.out.startsWith("ENVIO C ")) << r.out.constData() << r.err.constData();
        QStringList after = before;
        after << u"filenvio.mem"_qs;
        after.sort();
        expectNothingLeft(after);
        m_session.reset();
    }
}

TEST_F(SubmissionMailTest, FailedSendsEndWithTheCausesAndLeaveNothing)
{
    SmtpPeer good, untrusted, plain;
    QString goodHost, untrustedHost, plainHost;
    int goodPort = 0, untrustedPort = 0, plainPort = 0;
    startPeer(good, SmtpPeer::Mode::StartTls, true, &goodHost, &goodPort);
    startPeer(untrusted, SmtpPeer::Mode::Implicit, false, &untrustedHost, &untrustedPort);
    startPeer(plain, SmtpPeer::Mode::Plain, true, &plainHost, &plainPort);
    if (HasFatalFailure())
        return;
    BrokenBackend noArchive;

    struct Case {
        const char* what;
        QJsonObject mail;
        bool classes;
        ZipBackend* backend;
        bool copyError;
    } cases[] = {
        {"wrong password", mail(goodHost, goodPort, u"Otra-Clave-3"_qs), true, nullptr, false},
        {"untrusted certificate", mail(untrustedHost, untrustedPort), true, nullptr, false},
        {"no STARTTLS", mail(plainHost, plainPort), true, nullptr, false},
        {"archive not made", mail(goodHost, goodPort), true, &noArchive, false},
        {"no class tables", mail(goodHost, goodPort), false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_folder).removeRecursively();
        writeFolder(QJsonObject{{u"mail"_qs, c.mail}, {u"classes"_qs, c.classes}});
        const QStringList before = folderListing();
        ZipBackend::setCurrent(c.backend);
        m_msgs = MessageRecorder();
        openSession();
        m_msgs.script(MsgAnswer::Yes);

        EXPECT_TRUE(enviarNotasEmail(*m_session, nullptr));
        const size_t n = c.copyError ? 4u : 3u;
        ASSERT_EQ(m_msgs.boxes.size(), n);
        if (c.copyError) {
            EXPECT_EQ(m_msgs.boxes[1].text, kMailCopyError);
            EXPECT_EQ(m_msgs.boxes[1].icon, MsgIcon::Stop);
        }
        const MessageBox& err = m_msgs.boxes[n - 2];
        EXPECT_TRUE(QRegularExpression(u"^Error: [ 0-9]{9}\\d\\rLinea: [ 0-9]{9}\\d\\rMensaje: .+$"_qs)
                        .match(err.text)
                        .hasMatch())
            << err.text.toStdString();
        EXPECT_EQ(err.icon, MsgIcon::Stop);
        EXPECT_EQ(err.title, u"Orvane B."_qs);
        EXPECT_EQ(m_msgs.boxes[n - 1].text, kCauses);
        EXPECT_EQ(m_msgs.boxes[n - 1].icon, MsgIcon::None);
        EXPECT_EQ(m_msgs.boxes[n - 1].timeoutMs, 0);
        expectPasswordNeverShown();
        for (const MessageBox& b : m_msgs.boxes)
            EXPECT_FALSE(b.text.contains(u"Otra-Clave-3"_qs));
        expectNothingLeft(before);  // no marker, no subfolder, no archive
        for (int a = 1; a <= 3; ++a)
            EXPECT_FALSE(m_session->areas().area(a)->isOpen());
        m_session.reset();
    }
    ZipBackend::setCurrent(nullptr);
    EXPECT_TRUE(good.messages().isEmpty());
    EXPECT_TRUE(untrusted.messages().isEmpty());
    EXPECT_TRUE(plain.messages().isEmpty());
}

TEST_F(SubmissionTest, FolderPathsTheArchiveListCannotCarryAreRefused)
{
    struct Case {
        QString folder;
        QString text;
    } cases[] = {
        {u"K|TIVAR16"_qs, u"NO debe contener el signo | (barra vertical) la carpeta"_qs},
        {u"K\\TIVAR16"_qs, u"NO debe contener el signo \\ (barra invertida) la carpeta"_qs},
    };
    // Folders named like the part before the sign, with tables of their own.
    writeFile(m_tmp.path() + u"/K/0FUERA.dbf"_qs, "outside");
    writeFile(m_tmp.path() + u"/K/TIVAR16/1Q1P-Lcdo.-0042/0FUERA.dbf"_qs, "outside");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        m_folder = m_tmp.path() + u'/' + c.folder;
        writeFolder();
        const QStringList before = folderListing();
        const QStringList outside = QDir(m_tmp.path() + u"/K"_qs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (auto button : {&comprimirArchivos, &enviarNotasEmail}) {
            m_msgs = MessageRecorder();
            openSession();
            EXPECT_FALSE(button(*m_session, nullptr));
            ASSERT_EQ(m_msgs.boxes.size(), 1u);
            EXPECT_EQ(m_msgs.boxes[0].text, c.text + u'\r' + m_folder + u'/');
            EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Stop);
            EXPECT_EQ(m_msgs.boxes[0].title, u"Orvane B."_qs);
            EXPECT_EQ(m_msgs.boxes[0].timeoutMs, 0);
            EXPECT_TRUE(m_msgs.statusHistory.isEmpty());
            EXPECT_EQ(m_session->dateMode(), DateMode::Long);
            EXPECT_TRUE(m_session->areas().area(1)->isOpen());
            expectNothingLeft(before);
            EXPECT_EQ(QDir(m_tmp.path() + u"/K"_qs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outside);
            m_session.reset();
        }
    }
}

TEST_F(SubmissionTest, TablesNamedInAnotherCodePageTravelAsTheyAre)
{
    writeFolder();
    // Windows-1252 bytes, not text in this program's locale: "0MUÑOZ.dbf", "g_año.dbf".
    const QByteArray classTable("0MU\xD1OZ.dbf"), secretaryTable("g_a\xF1o.dbf"), other("x\xD1.dbf");
    writeRaw(rawPath(m_folder, classTable), "class table");
    writeRaw(rawPath(m_folder, secretaryTable), "secretary's table");
    writeRaw(rawPath(m_folder, other), "stays home");
    QList<QByteArray> expected;
    for (const QByteArray& n : rawNames(m_folder)) {
        const QByteArray l = n.toLower();
        if ((l.startsWith('0') || l.startsWith("g_")) && (l.endsWith(".dbf") || l == "g_instit.mem"))
            expected << n;
    }
    ASSERT_TRUE(expected.contains(classTable) && expected.contains(secretaryTable));
    openSession();

    EXPECT_TRUE(comprimirArchivos(*m_session, nullptr));
    ASSERT_EQ(m_msgs.boxes.size(), 1u);
    EXPECT_TRUE(m_msgs.boxes[0].text.startsWith(u"Archivo creado ->"_qs)) << m_msgs.boxes[0].text.toStdString();
    const QString archive = m_folder + u"/1Q1P-Lcdo.-0042.zip"_qs;
    EXPECT_EQ(rawZipEntries(archive), expected);
    // unzip writes every entry back under its stored name, with the table's bytes.
    const QString out = m_tmp.path() + u"/out"_qs;
    ASSERT_EQ(runProgram(u"unzip"_qs, {u"-qd"_qs, out, archive}).exitCode, 0);
    EXPECT_EQ(rawNames(out), expected);
    for (const QByteArray& n : expected)
        EXPECT_EQ(readRaw(rawPath(out, n)), readRaw(rawPath(m_folder, n))) << n.constData();
}

TEST_F(SubmissionTest, ACopyThatFailsIsNamedInTheCopyErrorBox)
{
    writeFolder();
    // Named in Windows-1252 and too big for the space left: its copy fails, and the box names
    // it as the teacher sees it; the tables after it are not copied.
    writeRaw(rawPath(m_folder, "0ZZ\xD1U.dbf"), QByteArray(256 * 1024, 'x'));
    openSession();
    {
        test::FileSizeLimit limit(128 * 1024);
        EXPECT_TRUE(comprimirArchivos(*m_session, nullptr));
    }
    ASSERT_EQ(m_msgs.boxes.size(), 2u);
    EXPECT_EQ(m_msgs.boxes[0].text, kArchiveCopyError + u"\r\rNo se pudo copiar: 0ZZÑU.dbf"_qs);
    EXPECT_EQ(m_msgs.boxes[0].icon, MsgIcon::Stop);
    EXPECT_TRUE(m_msgs.boxes[1].text.startsWith(u"Archivo creado ->"_qs));
    // The class tables before it travel; its cut-short copy does not.
    const QList<QByteArray> entries = rawZipEntries(m_folder + u"/1Q1P-Lcdo.-0042.zip"_qs);
    EXPECT_FALSE(entries.isEmpty());
    for (const QByteArray& e : entries)
        EXPECT_TRUE(e.startsWith('0') && e != "0ZZ\xD1U.dbf") << e.constData();
}

TEST_F(SubmissionTest, ArchiveEntriesAreDatedAsTheTables)
{
    writeFolder();
    // Each table dated at its own even second (the archive keeps two-second steps).
    QMap<QString, QString> dated;
    qint64 when = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)).toSecsSinceEpoch();
    for (const QString& n : expectedEntries()) {
        const QByteArray p = QFile::encodeName(m_folder + u'/' + n);
        const timespec times[2] = {{time_t(when), 0}, {time_t(when), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.constData(), times, 0), 0);
        dated[n] = QDateTime::fromSecsSinceEpoch(when).toString(u"yyyyMMdd.HHmmss"_qs);
        when -= 86400 + 3602;
    }
    openSession();
    EXPECT_TRUE(comprimirArchivos(*m_session, nullptr));
    // zipinfo -T: "-rw-r--r--  3.0 unx  1234 bx defN 20240315.102030 name".
    const ProcessResult r = runProgram(u"zipinfo"_qs, {u"-T"_qs, m_folder + u"/1Q1P-Lcdo.-0042.zip"_qs});
    QMap<QString, QString> listed;
    for (const QString& line : QString::fromUtf8(r.out).split(u'\n')) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() == 8 && f[0].startsWith(u'-'))
            listed[f[7]] = f[6];
    }
    EXPECT_EQ(listed, dated) << r.out.constData();
}
