#pragma once
// Text fields are stored padded with blanks. Only the blank (U+0020) counts: a tab or a
// no-break space that a table holds is part of the text.

#include <QString>

namespace talvero {

// The text without its trailing blanks.
QString withoutTrailingBlanks(const QString& s);
// The text without its leading and trailing blanks.
QString withoutSurroundingBlanks(const QString& s);

}  // namespace talvero
