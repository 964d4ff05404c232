#include "grading/ReportBuilder.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "data/StoredText.h"
#include "platform/services/Session.h"
#include "platform/widgets/SheetFrame.h"
#include "rules/ExamFigures.h"
#include "rules/ScaleLegend.h"

namespace talvero {

namespace {

const Table& classTable(Session& session)
{
    return *session.areas().area(area::kClassTable)->table();
}

}  // namespace

QString gradeText(const Decimal& v)
{
    return v.isZero() ? QString() : v.toFixed(2);
}

ReportBuilder::ReportBuilder(Session& session, const QString& reportName, const ReportName& name,
                             const QString& subject)
    : m_session(session), m_name(name)
{
    m_report.name = reportName;
    titleBlock(subject);
}

void ReportBuilder::column(const QString& header, Qt::Alignment align, Cell cell, bool wide)
{
    m_report.columns.push_back({header, align, wide});
    m_cells.push_back(std::move(cell));
}

void ReportBuilder::numberColumn(const QString& header, const QString& field)
{
    column(header, Qt::AlignRight, [field](const Table& t, int r) {
        const int i = t.fieldIndex(field);
        if (i < 0)
            return QString();
        const Decimal v = t.value(r, i).asNumber();
        return v.isZero() ? QString() : v.toFixed(t.fields()[i].decimals);
    });
}

void ReportBuilder::gradeColumn(const QString& header, const QString& field)
{
    column(header, Qt::AlignRight, [field](const Table& t, int r) { return gradeText(t.value(r, field).asNumber()); });
}

void ReportBuilder::textColumn(const QString& header, const QString& field)
{
    column(header, Qt::AlignHCenter,
           [field](const Table& t, int r) { return withoutTrailingBlanks(t.value(r, field).asText()); });
}

void ReportBuilder::numberAndName()
{
    column(QStringLiteral("No."), Qt::AlignRight, [](const Table&, int r) { return QString::number(r); });
    column(
        QStringLiteral("Apellidos y Nombres"), Qt::AlignLeft, [](const Table& t, int r) { return studentName(t, r); },
        true);
}

void ReportBuilder::qualityColumn(const QString& field)
{
    const Variables* vars = &m_session.vars();
    m_quality = true;
    column(QStringLiteral("Cualitativa"), Qt::AlignHCenter, [vars, field](const Table& t, int r) {
        const Decimal g = t.value(r, field).asNumber();
        if (g.isZero())
            return QString();
        return isClubSubject(t, r) ? club_(*vars, g) : cuali(*vars, g);
    });
}

void ReportBuilder::promotionColumns()
{
    gradeColumn(QStringLiteral("Prom\nFinal"), finalAverageField());
    column(QStringLiteral("Promovido"), Qt::AlignHCenter,
           [](const Table& t, int r) { return promotionText(t.value(r, yearResultField()).asText()); });
}

void ReportBuilder::titleBlock(const QString& subject)
{
    const Variables& vars = m_session.vars();
    WorkAreas& areas = m_session.areas();
    Report& report = m_report;
    report.title << vars.text(QStringLiteral("it_nombre")).trimmed();
    if (const QString second = vars.text(QStringLiteral("it_nombre1")).trimmed(); !second.isEmpty())
        report.title << second;
    report.title << QStringLiteral("Año Lectivo: ") + vars.text(QStringLiteral("it_anolec")).trimmed();
    report.title << subject + QStringLiteral("  -  ") + reportPeriod(m_name, vars);

    // The class data from the table's first record, wherever the grid left the pointer.
    const Table& cls = classTable(m_session);
    auto first = [&cls](const char* field) {
        return cls.recordCount() > 0 ? cls.value(1, QString::fromLatin1(field)).asText() : QString();
    };
    WorkArea* assignment = areas.area(area::kAssignments);
    const bool onAssignment = assignment && assignment->isOpen() && !assignment->eof();
    const QString teacher = withoutTrailingBlanks(onAssignment ? assignment->text(QStringLiteral("nom_pro"))
                                                               : first("nom_pro"));
    const QString speciality = onAssignment ? withoutTrailingBlanks(assignment->text(QStringLiteral("descrip")))
                                            : QString();
    QString section;
    WorkArea* sections = areas.area(area::kSections);
    if (sections && sections->isOpen()) {
        const Table& list = *sections->table();
        const QString code = withoutTrailingBlanks(first("cod_ext"));
        for (int r = 1; r <= list.recordCount() && section.isEmpty(); ++r)
            if (!code.isEmpty() && withoutTrailingBlanks(list.value(r, QStringLiteral("cod_ext")).asText()) == code)
                section = withoutTrailingBlanks(list.value(r, QStringLiteral("nom_ext")).asText());
    }
    report.fields = {
        {QStringLiteral("Asignatura:"), withoutTrailingBlanks(first("nom_mat"))},
        {QStringLiteral("Docente:"), teacher},
        {QStringLiteral("Nivel:"), withoutTrailingBlanks(niv_(vars, first("curso")))},
        {QStringLiteral("Paralelo:"), QLatin1Char('"') + first("paral") + QLatin1Char('"')},
        {QStringLiteral("Sección:"), section},
        {QStringLiteral("Especialidad:"), speciality},
    };
    report.signatures = {
        {teacher, QStringLiteral("Docente")},
        {vars.text(QStringLiteral("it_rector")).trimmed(), vars.text(QStringLiteral("it_rec1")).trimmed()},
        {vars.text(QStringLiteral("it_secre")).trimmed(), vars.text(QStringLiteral("it_sec1")).trimmed()}};
}

Report ReportBuilder::take()
{
    const Table& table = classTable(m_session);
    bool club = false;
    bool standard = false;
    for (int r = 1; r <= table.recordCount(); ++r) {
        QStringList row;
        row.reserve(static_cast<qsizetype>(m_cells.size()));
        for (const Cell& c : m_cells)
            row << c(table, r);
        m_report.rows.push_back(std::move(row));
        (isClubSubject(table, r) ? club : standard) = true;
    }
    auto scale = [this](bool used, const QString& legend) {
        if (m_quality && used && !legend.isEmpty())
            m_report.legend << legend;
    };
    scale(standard, standardScaleLegend(m_session.vars()));
    scale(club, clubScaleLegend(m_session.vars()));
    if (m_behaviourLegend)
        m_report.legend << SheetFrame::behaviourLegendText();
    return std::move(m_report);
}

}  // namespace talvero
