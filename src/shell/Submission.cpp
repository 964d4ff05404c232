#include "shell/Submission.h"

#include "data/CodePage.h"
#include "data/TeacherFolder.h"
#include "platform/services/Mail.h"
#include "platform/services/MessageService.h"
#include "platform/services/Reachability.h"
#include "platform/services/Session.h"
#include "platform/services/ZipBackend.h"
#include "shell/MailSettings.h"
#include "shell/zip/ZipArchiver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace talvero {

namespace {

constexpr int kStatusMs = 5000;
const QString kCR = QStringLiteral("\r");

struct TermRow {
    int tr, parcial;
    const char* tag;
    const char* text;
};

const TermRow kTerms[] = {
    {1, 1, "1Q1P-", "1er. Quimestre; 1er. Parcial"}, {1, 2, "1Q2P-", "1er. Quimestre; 2do. Parcial"},
    {1, 3, "1Q3P-", "1er. Quimestre; 3er. Parcial"}, {1, 4, "1QEX-", "1er. Quimestre; Examen"},
    {2, 1, "2Q1P-", "2do. Quimestre; 1er. Parcial"}, {2, 2, "2Q2P-", "2do. Quimestre; 2do. Parcial"},
    {2, 3, "2Q3P-", "2do. Quimestre; 3er. Parcial"}, {2, 4, "2QEX-", "2do. Quimestre; Examen"},
};

// The teacher's name up to its first blank; empty when it begins with one.
QString firstWord(const QString& name)
{
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name : name.left(blank);
}

// One plain folder name inside the teacher folder, whatever the teacher's name and code hold.
QString plainName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool bad = u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || QStringView(u"/\\:*?\"<>|").contains(c);
        out += bad ? QLatin1Char('_') : c;
    }
    return TeacherFolder::safeName(out) ? out : QStringLiteral("_") + out;
}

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
    QString subject;
    QString body;
    QDateTime when;
};

Names makeNames(Session& s, const QString& teacherAddress, bool withMail)
{
    Names n;
    n.folderPath = teacherFolderPath(s);
    WorkArea* a = s.areas().area(area::kAssignments);
    const QString nomPro = a ? a->text(QStringLiteral("nom_pro")) : QString();
    const QString codPro = a ? a->text(QStringLiteral("cod_pro")) : QString();
    n.term = a ? submissionTerm(a->number(QStringLiteral("tr")), a->number(QStringLiteral("parcial")))
               : SubmissionTerm{};
    const QString name = plainName(n.term.tag + firstWord(nomPro) + QLatin1Char('-') + ZipBackend::trimBlanks(codPro));
    n.subfolder = n.folderPath + name;
    n.archive = n.subfolder + QStringLiteral(".zip");
    if (!withMail)
        return n;
    const Variables& v = s.vars();
    n.when = QDateTime::currentDateTime();
    n.subject = ZipBackend::trimBlanks(v.text(QStringLiteral("it_seccion"))) + QLatin1Char('-') + n.term.tag
                + QLatin1Char(' ') + ZipBackend::trimBlanks(nomPro);
    const QStringList lines{
        v.text(QStringLiteral("it_nombre")),
        QStringLiteral("Año Lectivo: ") + v.text(QStringLiteral("it_anolec")),
        v.text(QStringLiteral("it_seccion")),
        QString(),
        QStringLiteral("TALVERO K_Tivar16"),
        QStringLiteral("Docente: ") + nomPro,
        QStringLiteral("eMail: ") + teacherAddress,
        QString(),
        n.term.text,
        s.formatDateTime(n.when),
    };
    n.body = lines.join(kCR);
    return n;
}

// The copy-error box; `failed` names the table that could not be copied, if one could not.
QString copyErrorText(bool mail, const QString& failed)
{
    const QString which = failed.isEmpty() ? QString() : kCR + kCR + QStringLiteral("No se pudo copiar: ") + failed;
    const QStringList common{QStringLiteral("1. carpeta en Escritorio"), QStringLiteral("2. carpeta en Mis Documentos"),
                             QStringLiteral("3. nombre de carpeta muy larga"),
                             QStringLiteral("4. nombre de carpeta con caracteres especiales")};
    if (mail)
        return (QStringList{QStringLiteral("Error de envío, razones:")} + common
                + QStringList{QStringLiteral("5. esta fuera del limite de tiempo de envío"), QString(),
                              QStringLiteral("Intene crear una carpeta C:\\K_TIVAR16 y copiar todo en ella"),
                              QStringLiteral("o copiar en un flash bajo la carpeta \\K_TIVAR16 y llevar a secretaría")})
                   .join(kCR)
               + which;
    return (QStringList{QStringLiteral("Error comprimir, razones:")} + common
            + QStringList{QStringLiteral("Intente crear una carpeta C:\\K_TIVAR y copiar todo en ella"),
                          QStringLiteral("o copiar en un flash bajo la carpeta \\K_TIVAR y llevar a secretaría")})
               .join(kCR)
           + which;
}

// Empties and removes a folder without following links (a link itself is removed). A plain
// file of that name is not ours and stays; the folder then cannot be made and the copies fail.
void removeFolder(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink())
        QFile::remove(path);
    else if (fi.isDir())
        QDir(path).removeRecursively();
}

