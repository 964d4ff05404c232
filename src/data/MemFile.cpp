#include "data/MemFile.h"

#include "data/AtomicFile.h"
#include "data/CodePage.h"
#include "data/NativeName.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace talvero {

namespace {

constexpr int kHeader = 32;
constexpr int kNameBytes = 11;
constexpr char kEnd = 0x1A;
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

double readDouble(const char* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);  // little-endian on every machine we build for
    return v;
}

void appendDouble(QByteArray& out, double v)
{
    char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    out.append(b, sizeof v);
}

// Without the cast a byte such as 0x80 would be -128 where char is signed, and would spoil the
// sizes built from it.
unsigned u8(const QByteArray& b, qsizetype i)
{
    return static_cast<unsigned char>(b[i]);
}

// Decimals shown by a number's shortest exact text ("8.12" -> 2).
int decimalsOf(const Decimal& d)
{
    const QString s = d.toString();
    const qsizetype dot = s.indexOf(u'.');
    return dot < 0 ? 0 : int(s.size() - dot - 1);
}

class Decoder {
public:
    // Keeps a reference, so the bytes must outlive the decoder.
    explicit Decoder(const QByteArray& b) : m_b(b) {}

    std::optional<std::vector<MemVar>> run(QString* error)
    {
        std::vector<MemVar> vars;
        // Zero bytes is an error, while a file holding just the end mark decodes to an empty list;
        // encodeMem writes exactly that for no variables.
        if (m_b.isEmpty())
            return fail(error, QStringLiteral("el archivo está vacío"));
        while (m_pos < m_b.size()) {
            if (m_b[m_pos] == kEnd) {
                // The mark counts only where a variable would start; a 0x1A inside a value has
                // already been consumed by readVar.
                if (m_pos + 1 != m_b.size())
                    return fail(error, QStringLiteral("hay datos después de la marca final (posición %1)").arg(m_pos));
                return vars;
            }
            MemVar v;
            if (!readVar(v, false))
                return fail(error, m_error);
            vars.push_back(std::move(v));
        }
        // No end marker: accepted, since every variable ended exactly at the end of the file.
        return vars;
    }

private:
    std::nullopt_t fail(QString* error, const QString& what)
    {
        if (error)
            *error = what;
        return std::nullopt;
    }

    bool bad(const QString& what)
    {
        m_error = what;
        return false;
    }

    bool need(qsizetype n, const QString& name)
    {
        if (m_b.size() - m_pos < n)
            return bad(QStringLiteral("la variable %1 (posición %2) pasa del final del archivo")
                           .arg(name, QString::number(m_pos)));
        return true;
    }

