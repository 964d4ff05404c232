#pragma once
// A box for a date in the system's short form, or empty. What is typed is taken when the box
// is left (or on commit()): a date the box cannot read is not taken, and the box shows the
// last date it took again.

#include <QDate>
#include <QLineEdit>
#include <optional>

class QLocale;

namespace talvero {

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    QDate date() const { return m_date; }  // null: empty
    // Shows a date (null: empty) without telling it as edited.
    void setDate(const QDate& date);
    // Takes what is typed now, as leaving the box does.
    void commit();

    // Text in the locale's short form: empty text is the empty date; a two-digit year is the
    // one nearest to `todayYear` (within 50 years either side), four digits are taken as they
    // are. nullopt when the text is no date of that form.
    static std::optional<QDate> parse(const QString& text, const QLocale& locale, int todayYear);
    static QString format(const QDate& date, const QLocale& locale);

signals:
    // A typed date was taken (null: the box was emptied).
    void dateEdited(const QDate& date);

private:
    QDate m_date;
};

}  // namespace talvero
