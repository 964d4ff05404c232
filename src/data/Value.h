#pragma once
// A typed value of a variable or a table field.

#include "data/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace talvero {

enum class ValueKind { Undefined, Text, Number, Date, Logical, DateTime };

class Value {
public:
    Value() = default;  // undefined
    static Value text(QString s)
    {
        Value v;
        v.m_kind = ValueKind::Text;
        v.m_text = std::move(s);
        return v;
    }
    static Value number(Decimal d)
    {
        Value v;
        v.m_kind = ValueKind::Number;
        v.m_number = d;
        return v;
    }
    static Value date(QDate d)
    {
        Value v;
        v.m_kind = ValueKind::Date;
        v.m_date = d;
        return v;
    }  // null date = empty
    static Value logical(bool b)
    {
        Value v;
        v.m_kind = ValueKind::Logical;
        v.m_logical = b;
        return v;
    }
    static Value dateTime(QDateTime t)
    {
        Value v;
        v.m_kind = ValueKind::DateTime;
        v.m_dateTime = std::move(t);
        return v;
    }

    ValueKind kind() const { return m_kind; }
    bool isUndefined() const { return m_kind == ValueKind::Undefined; }

    // Typed reads: a value of another kind gives the empty value of the asked kind.
    QString asText() const { return m_kind == ValueKind::Text ? m_text : QString(); }
    Decimal asNumber() const { return m_kind == ValueKind::Number ? m_number : Decimal(); }
    QDate asDate() const { return m_kind == ValueKind::Date ? m_date : QDate(); }
    bool asLogical() const { return m_kind == ValueKind::Logical && m_logical; }
    QDateTime asDateTime() const { return m_kind == ValueKind::DateTime ? m_dateTime : QDateTime(); }

    // Empty: text empty or all blanks, number 0, false, empty date, undefined.
    bool isEmpty() const;
    // Text comparison of the run: true when this text begins with `literal`, with case.
    bool startsWith(const QString& literal) const { return m_kind == ValueKind::Text && m_text.startsWith(literal); }

    bool operator==(const Value& o) const;

private:
    ValueKind m_kind = ValueKind::Undefined;
    QString m_text;
    Decimal m_number;
    QDate m_date;
    bool m_logical = false;
    QDateTime m_dateTime;
};

}  // namespace talvero
