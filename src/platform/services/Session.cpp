#include "platform/services/Session.h"

#include <QDateTime>
#include <QLocale>

namespace talvero {

QString Session::formatDate(const QDate& d) const
{
    const QLocale loc = QLocale::system();
    return loc.toString(d, m_dateMode == DateMode::Long ? QLocale::LongFormat : QLocale::ShortFormat);
}

QString Session::formatDateTime(const QDateTime& t) const
{
    return formatDate(t.date()) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace talvero
