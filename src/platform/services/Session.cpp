#include "platform/services/Session.h"

#include "data/SpanishDate.h"

#include <QDateTime>

namespace talvero {

QString Session::formatDate(const QDate& d) const
{
    return m_dateMode == DateMode::Long ? longDateText(d) : shortDateText(d);
}

QString Session::formatDateTime(const QDateTime& t) const
{
    return formatDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace talvero
