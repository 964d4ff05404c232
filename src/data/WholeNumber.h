#pragma once
// The term and partial of an assignment (tr, parcial) are read as whole numbers.

#include <QString>
#include <optional>

namespace talvero {

class Value;
class WorkArea;

// A whole number held by a field (a number, or digits in a text); nullopt otherwise.
std::optional<int> wholeNumber(const Value& v);

// A field of the current record as a whole number; 0 when the area is closed, at its end,
// lacks the field or holds no whole number there.
int assignmentNumber(const WorkArea& area, const QString& field);

}  // namespace talvero
