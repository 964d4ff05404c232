#pragma once
// Typing into a grid cell: a number must fit the field by the table's own width rule
// (a leading minus where the field can store a negative, "." or "," as the decimal mark);
// text is bounded by the field's width, letters upper-cased as typed where the column says so.

#include "data/Table.h"

#include <QValidator>
#include <optional>

namespace talvero {

class GridFieldValidator : public QValidator {
    Q_OBJECT
public:
    GridFieldValidator(const FieldInfo& field, bool upper, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

    // The number that text typed into a numeric field stands for, or nullopt when the text
    // is not a number or the field cannot store it. No digits at all ("", "-", ".") is 0.
    static std::optional<Decimal> typedNumber(const FieldInfo& field, const QString& typed);

private:
    FieldInfo m_field;
    bool m_upper;
};

}  // namespace talvero
