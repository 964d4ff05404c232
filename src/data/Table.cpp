#include "data/Table.h"

#include "data/AtomicFile.h"
#include "data/CodePage.h"
#include "data/DiskFlusher.h"
#include "data/NativeName.h"
#include "data/TableFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvero {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(shownName(path));
}

QString osError(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// An open-file-description lock: it conflicts with every other opening, in this process
// too, and with the record locks other programs take with fcntl or lockf.
bool lockWhole(int fd, bool exclusive)
{
    struct flock fl;
    // Open-file-description locks require l_pid to be 0, which this clears along with the rest.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // Length 0 reaches to the end of the file, however far it grows.
    fl.l_len = 0;
    // Does not wait: a conflicting lock makes it fail at once, with the cause in errno for the
    // caller.
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// Repeats until everything is written, since pwrite may write less than asked or be interrupted by
// a signal. On failure errno holds the cause for the caller's message.
bool writeAll(int fd, const char* data, qint64 size, qint64 pos)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(pos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            // A write of 0 bytes sets no errno, so one is supplied; looping on could go on
            // forever.
            errno = EIO;
            return false;
        }
        data += n;
        size -= n;
        pos += n;
    }
    return true;
}

bool readAll(int fd, char* data, qint64 size)
{
    qint64 pos = 0;
    while (pos < size) {
        const ssize_t n = ::pread(fd, data + pos, size_t(size - pos), off_t(pos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;  // the file shrank while it was read
            return false;
        }
        pos += n;
    }
    return true;
}

// Expects a pointer to byte 1 of the file header. The year is stored modulo 100 (2031 as 31),
// which lastUpdate reads back as 2000 + 31.
void stampDate(char* header3, const QDate& day)
{
    header3[0] = char(day.year() % 100);
    header3[1] = char(day.month());
    header3[2] = char(day.day());
}

// Accepts only ASCII letters, digits and underscore. The limit of 10 leaves room for a NUL in the
// 11 name bytes of a field descriptor.
bool plainFieldName(const QString& name)
{
    if (name.isEmpty() || name.size() > 10)
        return false;
    for (QChar c : name) {
        const ushort u = c.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_'))
            return false;
    }
    return true;
}

constexpr qint64 kLargestTable = qint64(1) << 31;

}  // namespace

struct Table::Impl {
    QString path;
    OpenMode mode = OpenMode::Shared;
    std::shared_ptr<DiskFlusher::File> file;  // the open file; flushed after writes and on closing
    bool writable = false;
    QByteArray bytes;  // the file as it stands on disk
    TableLayout layout;
    int codePage = 1252;
    QHash<QString, int> byName;  // lower-case name -> first field of that name

    ~Impl()
    {
        // A closing that wants the answer flushes first (WorkAreas::close).
        if (file && !DiskFlusher::flushAndClose(*file))
            qWarning("No se pudo llevar al disco la tabla %s.", qPrintable(path));
    }

    int fd() const { return file->fd; }

    // Rebuilds everything derived from the layout. Field indexes may shift when fields are added,
    // so byName has to be filled again from scratch.
    void adopt(TableLayout l)
    {
        layout = std::move(l);
        codePage = codePageFromMark(layout.codePageMark);
        byName.clear();
        for (int i = 0; i < int(layout.fields.size()); ++i) {
            const QString key = layout.fields[size_t(i)].name.toLower();
            if (!byName.contains(key))
                byName.insert(key, i);
        }
    }

    bool writeAt(qint64 pos, const char* data, int size, QString* error)
    {
        if (!writeAll(fd(), data, size, pos)) {
            if (error)
                *error = QStringLiteral("No se pudo grabar en la tabla %1: %2.").arg(shown(path), osError(errno));
            return false;
        }
        std::memcpy(bytes.data() + pos, data, size_t(size));
        DiskFlusher::instance().written(file);
        return true;
    }

