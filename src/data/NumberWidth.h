#pragma once
// The width rule of numeric fields. A number is stored as text with exactly the field's
// decimals, right-aligned in the field's width; the decimal point and a minus sign take a
// position each, and the "0" before the point is left out when only that makes it fit
// (".50" in a width of 3). Typing into a cell and writing a table both ask this rule.

#include "data/Decimal.h"

#include <QByteArray>

namespace talvero {

enum class NumberFit { Fits, TooManyDecimals, TooWide };

// Whether `d` fits a numeric field of `width` and `decimals`. When it fits and `stored` is
// given, the text it is stored as, without the blanks that pad it on the left.
NumberFit fitNumber(const Decimal& d, int width, int decimals, QByteArray* stored = nullptr);

}  // namespace talvero
