/*
 * Prints Decimal and Value through GoogleTest's PrintTo hook, which is found by argument-dependent
 * lookup and so must stay in the namespace of those types.
 */
#pragma once
// Readable values in test failure messages.

#include "data/Decimal.h"
#include "data/Value.h"

#include <ostream>

namespace talvero {

inline void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.toString().toStdString();
}

inline void PrintTo(const Value& v, std::ostream* os)
{
    // The kind is printed with the value, so text "5" and number 5 differ in a message; the quotes
    // make empty text and trailing blanks visible.
    switch (v.kind()) {
    case ValueKind::Undefined: *os << "undefined"; break;
    case ValueKind::Text: *os << "text \"" << v.asText().toStdString() << '"'; break;
    case ValueKind::Number: *os << "number " << v.asNumber().toString().toStdString(); break;
    case ValueKind::Date: *os << "date " << v.asDate().toString(Qt::ISODate).toStdString(); break;
    case ValueKind::Logical: *os << (v.asLogical() ? "true" : "false"); break;
    case ValueKind::DateTime: *os << "datetime " << v.asDateTime().toString(Qt::ISODate).toStdString(); break;
    }
}

}  // namespace talvero