    bool stampToday(QString* error)
    {
        char now[3];
        stampDate(now, QDate::currentDate());
        // Skips the write when the header already has today's date, so a run of edits on one day
        // touches it once.
        if (std::memcmp(bytes.constData() + 1, now, 3) == 0)
            return true;
        return writeAt(1, now, 3, error);
    }

    // A value written into a nullable field is no longer null.
    bool clearNull(int recno, int field, QString* error)
    {
        const int bit = nullFlagBit(layout, field);
        if (bit < 0)
            return true;
        const FieldInfo& nf = layout.fields[size_t(layout.nullFlagsField)];
        // Flags are packed eight to a byte: bit 10 is in the second byte of the flags field, with
        // mask 4.
        const qint64 pos = layout.recordPos(recno) + nf.offset + bit / 8;
        const char mask = char(1 << (bit % 8));
        const char old = bytes.at(pos);
        if (!(old & mask))
            return true;
        const char now = char(old & ~mask);
        return writeAt(pos, &now, 1, error);
    }

    // Returns -1 for an unknown name and sets the error, so callers only have to test the sign.
    int namedField(const QString& name, QString* error) const
    {
        const int field = byName.value(name.toLower(), -1);
        if (field < 0 && error)
            *error = QStringLiteral("La tabla %1 no tiene el campo %2.").arg(shown(path), name);
        return field;
    }

    // The bytes of `v` for a field (buf holds 256), or false with the reason in `error`.
    bool encodeForWrite(int field, const Value& v, char* buf, QString* error) const
    {
        if (!writable) {
            if (error)
                *error = QStringLiteral("La tabla %1 se abrió solo para lectura; no se puede grabar en ella.")
                             .arg(shown(path));
            return false;
        }
        QString reason;
        if (encodeField(layout.fields[size_t(field)], v, codePage, buf, &reason))
            return true;
        if (error)
            *error = QStringLiteral("No se grabó en la tabla %1: %2.").arg(shown(path), reason);
        return false;
    }
};

Table::Table() : d(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Table::~Table() = default;

std::unique_ptr<Table> Table::open(const QString& path, OpenMode mode, QString* error)
{
    auto fail = [&](const QString& message) -> std::unique_ptr<Table> {
        if (error)
            *error = message;
        return nullptr;
    };
    const QString who = shown(path);
    const QByteArray native = nativeName(path);
    bool writable = true;
    // A link is never followed: whatever it points at is not a table of this folder.
    int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && mode == OpenMode::Shared && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        writable = false;
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT)
            return fail(QStringLiteral("No existe la tabla %1.").arg(who));
        if (e == ELOOP)
            return fail(QStringLiteral("No se puede abrir la tabla %1: es un enlace a otro archivo.").arg(who));
        if (e == EACCES || e == EROFS || e == EPERM) {
            // An exclusive opening needs both permissions: say which one is missing.
            const bool readable = mode == OpenMode::Exclusive
                                  && ::faccessat(AT_FDCWD, native.constData(), R_OK, AT_EACCESS) == 0;
            return fail(
                readable
                    ? QStringLiteral(
                          "No se puede abrir la tabla %1 en forma exclusiva: no hay permiso para escribir en ella.")
                          .arg(who)
                    : QStringLiteral("No se puede abrir la tabla %1: no hay permiso para leerla.").arg(who));
        }
        return fail(QStringLiteral("No se puede abrir la tabla %1: %2.").arg(who, osError(e)));
    }

    std::unique_ptr<Table> t(new Table);
    t->d->file = std::make_shared<DiskFlusher::File>(fd, path);
    t->d->path = path;
    t->d->mode = mode;
    t->d->writable = writable;

    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QStringLiteral("No se puede abrir la tabla %1: no es un archivo.").arg(who));
    if (!lockWhole(fd, mode == OpenMode::Exclusive)) {
        const int e = errno;
        if (e == EAGAIN || e == EACCES) {
            if (mode == OpenMode::Exclusive)
                return fail(
                    QStringLiteral(
                        "La tabla %1 está en uso por otro programa o ventana; no se puede abrir en forma exclusiva.")
                        .arg(who));
            return fail(
                QStringLiteral(
                    "La tabla %1 está abierta en forma exclusiva por otro programa o ventana; no se puede abrir.")
                    .arg(who));
        }
        return fail(QStringLiteral("No se puede bloquear la tabla %1: %2.").arg(who, osError(e)));
    }
    if (qint64(st.st_size) > kLargestTable)
        return fail(QStringLiteral("La tabla %1 es demasiado grande para abrirla.").arg(who));

    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    if (!readAll(fd, bytes.data(), bytes.size()))
        return fail(QStringLiteral("No se puede leer la tabla %1: %2.").arg(who, osError(errno)));
    QString reason;
    std::optional<TableLayout> layout = parseTableHeader(bytes, &reason);
    if (!layout)
        return fail(QStringLiteral("La tabla %1 está dañada y no se puede abrir: %2.").arg(who, reason));
    t->d->bytes = std::move(bytes);
    t->d->adopt(std::move(*layout));
    return t;
}

