#include "grading/ReportCatalogue.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "data/StoredText.h"
#include "grading/PartialSheetWindow.h"
#include "rules/ExamFigures.h"
#include "platform/services/Session.h"
#include "platform/widgets/ReportPreview.h"
#include "platform/widgets/SheetFrame.h"

#include <QRegularExpression>

namespace talvero {

namespace {

enum class Family { Two, Three, TypedLetter, AbsencesTwo, AbsencesThree, DirectAverage, Exam1, Exam2, Promoted };

struct Name {
    Family family;
    int term = 0;
    int partial = 0;
};

std::optional<Name> parseName(const QString& name)
{
    if (name == QLatin1String("d_nota1e"))
        return Name{Family::Exam1, 1, 4};
    if (name == QLatin1String("d_nota2e"))
        return Name{Family::Exam2, 2, 4};
    if (name == QLatin1String("d_nota_pr"))
        return Name{Family::Promoted, 2, 4};
    static const QRegularExpression re(QStringLiteral("^d_nota([12])([123])(-2|-3|c-3|f-2|f-3|p)$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QString tail = m.captured(3);
    const Family f = tail == QLatin1String("-2")    ? Family::Two
                     : tail == QLatin1String("-3")  ? Family::Three
                     : tail == QLatin1String("c-3") ? Family::TypedLetter
                     : tail == QLatin1String("f-2") ? Family::AbsencesTwo
                     : tail == QLatin1String("f-3") ? Family::AbsencesThree
                                                    : Family::DirectAverage;
    return Name{f, m.captured(1).toInt(), m.captured(2).toInt()};
}

QString prefix(int term, int partial)
{
    return QStringLiteral("d_nota%1%2").arg(QString::number(term), QString::number(partial));
}

// Grades as stored with two decimals; 0 blank.
QString gradeText(const Decimal& v)
{
    return v.isZero() ? QString() : v.toFixed(2);
}

// Builds one report's rows from the class grade table.
class Builder {
public:
    Builder(Session& session, Report& report) : m_session(session), m_report(report) {}

    using Cell = std::function<QString(const Table&, int recno)>;

    void column(const QString& header, Qt::Alignment align, Cell cell, bool wide = false)
    {
        m_report.columns.push_back({header, align, wide});
        m_cells.push_back(std::move(cell));
    }
    void numberColumn(const QString& header, const QString& field)
    {
        column(header, Qt::AlignRight, [field](const Table& t, int r) {
            const int i = t.fieldIndex(field);
            if (i < 0)
                return QString();
            const Decimal v = t.value(r, i).asNumber();
            return v.isZero() ? QString() : v.toFixed(t.fields()[i].decimals);
        });
    }
    void gradeColumn(const QString& header, const QString& field)
    {
        column(header, Qt::AlignRight,
               [field](const Table& t, int r) { return gradeText(t.value(r, field).asNumber()); });
    }
    void textColumn(const QString& header, const QString& field)
    {
        column(header, Qt::AlignHCenter,
               [field](const Table& t, int r) { return withoutTrailingBlanks(t.value(r, field).asText()); });
    }
    void numberAndName(const QString& nameHeader = QStringLiteral("Apellidos y Nombres"))
    {
        column(QStringLiteral("No."), Qt::AlignRight, [](const Table&, int r) { return QString::number(r); });
        column(
            nameHeader, Qt::AlignLeft, [](const Table& t, int r) { return studentName(t, r); }, true);
    }
    // The standard or club text of a grade field, by the row's `cuan`.
    void qualityColumn(const QString& field)
    {
        const Variables* vars = &m_session.vars();
        column(QStringLiteral("Cualitativa"), Qt::AlignHCenter, [vars, field](const Table& t, int r) {
            const Decimal g = t.value(r, field).asNumber();
            if (g.isZero())
                return QString();
            return t.value(r, QStringLiteral("cuan")).startsWith(QStringLiteral("S")) ? club_(*vars, g)
                                                                                      : cuali(*vars, g);
        });
    }

    void fill(const Table& table)
    {
        for (int r = 1; r <= table.recordCount(); ++r) {
            QStringList row;
            row.reserve(static_cast<qsizetype>(m_cells.size()));
            for (const Cell& c : m_cells)
                row << c(table, r);
            m_report.rows.push_back(std::move(row));
        }
    }

private:
    Session& m_session;
    Report& m_report;
    std::vector<Cell> m_cells;
};

QString subjectTitle(Family f)
{
    switch (f) {
    case Family::Two:
    case Family::Three:
    case Family::TypedLetter: return QStringLiteral("Calificaciones y Comportamiento");
    case Family::AbsencesTwo:
    case Family::AbsencesThree: return QStringLiteral("Calificaciones, Comportamiento y Faltas");
    case Family::DirectAverage: return QStringLiteral("Promedios del Parcial");
    case Family::Exam1:
    case Family::Exam2: return QStringLiteral("Calificaciones del Quimestre");
    case Family::Promoted: return QStringLiteral("Promoción del Año Lectivo");
    }
    return {};
}

void titleBlock(Session& session, Report& report, Family family)
{
    const Variables& vars = session.vars();
    WorkAreas& areas = session.areas();
    report.title << vars.text(QStringLiteral("it_nombre")).trimmed();
    if (const QString second = vars.text(QStringLiteral("it_nombre1")).trimmed(); !second.isEmpty())
        report.title << second;
    report.title << QStringLiteral("Año Lectivo: ") + vars.text(QStringLiteral("it_anolec")).trimmed();
    report.title << subjectTitle(family) + QStringLiteral("  -  ") + vars.text(QStringLiteral("tri"));

    // The class data from the table's first record, wherever the grid left the pointer.
    const Table& cls = *areas.area(area::kClassTable)->table();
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

QStringList scaleLegend(const Table& table)
{
    bool club = false;
    for (int r = 1; r <= table.recordCount() && !club; ++r)
        club = table.value(r, QStringLiteral("cuan")).startsWith(QStringLiteral("S"));
    QStringList lines{SheetFrame::standardLegendText()};
    if (club)
        lines << PartialSheetWindow::clubLegendText();
    return lines;
}

void partialColumns(Builder& b, const Name& n, bool absences)
{
    const int t = n.term;
    const int p = n.partial;
    const bool three = n.family == Family::Three || n.family == Family::TypedLetter
                       || n.family == Family::AbsencesThree;
    const int inputs = three ? 3 : 2;
    for (int k = 1; k <= inputs; ++k)
        b.gradeColumn(QStringLiteral("Insumo\n%1").arg(QString::number(k)), gradeField(t, p, k));
    for (int k = 1; k <= inputs; ++k)
        b.gradeColumn(QStringLiteral("Ref.\nAcad. %1").arg(QString::number(k)), gradeField(t, p, k + 3));
    b.gradeColumn(QStringLiteral("Prom."), partialField(t, p));
    b.qualityColumn(partialField(t, p));
    if (n.family == Family::Two || n.family == Family::Three) {
        b.textColumn(QStringLiteral("Ambiente\nfísico"), componentField(t, p, 1));
        b.textColumn(QStringLiteral("Relaciones\ninterpers."), componentField(t, p, 2));
    }
    b.textColumn(QStringLiteral("Comp."), letterField(t, p));
    if (absences) {
        b.numberColumn(QStringLiteral("Faltas\nInjust."), absenceField(t, p, false));
        b.numberColumn(QStringLiteral("Faltas\nJustif."), absenceField(t, p, true));
    }
}

void examColumns(Builder& b, int term)
{
    auto p = [term](int k) { return partialField(term, k); };
    auto figures = [p1 = p(1), p2 = p(2), p3 = p(3), exam = examField(term)](const Table& tb, int r) {
        return examFigures(tb.value(r, p1).asNumber(), tb.value(r, p2).asNumber(), tb.value(r, p3).asNumber(),
                           tb.value(r, exam).asNumber());
    };
    if (term == 2)
        b.gradeColumn(QStringLiteral("1er\nQuim"), termField(1));
    for (int k = 1; k <= 3; ++k)
        b.gradeColumn(QStringLiteral("Parcial\n%1").arg(QString::number(k)), p(k));
    b.column(QStringLiteral("Suman"), Qt::AlignRight,
             [figures](const Table& tb, int r) { return gradeText(figures(tb, r).sum); });
    b.column(QStringLiteral("Promedio\nParcial"), Qt::AlignRight,
             [figures](const Table& tb, int r) { return gradeText(figures(tb, r).average); });
    b.column(QStringLiteral("80%"), Qt::AlignRight, [figures](const Table& tb, int r) {
        const Decimal v = figures(tb, r).partialsPart;
        return v.isZero() ? QString() : v.toFixed(3);
    });
    b.gradeColumn(QStringLiteral("Exam."), examField(term));
    b.column(QStringLiteral("20%"), Qt::AlignRight, [figures](const Table& tb, int r) {
        const Decimal v = figures(tb, r).examPart;
        return v.isZero() ? QString() : v.toFixed(3);
    });
    b.gradeColumn(term == 1 ? QStringLiteral("Prom.\nQuim.") : QStringLiteral("2do\nQuim"), termField(term));
}

void promotionColumns(Builder& b)
{
    b.gradeColumn(QStringLiteral("Prom\nFinal"), finalAverageField());
    b.column(QStringLiteral("Promovido"), Qt::AlignHCenter,
             [](const Table& t, int r) { return promotionText(t.value(r, yearResultField()).asText()); });
}

}  // namespace

QString gradesReportName(const Variables& vars, int term, int partial)
{
    const bool three = !vars.isEmpty(QStringLiteral("it_n3"));
    if (!vars.startsWith(QStringLiteral("it_comp"), QStringLiteral("SI")))
        return prefix(term, partial) + QStringLiteral("c-3");
    return prefix(term, partial) + (three ? QStringLiteral("-3") : QStringLiteral("-2"));
}

QString absencesReportName(const Variables& vars, int term, int partial)
{
    return prefix(term, partial)
           + (vars.isEmpty(QStringLiteral("it_n3")) ? QStringLiteral("f-2") : QStringLiteral("f-3"));
}

const QStringList& reportNames()
{
    static const QStringList names = [] {
        QStringList l;
        for (const char* tail : {"-2", "-3", "c-3", "f-2", "f-3", "p"})
            for (int t = 1; t <= 2; ++t)
                for (int p = 1; p <= 3; ++p)
                    l << prefix(t, p) + QLatin1String(tail);
        l << QStringLiteral("d_nota1e") << QStringLiteral("d_nota2e") << QStringLiteral("d_nota_pr");
        return l;
    }();
    return names;
}

std::optional<Report> buildReport(Session& session, const QString& name)
{
    const auto n = parseName(name);
    WorkArea* cls = session.areas().area(area::kClassTable);
    if (!n || !cls || !cls->isOpen())
        return std::nullopt;
    const Table& table = *cls->table();
    Report report;
    report.name = name;
    titleBlock(session, report, n->family);
    Builder b(session, report);
    switch (n->family) {
    case Family::Two:
    case Family::Three:
    case Family::TypedLetter:
    case Family::AbsencesTwo:
    case Family::AbsencesThree: {
        const bool absences = n->family == Family::AbsencesTwo || n->family == Family::AbsencesThree;
        b.numberAndName();
        partialColumns(b, *n, absences);
        report.legend = scaleLegend(table) << SheetFrame::behaviourLegendText();
        report.orientation = QPageLayout::Landscape;
        break;
    }
    case Family::DirectAverage: {
        b.numberAndName();
        b.gradeColumn(QStringLiteral("Prom.\nNota"), partialField(n->term, n->partial));
        b.textColumn(QStringLiteral("Comp."), letterField(n->term, n->partial));
        if (session.vars().logical(QStringLiteral("em_falt"))) {
            b.numberColumn(QStringLiteral("Falta\nInjus"), absenceField(n->term, n->partial, false));
            b.numberColumn(QStringLiteral("Falta\nJust"), absenceField(n->term, n->partial, true));
        }
        report.legend = scaleLegend(table) << SheetFrame::behaviourLegendText();
        break;
    }
    case Family::Exam1:
        b.numberAndName();
        examColumns(b, 1);
        b.qualityColumn(termField(1));
        report.legend = scaleLegend(table);
        report.orientation = QPageLayout::Landscape;
        break;
    case Family::Exam2:
        b.numberAndName();
        examColumns(b, 2);
        promotionColumns(b);
        report.legend = scaleLegend(table);
        report.orientation = QPageLayout::Landscape;
        break;
    case Family::Promoted:
        b.numberAndName();
        b.gradeColumn(QStringLiteral("1er\nQuim"), termField(1));
        b.gradeColumn(QStringLiteral("2do\nQuim"), termField(2));
        promotionColumns(b);
        break;
    }
    b.fill(table);
    return report;
}

namespace {

void showReport(Session& session, const QString& name, ReportPreview::Window window, QWidget* parent)
{
    const auto report = buildReport(session, name);
    if (!report) {
        session.messages().stop(QStringLiteral("No se pudo mostrar el reporte %1").arg(name));
        return;
    }
    ReportPreview::show(*report, window, parent, session.messages());
}

}  // namespace

void ver_reporte(Session& session, const QString& name, QWidget* parent)
{
    showReport(session, name, ReportPreview::Window::Host, parent);
}

void plainPreview(Session& session, const QString& name, QWidget* parent)
{
    showReport(session, name, ReportPreview::Window::Plain, parent);
}

}  // namespace talvero
