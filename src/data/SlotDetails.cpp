#include "data/SlotDetails.h"

#include "data/AtomicFile.h"
#include "data/ClassTableFields.h"
#include "data/NativeName.h"
#include "data/TeacherFolder.h"
#include "data/Variables.h"

#include <QDate>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvero {

namespace {

QString slotName(int k, int n, const char* suffix)
{
    return QStringLiteral("I%1%2%3").arg(k).arg(n, 2, 10, QChar(u'0')).arg(QLatin1String(suffix));
}

QString osError(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// Closes a file descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

int openForReading(const QString& path)
{
    return ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

// Reads up to `size` bytes; the count read, or -1.
ssize_t readSome(int fd, char* data, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += size_t(n);
    }
    return ssize_t(got);
}

constexpr size_t kChunk = 1 << 20;

bool sameContents(const QString& a, const QString& b)
{
    const Fd fa(openForReading(a)), fb(openForReading(b));
    struct stat sa {};
    struct stat sb {};
    if (fa.get() < 0 || fb.get() < 0 || ::fstat(fa.get(), &sa) != 0 || ::fstat(fb.get(), &sb) != 0
        || sa.st_size != sb.st_size)
        return false;
    QByteArray ba(qsizetype(kChunk), Qt::Uninitialized), bb(qsizetype(kChunk), Qt::Uninitialized);
    for (;;) {
        const ssize_t na = readSome(fa.get(), ba.data(), kChunk);
        const ssize_t nb = readSome(fb.get(), bb.data(), kChunk);
        if (na < 0 || na != nb || std::memcmp(ba.constData(), bb.constData(), size_t(na)) != 0)
            return false;
        if (na == 0)
            return true;
    }
}

// Copies `from` to `to`, a name not taken yet, as one new file on the disk (nothing under
// that name when it returns false).
bool copyToNewFile(const QString& from, const QString& to, QString* reason)
{
    const Fd in(openForReading(from));
    if (in.get() < 0) {
        *reason = osError(errno);
        return false;
    }
    AtomicFile out(to);
    if (!out.create()) {
        *reason = out.reason();
        return false;
    }
    QByteArray buffer(qsizetype(kChunk), Qt::Uninitialized);
    for (;;) {
        const ssize_t n = readSome(in.get(), buffer.data(), kChunk);
        if (n < 0) {
            *reason = osError(errno);
            return false;
        }
        if (n == 0)
            break;
        if (!out.write(QByteArray::fromRawData(buffer.constData(), qsizetype(n)))) {
            *reason = out.reason();
            return false;
        }
    }
    if (out.sync() && out.commit())
        return true;
    *reason = out.reason();
    return false;
}

// The slot-detail file of `path` copied aside as "<class>-dañado-<date>.mem" beside it (the
// panel's clean-up leaves such names alone); a copy already there with the same bytes is
// taken as it is. The copy's path, or none with `reason` set.
std::optional<QString> keepDamagedCopy(const QString& path, QString* reason)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    QString stem = path.mid(slash + 1);
    if (const qsizetype dot = stem.lastIndexOf(QLatin1Char('.')); dot > 0)
        stem.truncate(dot);
    stem += QStringLiteral("-dañado-") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (int n = 1; n <= 99; ++n) {
        const QString copy = folder + stem + (n > 1 ? QStringLiteral("-%1").arg(n) : QString())
                             + QStringLiteral(".mem");
        struct stat st {};
        if (::lstat(nativeName(copy).constData(), &st) == 0) {
            if (S_ISREG(st.st_mode) && sameContents(path, copy))
                return copy;
            continue;
        }
        if (copyToNewFile(path, copy, reason))
            return copy;
        return std::nullopt;
    }
    *reason = QStringLiteral("hay demasiadas copias de hoy");
    return std::nullopt;
}

// Empty when the file at `path` may be replaced: it is missing, or a regular file that may be
// written, copied aside first when it is damaged. Otherwise why it may not.
QString replaceRefusal(const QString& path)
{
    const QByteArray native = nativeName(path);
    const QString who = shownName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT
                   ? QString()
                   : QStringLiteral("No se pueden grabar los detalles en el archivo %1: %2.").arg(who, osError(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("No se pueden grabar los detalles: el archivo %1 es un enlace a otro archivo.").arg(who);
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("No se pueden grabar los detalles: %1 no es un archivo.").arg(who);
    // No write permission at all is the read-only mark: refused for root too.
    if ((st.st_mode & 0222) == 0 || ::access(native.constData(), W_OK) != 0)
        return QStringLiteral("No se pueden grabar los detalles en el archivo %1: es de solo lectura.").arg(who);
    QString why;
    MemReadFailure failure = MemReadFailure::None;
    if (readMemFile(path, &why, &failure) || failure == MemReadFailure::None)
        return QString();
    if (failure == MemReadFailure::Refused)
        return why;
    QString reason;
    if (!keepDamagedCopy(path, &reason))
        return QStringLiteral("No se pueden grabar los detalles: el archivo %1 está dañado y no se pudo guardar una "
                              "copia de él (%2).")
            .arg(who, reason);
    return QString();
}

bool refuseEmptyPath(const QString& path, QString* error)
{
    if (!path.isEmpty())
        return false;
    if (error)
        *error = QStringLiteral("Nombre de archivo de detalles no válido");
    return true;
}

}  // namespace

QString SlotDetails::descriptionName(int k, int n)
{
    return slotName(k, n, "D");
}

QString SlotDetails::dateName(int k, int n)
{
    return slotName(k, n, "F");
}

QString SlotDetails::reinforcementDescriptionName(int k, int n)
{
    return slotName(k, n, "DR");
}

QString SlotDetails::reinforcementDateName(int k, int n)
{
    return slotName(k, n, "FR");
}

const QStringList& SlotDetails::names()
{
    static const QStringList list = [] {
        QStringList names;
        for (auto name : {&descriptionName, &dateName})
            for (int k = 1; k <= 3; ++k)
                for (int n = 1; n <= kSlotsPerInsumo; ++n)
                    names << name(k, n);
        for (auto name : {&reinforcementDescriptionName, &reinforcementDateName})
            for (int k = 1; k <= 3; ++k)
                for (int n = 1; n <= kReinforcementSlots; ++n)
                    names << name(k, n);
        return names;
    }();
    return list;
}

bool SlotDetails::isDateName(const QString& name)
{
    return name.endsWith(QLatin1Char('F'), Qt::CaseInsensitive)
           || name.endsWith(QStringLiteral("FR"), Qt::CaseInsensitive);
}

void SlotDetails::setBlank(Variables& vars)
{
    const Value blankText = Value::text(QString(20, QLatin1Char(' ')));
    const Value blankDate = Value::date(QDate());
    for (const QString& name : names())
        vars.set(name, isDateName(name) ? blankDate : blankText);
}

void SlotDetails::release(Variables& vars)
{
    for (const QString& name : names())
        vars.remove(name);
}

bool SlotDetails::load(Variables& vars, const QString& path, QString* error)
{
    return vars.loadNarrow(path, names(), error);
}

bool SlotDetails::save(const Variables& vars, const QString& path, QString* error)
{
    if (const QString refusal = replaceRefusal(path); !refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return false;
    }
    return vars.save(path, names(), error);
}

bool SlotDetails::prepare(Variables& vars, const QString& path, QString* error)
{
    setBlank(vars);
    struct stat st {};
    if (::lstat(nativeName(path).constData(), &st) != 0 && errno == ENOENT)
        return save(vars, path, error);
    QString why;
    MemReadFailure failure = MemReadFailure::None;
    if (vars.loadNarrow(path, names(), &why, &failure))
        return true;
    if (failure == MemReadFailure::Damaged) {
        QString reason;
        if (const std::optional<QString> copy = keepDamagedCopy(path, &reason))
            why += QStringLiteral("\rSe guardó una copia del archivo en %1").arg(shownName(*copy));
        else
            why += QStringLiteral("\rNo se pudo guardar una copia del archivo (%1)").arg(reason);
    }
    if (error)
        *error = why;
    return false;
}

QString SlotDetails::pathOf(const Variables& vars, const TeacherFolder& folder)
{
    return folder.pathFor(vars.text(QStringLiteral("filtro1"))).value_or(QString());
}

bool SlotDetails::save(const Variables& vars, const TeacherFolder& folder, QString* error)
{
    const QString path = pathOf(vars, folder);
    return !refuseEmptyPath(path, error) && save(vars, path, error);
}

bool SlotDetails::reload(Variables& vars, const TeacherFolder& folder, QString* error)
{
    const QString path = pathOf(vars, folder);
    return !refuseEmptyPath(path, error) && load(vars, path, error);
}

}  // namespace talvero
