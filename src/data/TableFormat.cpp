#include "data/TableFormat.h"

#include "data/CodePage.h"
#include "data/NumberWidth.h"

#include <QDateTime>
#include <cmath>
#include <cstring>

namespace talvero {

namespace {

__extension__ using i128 = __int128;

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr int kBacklinkSize = 263;

// The bytes go through unsigned char because a plain char of 0x80 or more could sign-extend and
// spoil the higher bits. Bytes 10 27 00 00 (hex) give 10000.
quint32 u32At(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

quint16 u16At(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return quint16(b[0] | b[1] << 8);
}

quint64 u64At(const char* p)
{
    return quint64(u32At(p)) | quint64(u32At(p + 4)) << 32;
}

void putU32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

void putU64(char* p, quint64 v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

bool isBlankOrNul(const char* p, int n)
{
    for (int i = 0; i < n; ++i) {
        if (p[i] != ' ' && p[i] != '\0')
            return false;
    }
    return true;
}

// Stops with -1 at the first non-digit, so a blank or a sign inside a date part makes the whole
// date unreadable. Callers pass at most four digits, which keeps v far from overflow.
int digitsAt(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

constexpr i128 pow10i(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Returns false in every case, so encodeField can end a branch with it; `reason` may be null.
bool wrongKind(const FieldInfo& f, QString* reason)
{
    if (reason)
        *reason = QStringLiteral("el valor no es del tipo del campo %1").arg(f.name);
    return false;
}

}  // namespace

bool isNewerVariant(unsigned char version)
{
    return version >= 0x30 && version <= 0x32;
}

std::optional<TableLayout> parseTableHeader(const QByteArray& file, QString* reason)
{
    auto fail = [&](const char* why) -> std::optional<TableLayout> {
        if (reason)
            *reason = QString::fromUtf8(why);
        return std::nullopt;
    };
    const char* b = file.constData();
    const qint64 size = file.size();
    if (size < kHeaderSize)
        return fail("el archivo es más corto que el encabezado de una tabla");

    TableLayout t;
    t.version = static_cast<unsigned char>(b[0]);
    // dBase II and dBase 7 files lay their headers out otherwise.
    if (t.version == 0x02 || (t.version & 0x07) == 0x04)
        return fail("el formato de la tabla no es uno que este programa lea");
    t.recordCount = u32At(b + 4);
    t.headerLength = u16At(b + 8);
    t.recordLength = u16At(b + 10);
    t.codePageMark = static_cast<unsigned char>(b[29]);

    // A length of 1 would leave room for the deletion byte alone.
    if (t.recordLength <= 1)
        return fail("la longitud de registro del encabezado no es válida");
    // The smallest header is 32 + 32 + 1 = 65 bytes: the fixed part, one descriptor and the end
    // mark.
    if (t.headerLength < kHeaderSize + kDescriptorSize + 1)
        return fail("la longitud del encabezado no es válida");
    // From here on, a position below headerLength lies inside the file; the reads in the
    // descriptor loop depend on this.
    if (t.headerLength > size)
        return fail("el encabezado declara más bytes de los que tiene el archivo");

    const bool newer = isNewerVariant(t.version);
    int pos = kHeaderSize;
    // Starts past the deletion byte. Fields of 10 and 5 bytes get offsets 1 and 11, and the record
    // length must then be 16.
    int offset = 1;
    for (;;) {
        if (pos >= t.headerLength)
            return fail("falta la marca de fin de la lista de campos");
        // Tested before a full descriptor is required, since the end mark may be the last byte of
        // the header.
        if (static_cast<unsigned char>(b[pos]) == 0x0D)
            break;
        if (pos + kDescriptorSize > t.headerLength)
            return fail("falta la marca de fin de la lista de campos");
        const char* d = b + pos;
        FieldInfo f;
        int nameLen = 0;
        // A name that fills all 11 bytes has no closing NUL, hence the bound.
        while (nameLen < 11 && d[nameLen] != '\0')
            ++nameLen;
        f.name = QString::fromLatin1(d, nameLen);
        f.type = d[11];
        // Read as unsigned: a width of 254 would turn negative through a signed char.
        f.length = static_cast<unsigned char>(d[16]);
        f.decimals = static_cast<unsigned char>(d[17]);
        f.flags = newer ? static_cast<unsigned char>(d[18]) : 0;
        // The offset comes from summing the widths, not from the descriptor, so it holds for both
        // variants.
        f.offset = offset;
        offset += f.length;
        if (offset > t.recordLength)
            return fail("las longitudes de los campos no suman la longitud del registro");
        // The index is taken before push_back, so it is this field's own. With several fields of
        // type '0' the first one counts.
        if (f.type == '0' && t.nullFlagsField < 0)
            t.nullFlagsField = int(t.fields.size());
        t.fields.push_back(std::move(f));
        pos += kDescriptorSize;
    }
    t.terminatorPos = pos;
    if (t.fields.empty())
        return fail("la tabla no tiene campos");
    if (offset != t.recordLength)
        return fail("las longitudes de los campos no suman la longitud del registro");
    // With one field the mark is at 64, so a newer header needs at least 64 + 1 + 263 = 328 bytes.
    if (newer && qint64(pos) + 1 + kBacklinkSize > t.headerLength)
        return fail("el encabezado no tiene lugar para el enlace con la base de datos");
    // Computed in 64 bits because count times length can exceed 32. A file longer than the records
    // need is accepted.
    if (qint64(t.headerLength) + qint64(t.recordCount) * t.recordLength > size)
        return fail("los registros que declara el encabezado no caben en el archivo");
    return t;
}

Value decodeField(const char* p, const FieldInfo& f, int codePage)
{
    const int n = f.length;
    switch (f.type) {
    case 'C': return Value::text(decodeCodePage(QByteArray(p, n), codePage));
    case 'N':
    case 'F': {
        std::string s(p, size_t(n));
        for (char& c : s) {
            if (c == '\0')
                c = ' ';
        }
        // A blank number and an unreadable one (an overflow mark) both read as 0.
        return Value::number(Decimal::parse(std::string_view(s)).value_or(Decimal()));
    }
    case 'D': {
        if (n != 8 || isBlankOrNul(p, n))
            return Value::date(QDate());
        const int y = digitsAt(p, 4), m = digitsAt(p + 4, 2), d = digitsAt(p + 6, 2);
        if (y <= 0 || m < 0 || d < 0)
            return Value::date(QDate());
        const QDate date(y, m, d);
        return Value::date(date.isValid() ? date : QDate());
    }
    case 'L': {
        if (n < 1)
            return Value::logical(false);
        const char c = p[0];
        return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    case 'I':
        if (n != 4)
            return {};
        return Value::number(Decimal::fromInt(qint32(u32At(p))));
    case 'Y':
        if (n != 8)
            return {};
        return Value::number(Decimal::fromRaw(i128(qint64(u64At(p))) * pow10i(Decimal::kScale - 4)));
    case 'B': {
        if (n != 8)
            return {};
        const quint64 bits = u64At(p);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (!std::isfinite(v) || std::fabs(v) > 1e18)
            return Value::number(Decimal());
        return Value::number(Decimal::fromDouble(v, 10));
    }
    case 'T': {
        if (n != 8)
            return {};
        const qint64 day = u32At(p);
        const quint32 ms = u32At(p + 4);
        const QDate date = day > 0 ? QDate::fromJulianDay(day) : QDate();
        if (!date.isValid())
            return Value::dateTime(QDateTime());
        return Value::dateTime(QDateTime(date, QTime(0, 0).addMSecs(int(ms % 86400000u))));
    }
    default: return {};
    }
}

Value emptyValueOf(const FieldInfo& f)
{
    switch (f.type) {
    case 'C': return Value::text(QString(f.length, QLatin1Char(' ')));
    case 'N':
    case 'F':
    case 'I':
    case 'Y':
    case 'B': return Value::number(Decimal());
    case 'D': return Value::date(QDate());
    case 'L': return Value::logical(false);
    case 'T': return Value::dateTime(QDateTime());
    default: return {};
    }
}

bool encodeField(const FieldInfo& f, const Value& v, int codePage, char* out, QString* reason)
{
    const int n = f.length;
    switch (f.type) {
    case 'C': {
        if (v.kind() != ValueKind::Text)
            return wrongKind(f, reason);
        bool ok = true;
        const QByteArray bytes = encodeCodePage(v.asText(), codePage, &ok);
        if (!ok) {
            if (reason)
                *reason = QStringLiteral("el texto tiene caracteres que el campo %1 no puede guardar").arg(f.name);
            return false;
        }
        const int k = std::min<int>(n, int(bytes.size()));
        std::memcpy(out, bytes.constData(), size_t(k));
        std::memset(out + k, ' ', size_t(n - k));
        return true;
    }
    case 'N':
    case 'F': {
        if (v.kind() != ValueKind::Number)
            return wrongKind(f, reason);
        const Decimal d = v.asNumber();
        const QString shown = d.toString();
        QByteArray s;
        const NumberFit fit = fitNumber(d, n, f.decimals, &s);
        if (fit == NumberFit::TooManyDecimals) {
            if (reason)
                *reason = QStringLiteral("el valor %1 tiene más decimales de los %2 del campo %3")
                              .arg(shown, QString::number(f.decimals), f.name);
            return false;
        }
        if (fit != NumberFit::Fits) {
            if (reason)
                *reason = QStringLiteral("el valor %1 no cabe en el campo %2 (ancho %3, %4 decimales)")
                              .arg(shown, f.name, QString::number(n), QString::number(f.decimals));
            return false;
        }
        std::memset(out, ' ', size_t(n - s.size()));
        std::memcpy(out + (n - s.size()), s.constData(), size_t(s.size()));
        return true;
    }
    case 'D': {
        if (v.kind() != ValueKind::Date || n != 8)
            return wrongKind(f, reason);
        const QDate d = v.asDate();
        if (!d.isValid()) {
            std::memset(out, ' ', 8);
            return true;
        }
        if (d.year() < 1 || d.year() > 9999) {
            if (reason)
                *reason = QStringLiteral("la fecha no cabe en el campo %1").arg(f.name);
            return false;
        }
        const QByteArray s = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        std::memcpy(out, s.constData(), 8);
        return true;
    }
    case 'L':
        if (v.kind() != ValueKind::Logical || n < 1)
            return wrongKind(f, reason);
        out[0] = v.asLogical() ? 'T' : 'F';
        std::memset(out + 1, ' ', size_t(n - 1));
        return true;
    case 'I':
    case 'Y': {
        if (v.kind() != ValueKind::Number || n != (f.type == 'I' ? 4 : 8))
            return wrongKind(f, reason);
        const Decimal d = v.asNumber();
        const int decimals = f.type == 'I' ? 0 : 4;
        const i128 unit = pow10i(Decimal::kScale - decimals);
        const i128 scaled = d.raw() / unit;
        const bool exact = d.raw() % unit == 0;
        const bool inRange = f.type == 'I' ? (scaled >= INT32_MIN && scaled <= INT32_MAX)
                                           : (scaled >= INT64_MIN && scaled <= INT64_MAX);
        if (!exact || !inRange) {
            if (reason)
                *reason = QStringLiteral("el valor %1 no cabe en el campo %2").arg(d.toString(), f.name);
            return false;
        }
        if (f.type == 'I')
            putU32(out, quint32(qint32(scaled)));
        else
            putU64(out, quint64(qint64(scaled)));
        return true;
    }
    case 'B': {
        if (v.kind() != ValueKind::Number || n != 8)
            return wrongKind(f, reason);
        const double x = v.asNumber().toDouble();
        quint64 bits;
        std::memcpy(&bits, &x, sizeof bits);
        putU64(out, bits);
        return true;
    }
    case 'T': {
        if (v.kind() != ValueKind::DateTime || n != 8)
            return wrongKind(f, reason);
        const QDateTime t = v.asDateTime();
        if (!t.isValid()) {
            std::memset(out, 0, 8);
            return true;
        }
        putU32(out, quint32(t.date().toJulianDay()));
        putU32(out + 4, quint32(t.time().msecsSinceStartOfDay()));
        return true;
    }
    default:
        if (reason)
            *reason = QStringLiteral("el campo %1 es de un tipo que este programa no escribe").arg(f.name);
        return false;
    }
}

// Bits are numbered in field order over the fields flagged 0x02, leaving out _NullFlags itself. If
// A and C are nullable and B is not, A has bit 0 and C bit 1.
int nullFlagBit(const TableLayout& layout, int field)
{
    if (layout.nullFlagsField < 0 || field < 0 || field >= int(layout.fields.size()))
        return -1;
    int bit = 0;
    int mine = -1;
    for (int i = 0; i < int(layout.fields.size()); ++i) {
        const FieldInfo& f = layout.fields[size_t(i)];
        // The loop runs on past the wanted field because one 'V' or 'Q' anywhere, even later,
        // makes the numbering unusable.
        if (f.type == 'V' || f.type == 'Q')
            return -1;
        if (i == layout.nullFlagsField || !(f.flags & 0x02))
            continue;
        if (i == field)
            mine = bit;
        ++bit;
    }
    // A one-byte _NullFlags holds bits 0 to 7, so a ninth nullable field gets -1.
    if (mine < 0 || mine >= 8 * layout.fields[size_t(layout.nullFlagsField)].length)
        return -1;
    return mine;
}

}  // namespace talvero
