#include "data/Variables.h"

namespace talvero {

namespace {

QString key(const QString& name)
{
    return name.toLower();
}

// Array elements are reachable as "name(i)" or "name(r,c)", counted from 1.
void setElements(std::map<QString, Value>& values, const MemVar& array)
{
    const QString base = key(array.name);
    const int columns = array.columns;
    for (size_t i = 0; i < array.elements.size(); ++i) {
        const QString name = columns == 0 ? QStringLiteral("%1(%2)").arg(base, QString::number(i + 1))
                                          : QStringLiteral("%1(%2,%3)")
                                                .arg(base, QString::number(i / size_t(columns) + 1),
                                                     QString::number(i % size_t(columns) + 1));
        values[name] = array.elements[i].value;
    }
}

}  // namespace

bool Variables::has(const QString& name) const
{
    return m_values.count(key(name)) != 0;
}

Value Variables::get(const QString& name) const
{
    const auto it = m_values.find(key(name));
    return it == m_values.end() ? Value() : it->second;
}

void Variables::set(const QString& name, const Value& v)
{
    m_values[key(name)] = v;
}

void Variables::remove(const QString& name)
{
    m_values.erase(key(name));
}

QStringList Variables::names() const
{
    QStringList out;
    for (const auto& [name, value] : m_values)
        out.append(name);
    return out;
}

bool Variables::loadAdditive(const QString& path, QString* error)
{
    const auto vars = readMemFile(path, error);
    if (!vars)
        return false;
    for (const MemVar& v : *vars) {
        if (v.isArray)
            setElements(m_values, v);
        else
            set(v.name, v.value);
    }
    return true;
}

bool Variables::loadNarrow(const QString& path, const QStringList& names, QString* error, MemReadFailure* failure)
{
    const auto vars = readMemFile(path, error, failure);
    if (!vars)
        return false;
    for (const MemVar& v : *vars) {
        if (!v.isArray && names.contains(v.name, Qt::CaseInsensitive))
            set(v.name, v.value);
    }
    return true;
}

bool Variables::save(const QString& path, const QStringList& names, QString* error) const
{
    std::vector<MemVar> out;
    out.reserve(size_t(names.size()));
    // The file may hold fewer variables than listed; a name listed twice is written twice.
    for (const QString& name : names) {
        const auto it = m_values.find(key(name));
        if (it == m_values.end())
            continue;  // a name the run does not hold is not written
        MemVar v;
        v.name = name.toUpper();
        v.value = it->second;
        out.push_back(std::move(v));
    }
    return writeMemFile(path, out, error);
}

}  // namespace talvero
