#include "data/NumberWidth.h"

namespace talvero {

NumberFit fitNumber(const Decimal& d, int width, int decimals, QByteArray* stored)
{
    if (d.rounded(decimals) != d)
        return NumberFit::TooManyDecimals;
    if (decimals > 0 && decimals + 1 > width)
        return NumberFit::TooWide;
    QByteArray s = d.toFixed(decimals).toLatin1();
    if (s.size() > width && s.startsWith("0."))
        s.remove(0, 1);
    else if (s.size() > width && s.startsWith("-0."))
        s.remove(1, 1);
    if (s.size() > width)
        return NumberFit::TooWide;
    if (stored)
        *stored = std::move(s);
    return NumberFit::Fits;
}

}  // namespace talvero
