#include "platform/widgets/DateBox.h"

#include "data/SpanishDate.h"

namespace talvero {

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &DateBox::commit);
}

void DateBox::setDate(const QDate& date)
{
    m_date = date.isValid() ? date : QDate();
    setText(shortDateText(m_date));
}

void DateBox::commit()
{
    // Untouched text stands for the date as it is (a year outside the two-digit window too).
    if (text() == shortDateText(m_date))
        return;
    const std::optional<QDate> typed = readShortDate(text(), QDate::currentDate().year());
    if (typed && *typed != m_date) {
        m_date = *typed;
        emit dateEdited(m_date);
    }
    setText(shortDateText(m_date));
}

}  // namespace talvero
