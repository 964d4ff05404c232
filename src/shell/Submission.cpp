#include "shell/Submission.h"

#include "data/StoredText.h"
#include "data/TeacherFolder.h"
#include "data/WholeNumber.h"
#include "platform/services/FolderCopy.h"
#include "platform/services/Mail.h"
#include "platform/services/MessageService.h"
#include "platform/services/Reachability.h"
#include "platform/services/Session.h"
#include "platform/services/ZipBackend.h"
#include "shell/MailSettings.h"
#include "shell/SubmissionRules.h"
#include "shell/zip/ZipArchiver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace talvero {

namespace {

constexpr int kStatusMs = 5000;
// Line break of the messages and of the mail body: a lone carriage return.
const QString kCR = QStringLiteral("\r");

// The teacher folder's full path, ending in "/".
QString teacherFolderPath(Session& s)
{
    return QDir(s.folder().root()).absolutePath() + QLatin1Char('/');
}

struct Names {
    SubmissionTerm term;
    QString folderPath;  // the teacher folder, ending in "/"
    QString subfolder;
    QString archive;
    QString nomPro;
};

Names makeNames(Session& s)
{
    Names n;
    n.folderPath = teacherFolderPath(s);
    const WorkArea& a = *s.areas().area(area::kAssignments);
    n.nomPro = a.text(QStringLiteral("nom_pro"));
    n.term = submissionTerm(assignmentNumber(a, QStringLiteral("tr")), assignmentNumber(a, QStringLiteral("parcial")));
    n.subfolder = n.folderPath + submissionFolderName(n.term.tag, n.nomPro, a.text(QStringLiteral("cod_pro")));
    n.archive = n.subfolder + QStringLiteral(".zip");
    return n;
}

// An empty subfolder, made anew when an earlier run left one; false (after a box) when what
// is there cannot be removed, so that nothing stale is packed.
bool prepareSubfolder(MessageService& m, const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink()) {
        m.status(QStringLiteral("creando carpeta: ") + path, kStatusMs);
    } else {
        m.status(QStringLiteral("modificando carpeta: ") + path, kStatusMs);
        static_cast<void>(removeFolder(path));  // what is left is found just below
    }
    QDir().mkdir(path);
    if (isEmptyFolder(path))
        return true;
    m.stop(subfolderNotEmptiedText(path));
    return false;
}

void copyTables(MessageService& m, const Names& n, bool mail)
{
    for (const QString& pattern :
         {QStringLiteral("0*.dbf"), QStringLiteral("g_*.dbf"), QStringLiteral("g_instit.mem")}) {
        const CopyResult r = copyMatchingFiles(n.folderPath, pattern, n.subfolder);
        if (!r.ok) {
            m.stop(copyErrorText(mail, r.failed));
            return;
        }
    }
}

int pack(MessageService& m, const Names& n)
{
    m.status(QStringLiteral("comprimiendo información en zip"), kStatusMs);
    // An archive of this name left by an earlier run is replaced, never added to.
    const QFileInfo old(n.archive);
    if (old.exists() || old.isSymLink())
        QFile::remove(n.archive);
    ZipArchiver z(m);
    z.ArchivoZip = n.archive;
    z.ArchivosIncluir = n.subfolder + QStringLiteral("/*.*");
    z.Comentario = QStringLiteral("TALVERO Orvane");
    m.status(QStringLiteral("Comprimiendo archivo ZIP "), kStatusMs);
    return z.comprimir();
}

// Steps both buttons share before their own: the folder check, the date switch, the backend.
bool commonChecks(Session& s)
{
    MessageService& m = s.messages();
    const QString path = teacherFolderPath(s);
    if (path.contains(QLatin1Char(' '))) {
        m.stop(QStringLiteral("NO debe contener espacios la carpeta") + kCR + path);
        return false;
    }
    // The archiver's list takes "|" between entries and "\" between folders.
    if (path.contains(QLatin1Char('|'))) {
        m.stop(QStringLiteral("NO debe contener el signo | (barra vertical) la carpeta") + kCR + path);
        return false;
    }
    if (path.contains(QLatin1Char('\\'))) {
        m.stop(QStringLiteral("NO debe contener el signo \\ (barra invertida) la carpeta") + kCR + path);
        return false;
    }
    s.setDateMode(DateMode::Short);
    if (!ZipBackend::current().available()) {
        m.stop(QStringLiteral("Lo siento no existe libreria para comprimir"), kTitle, 5000);
        return false;
    }
    return true;
}

}  // namespace

