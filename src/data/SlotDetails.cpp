#include "data/SlotDetails.h"

#include "data/ClassTableFields.h"
#include "data/TeacherFolder.h"
#include "data/Variables.h"

#include <QFileInfo>

namespace talvero {

namespace {

QString slotName(int k, int n, const char* suffix)
{
    return QStringLiteral("I%1%2%3").arg(k).arg(n, 2, 10, QChar(u'0')).arg(QLatin1String(suffix));
}

bool refuseEmptyPath(const QString& path, QString* error)
{
    if (!path.isEmpty())
        return false;
    if (error)
        *error = QStringLiteral("Nombre de archivo de detalles no válido");
    return true;
}

}  // namespace

QString SlotDetails::descriptionName(int k, int n)
{
    return slotName(k, n, "D");
}

QString SlotDetails::dateName(int k, int n)
{
    return slotName(k, n, "F");
}

QString SlotDetails::reinforcementDescriptionName(int k, int n)
{
    return slotName(k, n, "DR");
}

QString SlotDetails::reinforcementDateName(int k, int n)
{
    return slotName(k, n, "FR");
}

const QStringList& SlotDetails::names()
{
    static const QStringList list = [] {
        QStringList names;
        for (auto name : {&descriptionName, &dateName})
            for (int k = 1; k <= 3; ++k)
                for (int n = 1; n <= kSlotsPerInsumo; ++n)
                    names << name(k, n);
        for (auto name : {&reinforcementDescriptionName, &reinforcementDateName})
            for (int k = 1; k <= 3; ++k)
                for (int n = 1; n <= kReinforcementSlots; ++n)
                    names << name(k, n);
        return names;
    }();
    return list;
}

bool SlotDetails::isDateName(const QString& name)
{
    return name.endsWith(QLatin1Char('F'), Qt::CaseInsensitive)
           || name.endsWith(QStringLiteral("FR"), Qt::CaseInsensitive);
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
    setBlank(vars);
    if (QFileInfo::exists(path))
        return load(vars, path, error);
    return save(vars, path, error);
}

QString SlotDetails::pathOf(const Variables& vars, const TeacherFolder& folder)
{
    return folder.pathFor(vars.text(QStringLiteral("filtro1"))).value_or(QString());
}

bool SlotDetails::save(const Variables& vars, const TeacherFolder& folder, QString* error)
{
    const QString path = pathOf(vars, folder);
    return !refuseEmptyPath(path, error) && save(vars, path, error);
}

bool SlotDetails::reload(Variables& vars, const TeacherFolder& folder, QString* error)
{
    const QString path = pathOf(vars, folder);
    return !refuseEmptyPath(path, error) && load(vars, path, error);
}

}  // namespace talvero
