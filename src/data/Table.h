#pragma once
// A dBase table file (.dbf), read and written in place.
//
// Records are numbered from 1. Every change is written to the file at once and reaches the
// disk within a second (see DiskFlusher), and at once when the table is closed; the record
// count never changes here. Bytes this class does not understand (header reserved bytes,
// flags, backlink area, field types it does not decode) are kept as they are.

#include "data/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace talvero {

enum class OpenMode { Shared, Exclusive };

struct FieldInfo {
    QString name;     // as stored (ASCII), compare without regard to case
    char type = 'C';  // C N F D L M G P I B Y T 0 ...
    int length = 0;
    int decimals = 0;
    int offset = 0;           // within the record, the deletion byte counted (first field at 1)
    unsigned char flags = 0;  // newer variant only, else 0
};

struct NewNumericField {
    QString name;
    int length = 5;
    int decimals = 2;
    Decimal initial;  // written into every record
};

class Table {
public:
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Opens and checks the file. Exclusive takes an OS lock on the file and is refused
    // while another opening (in this or another process) holds it; shared is refused while
    // an exclusive opening holds it. On failure returns null and sets `error` to a
    // Spanish message that names the file.
    [[nodiscard]] static std::unique_ptr<Table> open(const QString& path, OpenMode mode, QString* error);

    QString path() const;
    QString name() const;  // base name without extension, as on disk
    OpenMode mode() const;
    unsigned char version() const;
    int codePage() const;  // 1252, 437, 850, 852, 1250, 1251
    QDate lastUpdate() const;

    int recordCount() const;
    const std::vector<FieldInfo>& fields() const;
    int fieldIndex(const QString& name) const;  // -1 when absent; without regard to case
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    bool isDeleted(int recno) const;
    // Field value of a record. C: text with its trailing blanks as stored (decoded from the
    // code page); N/F: number (blank = 0); D: date (blank = null date); L: logical;
    // I/B/Y: number; T: date-time; others: undefined. At the end of the table (recordCount()+1)
    // the blank or 0 of the field's kind; other records out of range: undefined.
    Value value(int recno, int field) const;
    Value value(int recno, const QString& name) const;
    QByteArray rawField(int recno, int field) const;

    // Writes a field of a record through to the file and stamps the header date.
    // Text is encoded to the code page and padded or cut to the width; a number that
    // does not fit the width and decimals is refused (returns false, `error` set), as
    // is a value of the wrong kind. Out of range record: nothing is written, returns false.
    [[nodiscard]] bool setValue(int recno, int field, const Value& v, QString* error = nullptr);
    [[nodiscard]] bool setValue(int recno, const QString& name, const Value& v, QString* error = nullptr);

    // Takes what was written to the disk now rather than within the second; false when that
    // failed, or when a flush within the second failed and has not been told yet.
    [[nodiscard]] bool flush();

    // Replace a field in every record, or only where `where(recno)` holds.
    [[nodiscard]] bool replaceAll(const QString& name, const Value& v, const std::function<bool(int recno)>& where = {},
                                  QString* error = nullptr);

    // Adds numeric fields: the new file is written beside the old one, flushed and renamed
    // over it; the old file is kept as <name>.bak (an older one is replaced). Header bytes,
    // backlink and _NullFlags (kept last) are preserved; names are stored in upper case.
    // Needs an exclusive opening, which still holds afterwards. On failure the original
    // stays as it was, the table stays open as before and `error` is set.
    [[nodiscard]] bool addNumericFields(const std::vector<NewNumericField>& fields, QString* error);

private:
    Table();
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace talvero
