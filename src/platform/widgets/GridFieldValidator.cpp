#include "platform/widgets/GridFieldValidator.h"

namespace talvero {

GridFieldValidator::GridFieldValidator(const FieldInfo& field, bool upper, QObject* parent)
    : QValidator(parent), m_field(field), m_upper(upper)
{
}

std::optional<Decimal> GridFieldValidator::typedNumber(const QString& typed)
{
    QString t = typed;
    const bool negative = t.startsWith(QLatin1Char('-'));
    bool digits = false;
    bool mark = false;
    for (qsizetype i = negative ? 1 : 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (mark)
                return std::nullopt;
            mark = true;
            t[i] = QLatin1Char('.');
        } else if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return Decimal();
    return Decimal::parse(t);
}

QValidator::State GridFieldValidator::validate(QString& input, int&) const
{
    if (m_field.type == 'N' || m_field.type == 'F')
        return typedNumber(input) ? Acceptable : Invalid;
    if (m_upper)
        input = input.toUpper();
    return input.size() <= m_field.length ? Acceptable : Invalid;
}

}  // namespace talvero
