#pragma once
// A box for a date in the program's short form (d/M/yy), or empty; dd/mm/aa and dd/mm/aaaa are
// typed. What is typed is taken when the box is left (or on commit()): a date the box cannot
// read is not taken, and the box shows the last date it took again.

#include <QDate>
#include <QLineEdit>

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

signals:
    // A typed date was taken (null: the box was emptied).
    void dateEdited(const QDate& date);

private:
    QDate m_date;
};

}  // namespace talvero
