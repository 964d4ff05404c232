#pragma once
// A grid over the open table of a work area; the area's record pointer is the current row.

#include "data/WorkAreas.h"
#include "platform/widgets/GridSource.h"

namespace talvero {

class GridWorkAreaSource : public GridSource {
public:
    explicit GridWorkAreaSource(WorkArea& area) : m_area(area) {}
    int recordCount() const override;
    int recno() const override;
    void goTo(int recno) override;
    Value value(int recno, const QString& field) const override;
    bool set(const QString& field, const Value& v) override;
    std::optional<FieldInfo> field(const QString& name) const override;
    QString lastError() const override { return m_error; }

private:
    WorkArea& m_area;
    QString m_error;
};

}  // namespace talvero
