#include "platform/widgets/GridFieldValidator.h"

namespace talvero {

GridFieldValidator::GridFieldValidator(const FieldInfo& field, bool upper, QObject* parent)
    : QValidator(parent), m_field(field), m_upper(upper)
{
}

QValidator::State GridFieldValidator::validate(QString& input, int&) const
{
    if (m_field.type == 'N' || m_field.type == 'F') {
        const int intDigits = m_field.decimals > 0 ? m_field.length - m_field.decimals - 1 : m_field.length;
        int digitsBefore = 0;
        int digitsAfter = 0;
        bool mark = false;
        for (const QChar c : input) {
            if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
                if (mark || m_field.decimals == 0)
                    return Invalid;
                mark = true;
            } else if (c.isDigit() && c.unicode() < 128) {
                if (mark ? ++digitsAfter > m_field.decimals : ++digitsBefore > intDigits)
                    return Invalid;
            } else {
                return Invalid;
            }
        }
        return Acceptable;
    }
    if (m_upper)
        input = input.toUpper();
    return input.size() <= m_field.length ? Acceptable : Invalid;
}

}  // namespace talvero
