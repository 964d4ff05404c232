#include "shell/SubmissionRules.h"

#include "data/StoredText.h"
#include "data/TeacherFolder.h"
#include "data/Variables.h"

#include <QStringList>

namespace talvero {

namespace {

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

}  // namespace

SubmissionTerm submissionTerm(int tr, int parcial)
{
    for (const TermRow& row : kTerms)
        if (tr == row.tr && parcial == row.parcial)
            return {QLatin1String(row.tag), QString::fromUtf8(row.text)};
    return {};  // outside the table: no tag and no text
}

QString submissionFolderName(const QString& tag, const QString& nomPro, const QString& codPro)
{
    return plainName(tag + firstWord(nomPro) + QLatin1Char('-') + withoutSurroundingBlanks(codPro));
}

SubmissionMail submissionMail(const Variables& school, const SubmissionTerm& term, const QString& nomPro,
                              const QString& teacherAddress, const QString& when)
{
    SubmissionMail mail;
    mail.subject = withoutSurroundingBlanks(school.text(QStringLiteral("it_seccion"))) + QLatin1Char('-') + term.tag
                   + QLatin1Char(' ') + withoutSurroundingBlanks(nomPro);
    mail.body =
        QStringList{
            school.text(QStringLiteral("it_nombre")),
            QStringLiteral("Año Lectivo: ") + school.text(QStringLiteral("it_anolec")),
            school.text(QStringLiteral("it_seccion")),
            QString(),
            QStringLiteral("TALVERO K_Tivar16"),
            QStringLiteral("Docente: ") + nomPro,
            QStringLiteral("eMail: ") + teacherAddress,
            QString(),
            term.text,
            when,
        }
            .join(kCR);
    return mail;
}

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

QString failedMailCausesText()
{
    return QStringLiteral("Causas:") + kCR
           + QStringLiteral("1. esta trabajando en el escritorio, crear carpeta TALVERO en C: y trabaje en ella") + kCR
           + QStringLiteral("2. No tiene acceso a internet");
}

QString archiveMadeText(const QString& archive, bool written)
{
    if (!written)
        return QStringLiteral("No se pudo crear el archivo ->") + archive;
    return QStringLiteral("Archivo creado ->") + archive + kCR + kCR
           + QStringLiteral("NOTA: Enviar este archivo desde su correo a secretaría") + kCR + archive;
}

QString subfolderNotEmptiedText(const QString& path)
{
    return QStringLiteral("No se puede vaciar la carpeta:") + kCR + path + kCR
           + QStringLiteral("Bórrela a mano y vuelva a intentar");
}

}  // namespace talvero