QString Table::path() const
{
    return d->path;
}

QString Table::name() const
{
    return QFileInfo(d->path).completeBaseName();
}

OpenMode Table::mode() const
{
    return d->mode;
}

unsigned char Table::version() const
{
    return d->layout.version;
}

int Table::codePage() const
{
    return d->codePage;
}

QDate Table::lastUpdate() const
{
    const auto* b = reinterpret_cast<const unsigned char*>(d->bytes.constData());
    const int yy = b[1];
    // A stored year of 100 or more counts from 1900 (124 is 2024); a smaller one counts from 2000
    // (24 is also 2024). An impossible day or month gives a null date.
    const QDate day(yy >= 100 ? 1900 + yy : 2000 + yy, b[2], b[3]);
    return day.isValid() ? day : QDate();
}

int Table::recordCount() const
{
    return int(d->layout.recordCount);
}

const std::vector<FieldInfo>& Table::fields() const
{
    return d->layout.fields;
}

int Table::fieldIndex(const QString& name) const
{
    return d->byName.value(name.toLower(), -1);
}

bool Table::isDeleted(int recno) const
{
    if (recno < 1 || recno > recordCount())
        return false;
    // The first byte of a record is its deletion mark; the fields come after it.
    return d->bytes.at(d->layout.recordPos(recno)) == '*';
}

Value Table::value(int recno, int field) const
{
    if (field < 0 || field >= int(d->layout.fields.size()))
        return {};
    const FieldInfo& f = d->layout.fields[size_t(field)];
    // The position just past the last record reads as an empty record: with 10 records, 11 gives
    // the field's empty value, while 0 or 12 gives a default Value.
    if (recno == recordCount() + 1)
        return emptyValueOf(f);
    if (recno < 1 || recno > recordCount())
        return {};
    return decodeField(d->bytes.constData() + d->layout.recordPos(recno) + f.offset, f, d->codePage);
}

Value Table::value(int recno, const QString& name) const
{
    // An unknown name becomes index -1, for which the other overload returns a default Value.
    return value(recno, fieldIndex(name));
}

QByteArray Table::rawField(int recno, int field) const
{
    if (field < 0 || field >= int(d->layout.fields.size()) || recno < 1 || recno > recordCount())
        return {};
    const FieldInfo& f = d->layout.fields[size_t(field)];
    return d->bytes.mid(d->layout.recordPos(recno) + f.offset, f.length);
}

