#include "data/NativeName.h"

#include "data/CodePage.h"

namespace talvero {

namespace {

constexpr char16_t kKeptByte = 0xDC00;

// Whether the character at `i` is a kept byte, not the second half of a pair.
bool isKeptByteAt(const QString& path, qsizetype i)
{
    const char16_t c = path.at(i).unicode();
    return c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && path.at(i - 1).isHighSurrogate());
}

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at `p` (at most `left` bytes), or 0.
int sequenceAt(const unsigned char* p, qsizetype left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    int n = 0;
    unsigned lowest = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        lowest = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        lowest = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    unsigned cp = b & (0xFF >> (n + 1));
    for (int i = 1; i < n; ++i) {
        if (!isContinuation(p[i]))
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

QByteArray nativeName(const QString& path)
{
    QByteArray out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isKeptByteAt(path, i))
            continue;
        out += QStringView(path).mid(start, i - start).toUtf8();
        out += char(path.at(i).unicode() - kKeptByte);
        start = i + 1;
    }
    out += QStringView(path).mid(start).toUtf8();
    return out;
}

QString fromNativeName(const QByteArray& native)
{
    QString out;
    const auto* p = reinterpret_cast<const unsigned char*>(native.constData());
    qsizetype i = 0;
    while (i < native.size()) {
        const int n = sequenceAt(p + i, native.size() - i);
        if (n == 0) {
            out += QChar(char16_t(kKeptByte + p[i]));
            ++i;
            continue;
        }
        out += QString::fromUtf8(native.constData() + i, n);
        i += n;
    }
    return out;
}

QString shownName(const QString& path)
{
    QString out;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isKeptByteAt(path, i))
            out += decodeCodePage(QByteArray(1, char(path.at(i).unicode() - kKeptByte)), 1252);
        else
            out += path.at(i);
    }
    return out;
}

}  // namespace talvero