bool enviarNotasEmail(Session& session, QWidget*)
{
    MessageService& m = session.messages();
    if (!commonChecks(session))
        return false;

    m.status(QStringLiteral("chequeando la existencia de internet "), kStatusMs);
    if (!IsInterNetActive(session.settings())) {
        m.notice(QStringLiteral("Lo siento pero no encuentro conección a internet"), kTitle, 4000);
        return false;
    }
    m.status(QStringLiteral("Conexión de internet encontrada"), kStatusMs);

    // The mail settings, read again; the password stays with the mail step.
    Variables& v = session.vars();
    const MailSettings mail = loadMailSettings(session);
    const QString account = withoutSurroundingBlanks(v.text(QStringLiteral("em_mail")));
    const QString teacherAddress = mail.defined.contains(QStringLiteral("em_prof")) ? v.text(QStringLiteral("em_prof"))
                                                                                    : session.settings().productAccount;
    const QString recipient = mail.defined.contains(QStringLiteral("em_secr")) ? v.text(QStringLiteral("em_secr"))
                                                                               : QStringLiteral("Secretaría");
    if (const QString refusal = teacherAddressRefusal(teacherAddress); !refusal.isEmpty()) {
        m.stop(refusal);
        return false;
    }

    const bool again = session.folder().exists(QStringLiteral("filenvio.mem"));
    const bool yes =
        again ? m.ask(QStringLiteral("Ya hubo un envío exitoso") + kCR + QStringLiteral("Desea enviar nuevamente ?"))
              : m.ask(QStringLiteral("Seguro de enviar Base de Notas ?") + kCR + QStringLiteral("a: ") + recipient);
    if (!yes)
        return false;

    // From here on the button ends the program, whatever fails on the way.
    const Names n = makeNames(session);
    const SubmissionMail text = submissionMail(v, n.term, n.nomPro, teacherAddress,
                                               session.formatDateTime(QDateTime::currentDateTime()));
    session.areas().closeAll();
    if (!prepareSubfolder(m, n.subfolder))
        return true;
    copyTables(m, n, true);
    pack(m, n);
    m.status(QStringLiteral("Listo creado el archivo : ") + n.archive, kStatusMs);

    MailRequest req;
    req.server = withoutSurroundingBlanks(v.text(QStringLiteral("em_smtp")));
    req.port = mailPortText(v.get(QStringLiteral("em_pto")));
    req.user = account;
    req.password = mail.password;
    req.from = account;
    req.to = account;
    req.subject = text.subject;
    req.body = text.body;
    req.attachment = n.archive;
    req.sendingStatus = QStringLiteral("enviando email : ") + n.archive + kCR
                        + QStringLiteral("Tomara algunos minutos ...espere");
    const bool sent = enviar_email(m, session.settings(), req);

    if (sent) {
        v.set(QStringLiteral("envio"), Value::dateTime(QDateTime::currentDateTime()));
        QString error;
        const auto marker = session.folder().pathFor(QStringLiteral("filenvio.mem"));
        if (!marker || !v.save(*marker, {QStringLiteral("envio")}, &error))
            m.stop(error.isEmpty() ? QStringLiteral("No se pudo grabar filenvio.mem") : error);
    } else {
        m.notice(failedMailCausesText());
    }

    // A subfolder left behind holds only copies; the next submission empties it first.
    static_cast<void>(removeFolder(n.subfolder));
    QFile::remove(n.archive);
    return true;
}

bool comprimirArchivos(Session& session, QWidget*)
{
    MessageService& m = session.messages();
    if (!commonChecks(session))
        return false;

    const Names n = makeNames(session);
    session.areas().closeAll();
    if (!prepareSubfolder(m, n.subfolder))
        return true;
    copyTables(m, n, false);
    const int packed = pack(m, n);

    const bool written = packed > 0 && QFileInfo(n.archive).isFile();
    if (written)
        m.notice(archiveMadeText(n.archive, true));
    else
        m.stop(archiveMadeText(n.archive, false));

    static_cast<void>(removeFolder(n.subfolder));  // emptied by the next submission if left
    return true;
}

}  // namespace talvero
