#pragma once
// Builds one report of the catalogue over the class grade table: the title block of the
// report's own term and partial, the columns a layout adds with the text of each cell, and
// the legend of what the columns print.

#include "platform/widgets/Report.h"
#include "rules/ReportNames.h"

#include <functional>

namespace talvero {

class Session;
class Table;

class ReportBuilder {
public:
    using Cell = std::function<QString(const Table&, int recno)>;

    // `subject` is the title's line before the period ("Calificaciones y Comportamiento").
    ReportBuilder(Session& session, const QString& reportName, const ReportName& name, const QString& subject);

    const ReportName& name() const { return m_name; }
    Session& session() const { return m_session; }

    void column(const QString& header, Qt::Alignment align, Cell cell, bool wide = false);
    // A number field as stored with its own decimals; 0 blank.
    void numberColumn(const QString& header, const QString& field);
    // A grade with two decimals; 0 blank.
    void gradeColumn(const QString& header, const QString& field);
    // A text field without its trailing blanks.
    void textColumn(const QString& header, const QString& field);
    // "No." and "Apellidos y Nombres".
    void numberAndName();
    // The standard or club text of a grade field, by the row's `cuan`; the report's legend
    // then lists the texts of the scales its rows use.
    void qualityColumn(const QString& field);
    // "Prom Final" and "Promovido".
    void promotionColumns();
    // The behaviour letters' legend after the scales'.
    void addBehaviourLegend() { m_behaviourLegend = true; }
    void setOrientation(QPageLayout::Orientation o) { m_report.orientation = o; }

    // The rows of every record in stored order, deleted ones included, and the legend.
    Report take();

private:
    void titleBlock(const QString& subject);

    Session& m_session;
    ReportName m_name;
    Report m_report;
    std::vector<Cell> m_cells;
    bool m_quality = false;
    bool m_behaviourLegend = false;
};

// Grades with two decimals; 0 blank.
QString gradeText(const Decimal& v);

}  // namespace talvero
