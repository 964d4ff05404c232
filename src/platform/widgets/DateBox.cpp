#include "platform/widgets/DateBox.h"

#include <QLocale>
#include <QRegularExpression>

namespace talvero {

namespace {

// The order of day, month and year in a numeric date format ("d/M/yy" gives d, M, y); empty
// when the format names its month or lacks a part.
QString numericOrder(const QString& format)
{
    if (format.contains(QLatin1String("MMM")))
        return {};
    QString order;
    for (const QChar c : format)
        if ((c == u'd' || c == u'M' || c == u'y') && !order.contains(c))
            order += c;
    return order.size() == 3 ? order : QString();
}

}  // namespace

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &DateBox::commit);
}

void DateBox::setDate(const QDate& date)
{
    m_date = date.isValid() ? date : QDate();
    setText(format(m_date, QLocale::system()));
}

void DateBox::commit()
{
    // Untouched text stands for the date as it is (a year outside the two-digit window too).
    if (text() == format(m_date, QLocale::system()))
        return;
    const std::optional<QDate> typed = parse(text(), QLocale::system(), QDate::currentDate().year());
    if (typed && *typed != m_date) {
        m_date = *typed;
        emit dateEdited(m_date);
    }
    setText(format(m_date, QLocale::system()));
}

QString DateBox::format(const QDate& date, const QLocale& locale)
{
    return date.isValid() ? locale.toString(date, QLocale::ShortFormat) : QString();
}

std::optional<QDate> DateBox::parse(const QString& text, const QLocale& locale, int todayYear)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const QString order = numericOrder(format);
    if (order.isEmpty()) {
        const QDate d = locale.toDate(t, format);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    static const QRegularExpression kParts(QStringLiteral("^(\\d{1,4})\\D(\\d{1,4})\\D(\\d{1,4})$"));
    const QRegularExpressionMatch m = kParts.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString part = m.captured(i + 1);
        const int value = part.toInt();
        switch (order.at(i).unicode()) {
        case u'd':
            if (part.size() > 2)
                return std::nullopt;
            day = value;
            break;
        case u'M':
            if (part.size() > 2)
                return std::nullopt;
            month = value;
            break;
        default:
            if (part.size() == 2) {
                year = todayYear - todayYear % 100 + value;
                if (year > todayYear + 49)
                    year -= 100;
                else if (year < todayYear - 50)
                    year += 100;
            } else if (part.size() == 4) {
                year = value;
            } else {
                return std::nullopt;
            }
        }
    }
    const QDate d(year, month, day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

}  // namespace talvero
