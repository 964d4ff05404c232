#include "shell/MailSettings.h"

#include "data/MemFile.h"
#include "platform/services/Session.h"

namespace talvero {

MailSettings loadMailSettings(Session& session)
{
    MailSettings mail;
    Variables& vars = session.vars();
    if (const auto memo = session.folder().find(QStringLiteral("g_memo.mem"))) {
        QString error;
        if (const auto memoVars = readMemFile(*memo, &error)) {
            mail.loaded = true;
            for (const MemVar& var : *memoVars) {
                const QString name = var.name.toLower();
                mail.defined.insert(name);
                if (name == QLatin1String("em_pass"))
                    mail.password = var.value.asText();
                else if (!var.isArray)
                    vars.set(name, var.value);
            }
        }
    }
    // Runs even when the file is missing or unreadable, so an em_pass set earlier in the variables
    // does not outlive this call.
    vars.remove(QStringLiteral("em_pass"));
    return mail;
}

QString teacherAddressRefusal(const QString& address)
{
    if (!address.contains(QLatin1Char('\r')) && !address.contains(QLatin1Char('\n')))
        return QString();
    return QStringLiteral("La dirección em_prof del archivo g_memo.mem tiene un salto de línea\r"
                          "Acudir a Secretaría");
}

}  // namespace talvero