    bool readVar(MemVar& v, bool inArray)
    {
        const qsizetype start = m_pos;
        if (!need(kHeader, QStringLiteral("?")))
            return false;
        const char* h = m_b.constData() + m_pos;
        int nameLen = 0;
        while (nameLen < kNameBytes && h[nameLen] != 0)
            ++nameLen;
        v.name = decodeCodePage(QByteArray(h, nameLen), kMemTextCodePage);
        if (v.name.isEmpty())
            return bad(QStringLiteral("variable sin nombre en la posición %1").arg(start));
        const unsigned type = static_cast<unsigned char>(h[11]) & 0x7F;
        const unsigned b16 = static_cast<unsigned char>(h[16]);
        const unsigned b17 = static_cast<unsigned char>(h[17]);
        m_pos += kHeader;

        switch (type) {
        case 'C': {
            const qsizetype len = qsizetype(b16 | (b17 << 8));
            if (!need(len, v.name))
                return false;
            QByteArray raw = m_b.mid(m_pos, len);
            m_pos += len;
            const qsizetype nul = raw.indexOf('\0');
            if (nul >= 0)
                raw.truncate(nul);
            v.rawText = raw;
            v.value = Value::text(decodeCodePage(raw, kMemTextCodePage));
            return true;
        }
        case 'N': {
            if (!need(8, v.name))
                return false;
            const double d = readDouble(m_b.constData() + m_pos);
            m_pos += 8;
            v.width = int(b16);
            v.decimals = int(b17);
            // The number as the writer shows it, with the stored decimals (201401.18 stays
            // 201401.18; 3.1415926499999998 stored with 8 decimals is 3.14159265).
            v.value = Value::number(Decimal::fromDouble(d, v.decimals));
            return true;
        }
        case 'D': {
            if (!need(8, v.name))
                return false;
            const double d = readDouble(m_b.constData() + m_pos);
            m_pos += 8;
            QDate date;
            // Below day 1 (0 is how an empty date is written) or >= 1e99 is the empty date;
            // nothing real lies between 1e8 and 1e99.
            if (d >= 1 && d < 1e8)
                date = QDate::fromJulianDay(qint64(std::floor(d)));
            v.value = Value::date(date);
            return true;
        }
        case 'L': {
            if (!need(1, v.name))
                return false;
            v.value = Value::logical(m_b[m_pos] != 0);
            m_pos += 1;
            return true;
        }
        case 'A': {
            if (inArray)
                return bad(QStringLiteral("la variable %1 (posición %2) es una matriz dentro de otra")
                               .arg(v.name, QString::number(start)));
            if (!need(4, v.name))
                return false;
            v.isArray = true;
            v.rows = int(u8(m_b, m_pos) | (u8(m_b, m_pos + 1) << 8));
            v.columns = int(u8(m_b, m_pos + 2) | (u8(m_b, m_pos + 3) << 8));
            m_pos += 4;
            const qint64 count = qint64(v.rows) * qMax(v.columns, 1);
            if (count * (kHeader + 1) > m_b.size() - m_pos)
                return bad(QStringLiteral("la matriz %1 (posición %2) pasa del final del archivo")
                               .arg(v.name, QString::number(start)));
            v.elements.reserve(size_t(count));
            for (qint64 i = 0; i < count; ++i) {
                MemVar e;
                if (!readVar(e, true))
                    return false;
                v.elements.push_back(std::move(e));
            }
            v.value = Value();
            return true;
        }
        default:
            return bad(QStringLiteral("tipo desconocido 0x%1 de la variable %2 (posición %3)")
                           .arg(QString::number(static_cast<unsigned char>(h[11]), 16)
                                    .rightJustified(2, QLatin1Char('0')),
                                v.name, QString::number(start)));
        }
    }

    const QByteArray& m_b;
    qsizetype m_pos = 0;
    QString m_error;
};

void appendHeader(QByteArray& out, const QByteArray& name, char type, unsigned b16, unsigned b17)
{
    char h[kHeader] = {};
    // At most 10 bytes go into the zeroed header, which leaves byte 10 as the NUL that ends the
    // name.
    std::memcpy(h, name.constData(), size_t(qMin<qsizetype>(name.size(), 10)));
    h[11] = type;
    h[16] = char(b16 & 0xFF);
    h[17] = char(b17 & 0xFF);
    out.append(h, kHeader);
}

// The stored bytes when they still say the value's text (a text read in another code page
// is written back as it came), else the text in Windows-1252.
QByteArray textBytes(const MemVar& v)
{
    const QString text = v.value.asText();
    if (!v.rawText.isNull() && decodeCodePage(v.rawText, kMemTextCodePage) == text)
        return v.rawText;
    return encodeCodePage(text, kMemTextCodePage);
}

