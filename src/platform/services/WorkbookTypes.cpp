#include "platform/services/WorkbookTypes.h"

#include <array>

namespace talvero {

int columnNumber(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    return n;
}

QString columnLetters(int column)
{
    QString s;
    while (column > 0) {
        const int rem = (column - 1) % 26;
        s.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return s;
}

namespace {

bool parseCell(QStringView text, int& row, int& column)
{
    text = text.trimmed();
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype lettersStart = i;
    while (i < text.size() && text[i].isLetter())
        ++i;
    column = columnNumber(text.mid(lettersStart, i - lettersStart));
    if (i < text.size() && text[i] == u'$')
        ++i;
    bool ok = false;
    row = text.mid(i).toInt(&ok);
    return column > 0 && ok && row > 0;
}

}  // namespace

CellRange CellRange::parse(QStringView address)
{
    const qsizetype colon = address.indexOf(u':');
    CellRange r;
    const QStringView first = colon < 0 ? address : address.left(colon);
    const QStringView second = colon < 0 ? address : address.mid(colon + 1);
    if (!parseCell(first, r.r1, r.c1) || !parseCell(second, r.r2, r.c2))
        return {1, 1, 0, 0};
    return r;
}

QString CellRange::address() const
{
    const QString a = columnLetters(c1) + QString::number(r1);
    if (r1 == r2 && c1 == c2)
        return a;
    return a + u':' + columnLetters(c2) + QString::number(r2);
}

std::optional<std::uint32_t> paletteRgb(int index)
{
    static constexpr std::array<std::uint32_t, 56> kPalette = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,  // 1-8
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,  // 9-16
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,  // 17-24
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,  // 25-32
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,  // 33-40
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,  // 41-48
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,  // 49-56
    };
    if (index < 1 || index > 56)
        return std::nullopt;
    return kPalette[static_cast<std::size_t>(index - 1)];
}

namespace {
template <typename T>
void take(std::optional<T>& into, const std::optional<T>& later)
{
    if (later)
        into = later;
}
}  // namespace

void FormatPatch::apply(const FormatPatch& later)
{
    take(fontName, later.fontName);
    take(fontSize, later.fontSize);
    take(bold, later.bold);
    take(italic, later.italic);
    take(fontColor, later.fontColor);
    take(fillColor, later.fillColor);
    take(hAlign, later.hAlign);
    take(vAlign, later.vAlign);
    take(wrap, later.wrap);
    take(numberFormat, later.numberFormat);
}

void EdgePatch::apply(const EdgePatch& later)
{
    take(style, later.style);
    take(weight, later.weight);
    take(color, later.color);
}

}  // namespace talvero
