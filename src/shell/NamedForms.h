#pragma once
// The forms that no form of the program opens, run by name in place of the teacher panel:
// `talvero --form NAME`, started in the teacher folder like the program itself.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace talvero {

class Session;

using NamedForm = std::function<void(Session&, QWidget* parent)>;

// The form of this name (compared exactly), or null.
const NamedForm* namedForm(const QString& name);
// Every name, sorted.
QStringList namedFormNames();

// The program's arguments after its own name: none, or "--form" and a known name. Anything
// else sets `error`, the text for standard error.
struct FormArgument {
    QString form;  // empty: the teacher panel
    QString error;
};
FormArgument parseFormArgument(const QStringList& arguments);

}  // namespace talvero