void appendVar(QByteArray& out, const QByteArray& name, const MemVar& v)
{
    switch (v.value.kind()) {
    case ValueKind::Text:
    case ValueKind::DateTime: {
        // A date and time has no kind of its own in these files: it is kept as its text.
        QByteArray bytes = v.value.kind() == ValueKind::Text
                               ? textBytes(v)
                               : v.value.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        bytes.truncate(0xFFFE);
        const unsigned len = unsigned(bytes.size() + 1);
        appendHeader(out, name, 'C', len & 0xFF, len >> 8);
        out.append(bytes);
        out.append('\0');
        return;
    }
    case ValueKind::Number: {
        const Decimal d = v.value.asNumber();
        int width = v.width, decimals = v.decimals;
        if (width <= 0) {
            decimals = decimalsOf(d);
            width = decimals == 0 ? 10 : 11 + decimals;
        }
        appendHeader(out, name, 'N', unsigned(width), unsigned(decimals));
        appendDouble(out, d.toDouble());
        return;
    }
    case ValueKind::Date: {
        const QDate date = v.value.asDate();
        appendHeader(out, name, 'D', 0, 0);
        appendDouble(out, date.isValid() ? double(date.toJulianDay()) : 0.0);
        return;
    }
    case ValueKind::Logical:
    case ValueKind::Undefined:
        // An undefined variable is written as false, the value of a declared but unset one.
        appendHeader(out, name, 'L', 1, 0);
        out.append(v.value.asLogical() ? '\1' : '\0');
        return;
    }
}

}  // namespace

std::optional<std::vector<MemVar>> decodeMem(const QByteArray& bytes, QString* error)
{
    return Decoder(bytes).run(error);
}

QByteArray encodeMem(const std::vector<MemVar>& vars)
{
    QByteArray out;
    for (const MemVar& v : vars) {
        if (v.name.isEmpty() || v.name.size() > 10)
            continue;
        bool ok = false;
        const QByteArray name = encodeCodePage(v.name.toUpper(), kMemTextCodePage, &ok);
        if (!ok || name.contains('\0'))
            continue;
        if (v.isArray) {
            const int rows = qBound(0, v.rows, 0xFFFF);
            const int columns = qBound(0, v.columns, 0xFFFF);
            const size_t count = size_t(rows) * size_t(qMax(columns, 1));
            appendHeader(out, name, 'A', 0, 0);
            const char dims[4] = {char(rows & 0xFF), char(rows >> 8), char(columns & 0xFF), char(columns >> 8)};
            out.append(dims, 4);
            for (size_t i = 0; i < count; ++i)
                appendVar(out, name, i < v.elements.size() ? v.elements[i] : MemVar{});
            continue;
        }
        appendVar(out, name, v);
    }
    out.append(kEnd);
    return out;
}

std::optional<std::vector<MemVar>> readMemFile(const QString& path, QString* error, MemReadFailure* failure)
{
    auto fail = [&](MemReadFailure why, const QString& text) -> std::optional<std::vector<MemVar>> {
        if (failure)
            *failure = why;
        if (error)
            *error = text;
        return std::nullopt;
    };
    if (failure)
        *failure = MemReadFailure::None;
    const QString who = shownName(path);
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int e = errno;
        return fail(MemReadFailure::Refused,
                    e == ELOOP ? QStringLiteral("El archivo %1 es un enlace a otro archivo; no se lee").arg(who)
                               : QStringLiteral("No se pudo leer el archivo %1: %2")
                                     .arg(who, QString::fromLocal8Bit(std::strerror(e))));
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(MemReadFailure::Refused,
                    QStringLiteral("No se pudo leer el archivo %1: %2").arg(who, f.errorString()));
    }
    if (f.size() > kMaxFileSize)
        return fail(MemReadFailure::Damaged, QStringLiteral("El archivo %1 está dañado: es demasiado grande").arg(who));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fail(MemReadFailure::Refused,
                    QStringLiteral("No se pudo leer el archivo %1: %2").arg(who, f.errorString()));
    QString why;
    auto vars = decodeMem(bytes, &why);
    if (!vars)
        return fail(MemReadFailure::Damaged, QStringLiteral("El archivo %1 está dañado: %2").arg(who, why));
    return vars;
}

bool writeMemFile(const QString& path, const std::vector<MemVar>& vars, QString* error)
{
    // The whole image is built in memory before the file is written.
    return writeFileAtomically(path, encodeMem(vars), error);
}

}  // namespace talvero
