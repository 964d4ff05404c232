#pragma once
// The bytes of a dBase table: header checks and the field codec. Table uses these for every
// opening, read and write; the fuzz target feeds them arbitrary files.

#include "data/Table.h"
#include "data/Value.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace talvero {

struct TableLayout {
    unsigned char version = 0;
    quint32 recordCount = 0;
    int headerLength = 0;   // as stored: offset of the first record
    int recordLength = 0;   // deletion byte included
    int terminatorPos = 0;  // offset of the 0x0D after the descriptors
    unsigned char codePageMark = 0;
    std::vector<FieldInfo> fields;
    int nullFlagsField = -1;  // index of the hidden _NullFlags field (type '0'), or -1

    qint64 recordPos(int recno) const { return qint64(headerLength) + qint64(recno - 1) * recordLength; }
};

// 0x30..0x32: the newer variant (backlink area, meaningful flags and descriptor offsets).
bool isNewerVariant(unsigned char version);

// Checks the header and the descriptors of a whole table file against its size. Returns the
// layout, or nullopt with `reason` set to a short Spanish text (without the file name).
[[nodiscard]] std::optional<TableLayout> parseTableHeader(const QByteArray& file, QString* reason);

// A field's value from its bytes (f.length bytes at p).
Value decodeField(const char* p, const FieldInfo& f, int codePage);
// The blank or 0 of a field's kind, as read at the end of a table.
Value emptyValueOf(const FieldInfo& f);
// Encodes `v` into f.length bytes at `out`; false with `reason` when the value is of the
// wrong kind, does not fit the width and decimals, or the type is not written here.
[[nodiscard]] bool encodeField(const FieldInfo& f, const Value& v, int codePage, char* out, QString* reason);

// Bit of `field` in _NullFlags, or -1 (not nullable, no _NullFlags, or a layout whose
// variable-length fields share the flags).
int nullFlagBit(const TableLayout& layout, int field);

}  // namespace talvero