bool Table::setValue(int recno, int field, const Value& v, QString* error)
{
    if (field < 0 || field >= int(d->layout.fields.size())) {
        if (error)
            *error = QStringLiteral("La tabla %1 no tiene ese campo.").arg(shown(d->path));
        return false;
    }
    if (recno < 1 || recno > recordCount()) {
        if (error)
            *error = QStringLiteral("La tabla %1 no tiene el registro %2.").arg(shown(d->path), QString::number(recno));
        return false;
    }
    char buf[256];
    if (!d->encodeForWrite(field, v, buf, error))
        return false;
    const FieldInfo& f = d->layout.fields[size_t(field)];
    return d->writeAt(d->layout.recordPos(recno) + f.offset, buf, f.length, error) && d->clearNull(recno, field, error)
           && d->stampToday(error);
}

bool Table::setValue(int recno, const QString& name, const Value& v, QString* error)
{
    const int field = d->namedField(name, error);
    return field >= 0 && setValue(recno, field, v, error);
}

bool Table::flush()
{
    return !d->file || DiskFlusher::flushNow(*d->file);
}

bool Table::replaceAll(const QString& name, const Value& v, const std::function<bool(int)>& where, QString* error)
{
    const int field = d->namedField(name, error);
    char buf[256];
    if (field < 0 || !d->encodeForWrite(field, v, buf, error))
        return false;
    const FieldInfo& f = d->layout.fields[size_t(field)];
    bool wrote = false;
    for (int r = 1; r <= recordCount(); ++r) {
        if (where && !where(r))
            continue;
        if (!d->writeAt(d->layout.recordPos(r) + f.offset, buf, f.length, error) || !d->clearNull(r, field, error))
            return false;
        wrote = true;
    }
    return !wrote || d->stampToday(error);
}

