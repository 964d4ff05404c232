#pragma once
// The named values of the run, compared without regard to case.

#include "data/MemFile.h"

#include <QStringList>
#include <map>

namespace talvero {

class Variables {
public:
    bool has(const QString& name) const;
    Value get(const QString& name) const;  // undefined when absent
    void set(const QString& name, const Value& v);
    void remove(const QString& name);
    QStringList names() const;  // lower case

    QString text(const QString& name) const { return get(name).asText(); }
    Decimal number(const QString& name) const { return get(name).asNumber(); }
    bool logical(const QString& name) const { return get(name).asLogical(); }
    QDate date(const QString& name) const { return get(name).asDate(); }
    bool isEmpty(const QString& name) const { return get(name).isEmpty(); }
    // The run's comparison with a text literal: begins with it, with case.
    bool startsWith(const QString& name, const QString& literal) const { return get(name).startsWith(literal); }

    // Every variable of the file takes or creates its name; nothing else changes.
    [[nodiscard]] bool loadAdditive(const QString& path, QString* error);
    // Only the listed names that the file holds are taken.
    [[nodiscard]] bool loadNarrow(const QString& path, const QStringList& names, QString* error,
                                  MemReadFailure* failure = nullptr);
    // Writes the listed variables (in that order) atomically.
    [[nodiscard]] bool save(const QString& path, const QStringList& names, QString* error) const;

private:
    std::map<QString, Value> m_values;  // key: lower case
};

}  // namespace talvero
