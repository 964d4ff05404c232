#include "shell/SlotDetails.h"

#include "data/TeacherFolder.h"
#include "data/Variables.h"
#include "platform/services/Session.h"
#include "registers/SlotDetailReload.h"

#include <QFileInfo>

namespace talvero {

const QStringList& SlotDetails::names()
{
    static const QStringList list = slotDetailVariableNames();
    return list;
}

bool SlotDetails::isDateName(const QString& name)
{
    // I101F and I101FR are dates; I101D and I101DR are descriptions.
    return name.endsWith(QLatin1Char('F'), Qt::CaseInsensitive) ||
           name.endsWith(QStringLiteral("FR"), Qt::CaseInsensitive);
}

void SlotDetails::setBlank(Variables& vars)
{
    const Value blankText = Value::text(QString(20, QLatin1Char(' ')));
    const Value blankDate = Value::date(QDate());
    for (const QString& name : names())
        vars.set(name, isDateName(name) ? blankDate : blankText);
}

void SlotDetails::release(Variables& vars)
{
    for (const QString& name : names())
        vars.remove(name);
}

bool SlotDetails::load(Variables& vars, const QString& path, QString* error)
{
    return vars.loadNarrow(path, names(), error);
}

bool SlotDetails::save(const Variables& vars, const QString& path, QString* error)
{
    return vars.save(path, names(), error);
}

bool SlotDetails::prepare(Variables& vars, const QString& path, QString* error)
{
    // Blanking first keeps a previous class's values from showing through where the file lacks a
    // name, and gives save its content when there is no file.
    setBlank(vars);
    if (QFileInfo::exists(path))
        return load(vars, path, error);
    return save(vars, path, error);
}

QString SlotDetails::pathOf(Session& session)
{
    return session.folder().pathFor(session.vars().text(QStringLiteral("filtro1"))).value_or(QString());
}

namespace {

// True means refused, so the callers negate it and the && skips the file access.
bool refuseEmptyPath(const QString& path, QString* error)
{
    if (!path.isEmpty())
        return false;
    if (error)
        *error = QStringLiteral("Nombre de archivo de detalles no válido");
    return true;
}

}  // namespace

bool SlotDetails::save(Session& session, QString* error)
{
    const QString path = pathOf(session);
    return !refuseEmptyPath(path, error) && save(session.vars(), path, error);
}

bool SlotDetails::reload(Session& session, QString* error)
{
    const QString path = pathOf(session);
    return !refuseEmptyPath(path, error) && load(session.vars(), path, error);
}

}  // namespace talvero
