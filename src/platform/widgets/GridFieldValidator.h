#pragma once
// Typing into a grid cell: bounded by the field's width and decimals; "." or "," as the
// decimal mark; letters upper-cased as typed where the column says so.

#include "data/Table.h"

#include <QValidator>

namespace talvero {

class GridFieldValidator : public QValidator {
    Q_OBJECT
public:
    GridFieldValidator(const FieldInfo& field, bool upper, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;

private:
    FieldInfo m_field;
    bool m_upper;
};

}  // namespace talvero
