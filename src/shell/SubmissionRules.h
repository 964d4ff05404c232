#pragma once
// Pure rules of the submission: the term tag and text, the subfolder's name, the mail's
// subject and body, and the texts of its boxes.

#include <QString>

namespace talvero {

class Variables;

// The term-and-partial tag ("1Q1P-") and text ("1er. Quimestre; 1er. Parcial") of an
// assignment's tr and parcial; both empty outside the table.
struct SubmissionTerm {
    QString tag;
    QString text;
};
SubmissionTerm submissionTerm(int tr, int parcial);

// The subfolder's name: tag, the teacher's first word, "-", the teacher code without
// surrounding blanks; one plain folder name whatever the name and the code hold.
QString submissionFolderName(const QString& tag, const QString& nomPro, const QString& codPro);

struct SubmissionMail {
    QString subject;
    QString body;  // lines joined by a carriage return alone
};
// The mail of the school settings `school`, the teacher and the moment `when` (as shown).
SubmissionMail submissionMail(const Variables& school, const SubmissionTerm& term, const QString& nomPro,
                              const QString& teacherAddress, const QString& when);

// The copy-error box of the e-mail button (mail) or the archive button; `failed` names the
// table that could not be copied, if one could not.
QString copyErrorText(bool mail, const QString& failed);
// After a failed mail.
QString failedMailCausesText();
// The archive button's last box, whether the archive was written or not.
QString archiveMadeText(const QString& archive, bool written);
// A subfolder left by an earlier run that cannot be emptied.
QString subfolderNotEmptiedText(const QString& path);

}  // namespace talvero
