#include "data/SpanishDate.h"

#include <QRegularExpression>

#include <array>

namespace talvero {

namespace {

constexpr std::array<const char16_t*, 7> kDays = {u"lunes",   u"martes", u"miércoles", u"jueves",
                                                  u"viernes", u"sábado", u"domingo"};
constexpr std::array<const char16_t*, 12> kMonths = {u"enero",      u"febrero", u"marzo",     u"abril",
                                                     u"mayo",       u"junio",   u"julio",     u"agosto",
                                                     u"septiembre", u"octubre", u"noviembre", u"diciembre"};

}  // namespace

QString longDateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QString::fromUtf16(kDays[size_t(date.dayOfWeek() - 1)]) + QStringLiteral(", ") + QString::number(date.day())
           + QStringLiteral(" de ") + QString::fromUtf16(kMonths[size_t(date.month() - 1)]) + QStringLiteral(" de ")
           + QString::number(date.year());
}

QString shortDateText(const QDate& date)
{
    if (!date.isValid())
        return {};
    const int yy = ((date.year() % 100) + 100) % 100;
    return QString::number(date.day()) + QLatin1Char('/') + QString::number(date.month()) + QLatin1Char('/')
           + QStringLiteral("%1").arg(yy, 2, 10, QLatin1Char('0'));
}

std::optional<QDate> readShortDate(const QString& text, int todayYear)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    static const QRegularExpression kParts(QStringLiteral("^(\\d{1,2})\\D(\\d{1,2})\\D(\\d{2}|\\d{4})$"));
    const QRegularExpressionMatch m = kParts.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const QString yearText = m.captured(3);
    int year = yearText.toInt();
    if (yearText.size() == 2) {
        year += todayYear - todayYear % 100;
        if (year > todayYear + 49)
            year -= 100;
        else if (year < todayYear - 50)
            year += 100;
    }
    const QDate d(year, month, day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

}  // namespace talvero