bool Table::addNumericFields(const std::vector<NewNumericField>& add, QString* error)
{
    const QString who = shown(d->path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("No se pudieron añadir campos a la tabla %1: %2.").arg(who, why);
        return false;
    };
    if (d->mode != OpenMode::Exclusive)
        return fail(QStringLiteral("la tabla no está abierta en forma exclusiva"));
    if (!d->writable)
        return fail(QStringLiteral("la tabla se abrió solo para lectura"));
    if (add.empty())
        return true;

    const TableLayout& L = d->layout;
    const bool newer = isNewerVariant(L.version);
    QByteArray newData;  // the new fields' bytes of one record
    QStringList seen;
    for (const NewNumericField& nf : add) {
        if (!plainFieldName(nf.name))
            return fail(QStringLiteral("el nombre de campo \"%1\" no es válido").arg(nf.name));
        if (fieldIndex(nf.name) >= 0 || seen.contains(nf.name, Qt::CaseInsensitive))
            return fail(QStringLiteral("el campo %1 ya existe").arg(nf.name));
        seen << nf.name;
        if (nf.length < 1 || nf.length > 20 || nf.decimals < 0 || (nf.decimals > 0 && nf.decimals > nf.length - 2))
            return fail(QStringLiteral("el ancho o los decimales del campo %1 no son válidos").arg(nf.name));
        FieldInfo fi;
        fi.name = nf.name;
        fi.type = 'N';
        fi.length = nf.length;
        fi.decimals = nf.decimals;
        char buf[32];
        QString reason;
        if (!encodeField(fi, Value::number(nf.initial), d->codePage, buf, &reason))
            return fail(reason);
        newData.append(buf, nf.length);
    }

    const int oldCount = int(L.fields.size());
    const int insertAt = L.nullFlagsField >= 0 ? L.nullFlagsField : oldCount;
    const int dataAt = insertAt < oldCount ? L.fields[size_t(insertAt)].offset : L.recordLength;
    const qint64 newRecordLength = qint64(L.recordLength) + newData.size();
    const qint64 newHeaderLength = qint64(L.headerLength) + 32 * qint64(add.size());
    if (newRecordLength > 0xFFFF || newHeaderLength > 0xFFFF)
        return fail(QStringLiteral("la tabla no admite registros tan largos"));

    const char* b = d->bytes.constData();
    QByteArray out;
    out.reserve(newHeaderLength + qint64(L.recordCount) * newRecordLength + 1);
    out.append(b, 32);
    stampDate(out.data() + 1, QDate::currentDate());
    out[8] = char(newHeaderLength & 0xFF);
    out[9] = char(newHeaderLength >> 8);
    out[10] = char(newRecordLength & 0xFF);
    out[11] = char(newRecordLength >> 8);

    auto appendNew = [&]() {
        for (const NewNumericField& nf : add) {
            char desc[32] = {};
            const QByteArray name = nf.name.toUpper().toLatin1();  // as the platform stores names
            std::memcpy(desc, name.constData(), size_t(name.size()));
            desc[11] = 'N';
            desc[16] = char(nf.length);
            desc[17] = char(nf.decimals);
            out.append(desc, 32);
        }
    };
    for (int i = 0; i < oldCount; ++i) {
        if (i == insertAt)
            appendNew();
        out.append(b + 32 + 32 * i, 32);
    }
    if (insertAt == oldCount)
        appendNew();
    if (newer) {
        quint32 offset = 1;
        for (int p = 32; p < int(out.size()); p += 32) {
            for (int k = 0; k < 4; ++k)
                out[p + 12 + k] = char((offset >> (8 * k)) & 0xFF);
            offset += static_cast<unsigned char>(out.at(p + 16));
        }
    }
    // The terminator, the backlink area and whatever else the header holds, as they are.
    out.append(b + L.terminatorPos, L.headerLength - L.terminatorPos);
    for (int r = 1; r <= recordCount(); ++r) {
        const char* rec = b + L.recordPos(r);
        out.append(rec, dataAt);
        out.append(newData);
        out.append(rec + dataAt, L.recordLength - dataAt);
    }
    out.append('\x1A');

    QString reason;
    std::optional<TableLayout> layout = parseTableHeader(out, &reason);
    if (!layout)
        return fail(reason);

    const QFileInfo info(d->path);
    const QString folder = info.absolutePath();
    AtomicFile file(d->path);
    if (!file.create())
        return fail(QStringLiteral("no se pudo crear un archivo nuevo en %1 (%2)").arg(shown(folder), file.reason()));
    if (!file.write(out))
        return fail(QStringLiteral("no se pudo escribir la tabla nueva (%1)").arg(file.reason()));
    if (!file.sync())
        return fail(QStringLiteral("no se pudo guardar la tabla nueva en el disco (%1)").arg(file.reason()));
    if (!lockWhole(file.fd(), true))
        return fail(QStringLiteral("no se pudo bloquear la tabla nueva (%1)").arg(osError(errno)));

    const QString bak = folder + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bak");
    const QByteArray bakNative = nativeName(bak);
    errno = 0;
    bool backedUp = false;
    if (atomicWriteStepAllowed("backup")) {
        if (::unlink(bakNative.constData()) != 0 && errno != ENOENT)
            return fail(QStringLiteral("no se pudo reemplazar la copia %1 (%2)").arg(shown(bak), osError(errno)));
        backedUp = ::link(nativeName(d->path).constData(), bakNative.constData()) == 0;
        if (!backedUp) {
            QString copyError;
            backedUp = writeFileAtomically(bak, d->bytes, &copyError);
        }
    }
    if (!backedUp)
        return fail(QStringLiteral("no se pudo guardar la copia %1 (%2)")
                        .arg(shown(bak), osError(errno ? errno : EIO)));
    if (!file.commit())
        return fail(QStringLiteral("no se pudo poner la tabla nueva en su lugar (%1)").arg(file.reason()));

    {
        // Writes to the old file are in the new one, which is on the disk already.
        std::lock_guard lock(d->file->mutex);
        ::close(d->file->fd);
        d->file->fd = file.release();
    }
    d->bytes = std::move(out);
    d->adopt(std::move(*layout));
    return true;
}

}  // namespace talvero
