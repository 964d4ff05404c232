#pragma once
// Work areas 1 to 3 (letters a to c): a cursor over an open table each.

#include "data/Table.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace talvero {

class WorkAreas;

// The work areas by their use.
namespace area {
inline constexpr int kAssignments = 1;      // g_prof_tmp, selected whenever the panel waits
inline constexpr int kClassTable = 2;       // the class grade table while a class is open
inline constexpr int kSections = 3;         // g_exten while a class is open (letter c)
inline constexpr int kStartUpSections = 2;  // g_exten at start-up, for the first look-up
}  // namespace area

class WorkArea {
public:
    bool isOpen() const { return m_table != nullptr; }
    Table* table() const { return m_table.get(); }
    QString alias() const;  // table name, or empty

    // Cursor. Records are visited in the order (when set), else in stored order, and only
    // those that pass the filter. Past the last one the area is at the end of the table.
    void goTop();
    void skip(int n = 1);
    bool goTo(int recno);  // stored record number; false when out of range
    bool eof() const;
    int recno() const;        // current record number; recordCount()+1 at the end
    int recordCount() const;  // stored records, deleted included, filter ignored

    // The current record. At the end of the table reads give blank or 0 (an empty value of
    // the field's kind) and writes do nothing (and return false).
    Value get(const QString& field) const;
    QString text(const QString& field) const;  // text as stored, trailing blanks kept
    Decimal number(const QString& field) const;
    [[nodiscard]] bool set(const QString& field, const Value& v, QString* error = nullptr);

    // Filter predicate, evaluated against this area's current record.
    void setFilter(std::function<bool(const WorkArea&)> pred);
    void clearFilter();
    bool hasFilter() const { return static_cast<bool>(m_filter); }

    // In-memory order on a field (text compared by its stored bytes, numbers by value).
    void setOrder(const QString& field);
    void clearOrder();
    QString orderField() const { return m_orderField; }
    // First record in order (passing the filter) whose key begins with `key`, compared as
    // far as `key` reaches and no further than the field's width; else the end of the
    // table. Needs an order.
    bool seek(const QString& key);

    // Relation: when this area moves, `child` follows to the first record in its order
    // whose key begins with this area's stored `keyField` value (trailing blanks included),
    // or to its end; at this area's end the child is at its end too. A child without an
    // order is searched in stored order on its field of the same name. Closing either
    // area drops the relation.
    void setRelation(const QString& keyField, int childArea);
    void clearRelation();

private:
    friend class WorkAreas;
    void syncRelation();
    void followInto(WorkArea& child);
    bool passes(int pos);  // the filter, evaluated with the cursor at `pos`
    void moveTo(int pos);
    void buildVisit();
    bool seekBytes(const QByteArray& key);
    void reset(std::unique_ptr<Table> table);
    WorkAreas* m_owner = nullptr;
    int m_number = 0;
    std::unique_ptr<Table> m_table;
    int m_pos = 0;             // index into m_visit, == size at the end
    std::vector<int> m_visit;  // record numbers in visiting order (order applied, no filter)
    std::function<bool(const WorkArea&)> m_filter;
    QString m_orderField;
    QString m_relKey;
    int m_relChild = 0;
    bool m_inFilter = false;
    bool m_inSync = false;
    std::vector<QByteArray> m_textKeys;  // keys of a text order, in m_visit's order
    bool m_numericOrder = false;
    QString m_relKeyInChild;  // key field a parent seeks on when this area has no order
};

class WorkAreas {
public:
    WorkAreas();
    WorkAreas(const WorkAreas&) = delete;
    WorkAreas& operator=(const WorkAreas&) = delete;
    static constexpr int kCount = 3;

    // Area by number 1..3 or letter a..c. An invalid number gives null.
    WorkArea* area(int n);
    WorkArea* area(QChar letter);
    void select(int n);
    int selected() const { return m_selected; }
    WorkArea& current() { return *area(m_selected); }

    // Opens a table into an area (closing what it held) and leaves it at its first record.
    [[nodiscard]] bool open(int n, const QString& path, OpenMode mode, QString* error);
    // Takes what the area's table wrote to the disk now: false with `error` set when that
    // failed, now or in an earlier flush not yet told.
    [[nodiscard]] bool flush(int n, QString* error);
    // Closes an area after flush(); the area is closed also when that failed.
    [[nodiscard]] bool close(int n, QString* error);
    // As above, for a closing that can tell nobody: a failure goes to the log.
    void close(int n);
    void closeAll();

private:
    std::array<WorkArea, kCount> m_areas;
    int m_selected = 1;
};

}  // namespace talvero
