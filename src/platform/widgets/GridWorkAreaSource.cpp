#include "platform/widgets/GridWorkAreaSource.h"

namespace talvero {

int GridWorkAreaSource::recordCount() const
{
    return m_area.isOpen() ? m_area.recordCount() : 0;
}

int GridWorkAreaSource::recno() const
{
    return m_area.isOpen() ? m_area.recno() : 1;
}

void GridWorkAreaSource::goTo(int recno)
{
    if (m_area.isOpen() && m_area.recno() != recno)
        m_area.goTo(recno);
}

Value GridWorkAreaSource::value(int recno, const QString& field) const
{
    return m_area.isOpen() ? m_area.table()->value(recno, field) : Value();
}

bool GridWorkAreaSource::set(const QString& field, const Value& v)
{
    m_error.clear();
    return m_area.isOpen() && m_area.set(field, v, &m_error);
}

std::optional<FieldInfo> GridWorkAreaSource::field(const QString& name) const
{
    if (!m_area.isOpen())
        return std::nullopt;
    const int i = m_area.table()->fieldIndex(name);
    if (i < 0)
        return std::nullopt;
    return m_area.table()->fields()[static_cast<size_t>(i)];
}

}  // namespace talvero
