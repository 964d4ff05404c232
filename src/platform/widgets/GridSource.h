#pragma once
// What a grid reads and writes: the records of one table in stored order, with a record
// pointer that the grid's current row follows.

#include "data/Table.h"
#include "data/Value.h"

#include <QString>
#include <optional>

namespace talvero {

class GridSource {
public:
    virtual ~GridSource() = default;
    virtual int recordCount() const = 0;
    // Record pointer: 1..recordCount(), recordCount()+1 past the last record.
    virtual int recno() const = 0;
    virtual void goTo(int recno) = 0;
    // Any record, without moving the pointer.
    virtual Value value(int recno, const QString& field) const = 0;
    // Writes a field of the record under the pointer.
    virtual bool set(const QString& field, const Value& v) = 0;
    // Why the last set() failed.
    virtual QString lastError() const { return {}; }
    virtual std::optional<FieldInfo> field(const QString& name) const = 0;
};

}  // namespace talvero
