#include "platform/widgets/GridFieldValidator.h"

#include "data/NumberWidth.h"

namespace talvero {

namespace {

// Whether the field can store a negative at all: its smallest one, -1 or -0.01 ...
bool takesNegative(const FieldInfo& f)
{
    Decimal step = Decimal::fromInt(-1);
    for (int i = 0; i < f.decimals; ++i)
        step = step / Decimal::fromInt(10);
    return fitNumber(step, f.length, f.decimals) == NumberFit::Fits;
}

}  // namespace

GridFieldValidator::GridFieldValidator(const FieldInfo& field, bool upper, QObject* parent)
    : QValidator(parent), m_field(field), m_upper(upper)
{
}

std::optional<Decimal> GridFieldValidator::typedNumber(const FieldInfo& field, const QString& typed)
{
    QString t = typed;
    const bool negative = t.startsWith(QLatin1Char('-'));
    bool digits = false;
    bool mark = false;
    for (qsizetype i = negative ? 1 : 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (mark || field.decimals == 0)
                return std::nullopt;
            mark = true;
            t[i] = QLatin1Char('.');
        } else if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else {
            return std::nullopt;
        }
    }
    if (negative && !takesNegative(field))
        return std::nullopt;
    if (!digits)
        return Decimal();
    const auto d = Decimal::parse(t);
    if (!d || fitNumber(*d, field.length, field.decimals) != NumberFit::Fits)
        return std::nullopt;
    return d;
}

QValidator::State GridFieldValidator::validate(QString& input, int&) const
{
    if (m_field.type == 'N' || m_field.type == 'F')
        return typedNumber(m_field, input) ? Acceptable : Invalid;
    if (m_upper)
        input = input.toUpper();
    return input.size() <= m_field.length ? Acceptable : Invalid;
}

}  // namespace talvero
