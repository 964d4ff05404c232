#pragma once
// The term and partial of an assignment are read as whole numbers.

#include <optional>

namespace talvero {

class Value;

// A whole number held by a field (a number, or digits in a text); nullopt otherwise.
std::optional<int> wholeNumber(const Value& v);

}  // namespace talvero
