#pragma once
// Texts of table fields are stored padded with blanks: the text without its trailing ones.

#include <QString>

namespace talvero {

inline QString withoutTrailingBlanks(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

}  // namespace talvero
