#include "shell/NamedForms.h"

#include "grading/BehaviourHelp.h"
#include "shell/ContactForm.h"
#include "shell/zip/ZipManagerWindow.h"

#include <map>

namespace talvero {

namespace {

// A form that runs modally until it closes.
template <class Form>
void runModal(Session& session, QWidget* parent)
{
    Form form(session, parent);
    form.exec();
}

// One line a form.
const std::map<QString, NamedForm>& forms()
{
    static const std::map<QString, NamedForm> table{
        {QStringLiteral("cal_comp"), &runBehaviourHelp},
        {QStringLiteral("interface"), &runModal<ZipManagerWindow>},
        {QStringLiteral("mensaje"), &runModal<ContactForm>},
    };
    return table;
}

QString usage()
{
    return QStringLiteral("uso: talvero [--form %1]").arg(namedFormNames().join(QLatin1Char('|')));
}

}  // namespace

const NamedForm* namedForm(const QString& name)
{
    const auto it = forms().find(name);
    return it == forms().end() ? nullptr : &it->second;
}

QStringList namedFormNames()
{
    QStringList names;
    for (const auto& [name, form] : forms())
        names << name;
    return names;
}

FormArgument parseFormArgument(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--form")) {
        if (namedForm(arguments[1]))
            return {arguments[1], {}};
        return {{}, QStringLiteral("talvero: no existe el formulario \"%1\"\n").arg(arguments[1]) + usage()};
    }
    return {{}, QStringLiteral("talvero: argumentos no válidos: %1\n").arg(arguments.join(QLatin1Char(' '))) + usage()};
}

}  // namespace talvero
