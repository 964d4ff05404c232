#include "platform/services/Session.h"

#include <QLocale>

namespace talvero {

QString Session::formatDate(const QDate& d) const
{
    const QLocale loc = QLocale::system();
    return loc.toString(d, m_dateMode == DateMode::Long ? QLocale::LongFormat : QLocale::ShortFormat);
}

}  // namespace talvero
