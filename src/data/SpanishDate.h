#pragma once
// The program's own date forms, Spanish and day/month/year whatever the machine's locale:
// the long form "viernes, 1 de enero de 2027" and the short form "1/1/27".

#include <QDate>
#include <QString>

#include <optional>

namespace talvero {

// The long form with the century; empty for the empty date.
QString longDateText(const QDate& date);
// The short form d/M/yy; empty for the empty date.
QString shortDateText(const QDate& date);
// A typed short date: day, month and year (two or four digits) in that order, any one
// non-digit between them; empty text is the empty date. A two-digit year is the one nearest
// to `todayYear` (within 50 years either side). nullopt when the text is no such date.
std::optional<QDate> readShortDate(const QString& text, int todayYear);

}  // namespace talvero
