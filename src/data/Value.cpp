#include "data/Value.h"

namespace talvero {

namespace {

bool allBlank(const QString& s)
{
    // An empty string skips the loop and so counts as blank.
    for (QChar c : s) {
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            return false;
    }
    return true;
}

}  // namespace

bool Value::isEmpty() const
{
    switch (m_kind) {
    case ValueKind::Undefined: return true;
    case ValueKind::Text: return allBlank(m_text);
    case ValueKind::Number: return m_number.isZero();
    case ValueKind::Date: return !m_date.isValid();
    case ValueKind::Logical: return !m_logical;
    case ValueKind::DateTime: return !m_dateTime.isValid();
    }
    return true;
}

bool Value::operator==(const Value& o) const
{
    if (m_kind != o.m_kind)
        return false;
    switch (m_kind) {
    case ValueKind::Undefined: return true;
    case ValueKind::Text: return m_text == o.m_text;
    case ValueKind::Number: return m_number == o.m_number;
    case ValueKind::Date: return m_date == o.m_date;
    case ValueKind::Logical: return m_logical == o.m_logical;
    case ValueKind::DateTime: return m_dateTime == o.m_dateTime;
    }
    return false;
}

}  // namespace talvero
