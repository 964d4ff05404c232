#include "data/StoredText.h"

namespace talvero {

namespace {

qsizetype endWithoutBlanks(const QString& s, qsizetype from)
{
    qsizetype n = s.size();
    while (n > from && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return n;
}

}  // namespace

QString withoutTrailingBlanks(const QString& s)
{
    return s.left(endWithoutBlanks(s, 0));
}

QString withoutSurroundingBlanks(const QString& s)
{
    qsizetype b = 0;
    while (b < s.size() && s.at(b) == QLatin1Char(' '))
        ++b;
    return s.mid(b, endWithoutBlanks(s, b) - b);
}

}  // namespace talvero