void prepareSubfolder(MessageService& m, const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists() && !fi.isSymLink()) {
        m.status(QStringLiteral("creando carpeta: ") + path, kStatusMs);
    } else {
        m.status(QStringLiteral("modificando carpeta: ") + path, kStatusMs);
        removeFolder(path);
    }
    QDir().mkdir(path);
}

// A file name as the teacher reads it: text in this locale, else the secretary's Windows
// code page.
QString shownName(const QByteArray& raw)
{
    const QString utf8 = QString::fromUtf8(raw);
    return utf8.toUtf8() == raw ? utf8 : decodeCodePage(raw, 1252);
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies one file byte for byte, by the bytes of its path, with the source's modification
// time and plain permissions (a read-only or hidden source must not keep its copy out of the
// archive). A copy that fails half way is removed.
bool copyFile(const QByteArray& from, const QByteArray& to)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return false;
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(out, buf, n)) {
            ok = false;
            break;
        }
    }
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ok && ::fchmod(out, 0644) == 0 && ::futimens(out, times) == 0;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok)
        ::unlink(to.constData());
    return ok;
}

struct CopyResult {
    bool ok = false;
    QString failed;  // the file whose copy failed, as shown to the teacher
};

// Copies the folder's own files whose names match the pattern (without regard to case),
// whatever bytes their names hold. Fails when none matches or at the first failed copy.
CopyResult copyPattern(const QString& folder, const QString& pattern, const QString& dest)
{
    const QByteArray from = QFile::encodeName(folder);
    const QByteArray to = QFile::encodeName(dest);
    std::vector<QByteArray> names;
    if (DIR* d = ::opendir(from.constData())) {
        while (const dirent* e = ::readdir(d)) {
            struct stat st;
            if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                && ZipBackend::matches(pattern, QFile::decodeName(e->d_name)))
                names.emplace_back(e->d_name);
        }
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    for (const QByteArray& name : names)
        if (!copyFile(from + '/' + name, to + '/' + name))
            return {false, shownName(name)};
    return {!names.empty(), QString()};
}

void copyTables(MessageService& m, const Names& n, bool mail)
{
    const QString folder = n.folderPath;
    // Without the subfolder no copy can be made, and no table is to blame.
    const QFileInfo sub(n.subfolder);
    const bool subfolderMade = sub.isDir() && !sub.isSymLink();
    for (const QString& pattern :
         {QStringLiteral("0*.dbf"), QStringLiteral("g_*.dbf"), QStringLiteral("g_instit.mem")}) {
        const CopyResult r = copyPattern(folder, pattern, n.subfolder);
        if (!r.ok) {
            m.stop(copyErrorText(mail, subfolderMade ? r.failed : QString()));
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

SubmissionTerm submissionTerm(const Decimal& tr, const Decimal& parcial)
{
    for (const TermRow& row : kTerms)
        if (tr == Decimal::fromInt(row.tr) && parcial == Decimal::fromInt(row.parcial))
            return {QLatin1String(row.tag), QString::fromUtf8(row.text)};
    return {};  // outside the table: no tag and no text
}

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
    const QString account = ZipBackend::trimBlanks(v.text(QStringLiteral("em_mail")));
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

    // From here on the button runs to its end, whatever fails on the way.
    const Names n = makeNames(session, teacherAddress, true);
    session.areas().closeAll();
    prepareSubfolder(m, n.subfolder);
    copyTables(m, n, true);
    pack(m, n);
    m.status(QStringLiteral("Listo creado el archivo : ") + n.archive, kStatusMs);

    MailRequest req;
    req.server = ZipBackend::trimBlanks(v.text(QStringLiteral("em_smtp")));
    req.port = mailPortText(v.get(QStringLiteral("em_pto")));
    req.user = account;
    req.password = mail.password;
    req.from = account;
    req.to = account;
    req.subject = n.subject;
    req.body = n.body;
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
        m.notice(QStringLiteral("Causas:") + kCR
                 + QStringLiteral("1. esta trabajando en el escritorio, crear carpeta TALVERO en C: y trabaje en ella")
                 + kCR + QStringLiteral("2. No tiene acceso a internet"));
    }

    removeFolder(n.subfolder);
    QFile::remove(n.archive);
    return true;
}

bool comprimirArchivos(Session& session, QWidget*)
{
    MessageService& m = session.messages();
    if (!commonChecks(session))
        return false;

    const Names n = makeNames(session, QString(), false);
    session.areas().closeAll();
    prepareSubfolder(m, n.subfolder);
    copyTables(m, n, false);
    const int packed = pack(m, n);

    if (packed > 0 && QFileInfo(n.archive).isFile())
        m.notice(QStringLiteral("Archivo creado ->") + n.archive + kCR + kCR
                 + QStringLiteral("NOTA: Enviar este archivo desde su correo a secretaría") + kCR + n.archive);
    else
        m.stop(QStringLiteral("No se pudo crear el archivo ->") + n.archive);

    removeFolder(n.subfolder);
    return true;
}

}  // namespace talvero
