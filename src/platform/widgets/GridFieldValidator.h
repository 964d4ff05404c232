#pragma once
// Typing into a grid cell: a number of any width and any decimals (a leading minus, "." or ","
// as the decimal mark), which the column's store step takes whole; text is bounded by the
// field's width, letters upper-cased as typed where the column says so.

#include "data/Table.h"

#include <QValidator>
#include <optional>

namespace talvero {

class GridFieldValidator : public QValidator {
    Q_OBJECT
public:
    GridFieldValidator(const FieldInfo& field, bool upper, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

    // The number that text typed into a numeric field stands for, as typed, or nullopt when
    // the text is not a number. No digits at all ("", "-", ".") is 0.
    static std::optional<Decimal> typedNumber(const QString& typed);

private:
    FieldInfo m_field;
    bool m_upper;
};

}  // namespace talvero
