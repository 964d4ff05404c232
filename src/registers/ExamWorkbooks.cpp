#include "registers/ExamWorkbooks.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "rules/ExamFigures.h"
#include "platform/services/Session.h"
#include "platform/services/WorkbookSheet.h"
#include "registers/ExportFrame.h"
#include "registers/RegisterSheets.h"

namespace talvero {

namespace {

constexpr int kRed = 3;
constexpr int kHeaderColor = 14;
constexpr int kShareColor = 50;
constexpr int kFirstRow = 5;

// A grade cell: the number, also 0, with its format by value.
void grade(WorkbookSheet& s, int row, int column, const Decimal& v, const QString& format = QStringLiteral("##.00"))
{
    s.setNumber(row, column, v);
    s.format(CellRange::cell(row, column), FormatPatch::number(v > Decimal() ? format : QStringLiteral("##.##")));
}

// Heights and fonts of the title rows and the rows below.
void frame(WorkbookSheet& s)
{
    s.setRowHeight(1, 4, 25);
    s.formatRows(1, 4, FormatPatch::boldFont());
    s.formatRows(1, 1, FormatPatch::font(QStringLiteral("Arial")));
    s.formatRows(1, 1, FormatPatch::size(12));
    s.formatRows(3, 100, FormatPatch::size(10));
}

void headerFont(WorkbookSheet& s, int last)
{
    const CellRange head{4, 1, 4, last};
    s.format(head, FormatPatch::font(QStringLiteral("Arial")));
    s.format(head, FormatPatch::size(8));
    s.format(head, FormatPatch::boldFont());
    s.format(head, FormatPatch::color(kHeaderColor));
}

void titleAlignment(WorkbookSheet& s, int last)
{
    s.merge({1, 1, 1, last});
    s.format({1, 1, 1, last}, FormatPatch::horizontal(HAlign::Center));
    s.format({1, 1, 1, last}, FormatPatch::vertical(VAlign::Center));
    s.format({2, 1, 3, last}, FormatPatch::vertical(VAlign::Center));
    s.format({4, 1, 4, last}, FormatPatch::horizontal(HAlign::Center));
    s.format({4, 1, 4, last}, FormatPatch::vertical(VAlign::Center));
}

// The teacher line two rows under the last student, the box of the header row and the box
// of the student rows (with no student, the row under the header).
void closing(WorkbookSheet& s, int last, int students, const QString& teacher)
{
    const int lastRow = kFirstRow + students - 1;
    s.setText(lastRow + 2, 1, QStringLiteral("Docente: ") + teacher);
    const EdgePatch thin = EdgePatch::line(LineWeight::Thin, 0);
    const CellRange body{std::min(kFirstRow, lastRow), 1, std::max(kFirstRow, lastRow), last};
    for (const CellRange& box : {CellRange{4, 1, 4, last}, body}) {
        s.borderAround(box, thin);
        s.bordersInsideVertical(box, thin);
    }
}

// The class data of the first record, whatever rows are listed; the school and the class
// in A1 to A3.
TitleData titleRows(Session& session, WorkbookSheet& s, WorkArea& cls)
{
    cls.goTop();
    const TitleData t = readTitle(session, cls);
    s.setText(1, 1, session.vars().text(QStringLiteral("it_nombre")));
    s.setText(2, 1, t.section);
    s.setText(3, 1, t.level + QStringLiteral(" Paralelo:") + t.paral);
    return t;
}

void fillTermRegister(Session& session, WorkbookSheet& s, int term, bool belowSeven)
{
    const Variables& vars = session.vars();
    WorkArea& cls = *session.areas().area(area::kClassTable);
    constexpr int last = 12;  // L

    s.setColumnWidth(1, 1, 36);
    s.setColumnWidth(2, 10, 6);
    s.setColumnWidth(11, 12, 40);
    frame(s);

    const TitleData t = titleRows(session, s, cls);
    s.setText(3, 5, QStringLiteral("Asignatura: ") + t.subject);
    s.setText(2, last, QStringLiteral("Año Lectivo: ") + vars.text(QStringLiteral("it_anolec")));
    s.setText(3, last, vars.text(QStringLiteral("tri")));
    const QString heads[last] = {QStringLiteral("APELLIDOS/NOMBRES"),
                                 QStringLiteral("1er.P."),
                                 QStringLiteral("2do.P."),
                                 QStringLiteral("3er.P."),
                                 QStringLiteral("Prom."),
                                 QStringLiteral("80%"),
                                 QStringLiteral("Exam."),
                                 QStringLiteral("20%"),
                                 term == 1 ? QStringLiteral("Nota 1Q.") : QStringLiteral("Nota 2Q."),
                                 QStringLiteral("Cualit."),
                                 QStringLiteral("RECOMENDACIONES"),
                                 QStringLiteral("Plan de Mejoras")};
    for (int c = 0; c < last; ++c)
        s.setText(4, c + 1, heads[c]);
    s.format({4, 1, 4, last}, FormatPatch::color(kHeaderColor));
    s.formatColumns(2, 9, FormatPatch::number(QStringLiteral("##.##")));

    // The listed students: a filter on the stored term grade, removed on every way out.
    const QString termName = termField(term);
    if (belowSeven)
        cls.setFilter([termName](const WorkArea& a) { return a.number(termName) < Decimal::fromInt(7); });
    const QString shareFormat = term == 1 ? QStringLiteral("##.000") : QStringLiteral("##.00");
    int row = kFirstRow;
    for (cls.goTop(); !cls.eof(); cls.skip(), ++row) {
        const Decimal p[3] = {cls.number(partialField(term, 1)), cls.number(partialField(term, 2)),
                              cls.number(partialField(term, 3))};
        const Decimal exam = cls.number(examField(term));
        ExamFigures f = examFigures(p[0], p[1], p[2], exam);
        if (!(p[0] > Decimal() && p[1] > Decimal() && p[2] > Decimal()))
            f.examPart = Decimal();  // the register shows no share without the three partials
        s.setText(row, 1, workbookStudentName(cls));
        for (int k = 0; k < 3; ++k)
            grade(s, row, 2 + k, p[k]);
        grade(s, row, 5, f.average);
        grade(s, row, 6, f.partialsPart, shareFormat);
        grade(s, row, 7, exam);
        grade(s, row, 8, f.examPart, shareFormat);
        grade(s, row, 9, f.termTotal);
        if (f.termTotal < Decimal::fromInt(7))
            s.format(CellRange::cell(row, 9), FormatPatch::color(kRed));
        s.setText(row, 10, cuali(vars, f.termTotal));
    }
    cls.clearFilter();

    titleAlignment(s, last);
    headerFont(s, last);
    s.formatColumns(10, 10, FormatPatch::horizontal(HAlign::Center));
    s.formatColumns(6, 6, FormatPatch::color(kShareColor));
    s.formatColumns(8, 8, FormatPatch::color(kShareColor));
    s.formatColumns(6, 6, FormatPatch::boldFont());
    s.formatColumns(8, 9, FormatPatch::boldFont());
    closing(s, last, row - kFirstRow, t.teacher);
}

void fillYearSummary(Session& session, WorkbookSheet& s)
{
    const Variables& vars = session.vars();
    WorkArea& cls = *session.areas().area(area::kClassTable);
    constexpr int last = 6;  // F

    s.setColumnWidth(1, 1, 40);
    s.setColumnWidth(2, 5, 7);
    frame(s);

    const TitleData t = titleRows(session, s, cls);
    s.setText(2, 4, QStringLiteral("Año Lectivo: ") + vars.text(QStringLiteral("it_anolec")));
    s.setText(3, 4, QStringLiteral("Asignatura: ") + t.subject);
    const QString heads[last] = {QStringLiteral("APELLIDOS/NOMBRES"),
                                 QStringLiteral("1er.Q."),
                                 QStringLiteral("2do.Q."),
                                 QStringLiteral("Final"),
                                 QStringLiteral(" "),
                                 QStringLiteral("Promovido")};
    for (int c = 0; c < last; ++c)
        s.setText(4, c + 1, heads[c]);
    s.format({4, 1, 4, last}, FormatPatch::color(kHeaderColor));
    s.formatColumns(2, 4, FormatPatch::number(QStringLiteral("##.##")));

    int row = kFirstRow;
    for (cls.goTop(); !cls.eof(); cls.skip(), ++row) {
        const Decimal finalAverage = cls.number(finalAverageField());
        s.setText(row, 1, workbookStudentName(cls));
        grade(s, row, 2, cls.number(termField(1)));
        grade(s, row, 3, cls.number(termField(2)));
        grade(s, row, 4, finalAverage);
        if (finalAverage < Decimal::fromInt(7))
            s.format(CellRange::cell(row, 4), FormatPatch::color(kRed));
        s.setText(row, 5, cuali(vars, finalAverage));
        s.setText(row, 6, promotionText(cls.text(yearResultField())));
    }

    titleAlignment(s, last);
    headerFont(s, last);
    s.formatColumns(5, 6, FormatPatch::horizontal(HAlign::Center));
    s.formatColumns(4, 4, FormatPatch::boldFont());
    closing(s, last, row - kFirstRow, t.teacher);
}

// The frame of both exports: no status window; the table ends at its first record.
template <typename Fill>
void exportWorkbook(Session& session, Fill fill)
{
    auto out = abrir_excel(session);
    if (!out)
        return;
    fill(out->sheet());
    session.areas().area(area::kClassTable)->goTop();
    static_cast<void>(entregar_excel(session, *out, false));  // a failure is told in its own box
}

}  // namespace

void termRegister(Session& session, int term, bool belowSeven)
{
    exportWorkbook(session, [&](WorkbookSheet& s) { fillTermRegister(session, s, term, belowSeven); });
}

void yearSummary(Session& session)
{
    exportWorkbook(session, [&](WorkbookSheet& s) { fillYearSummary(session, s); });
}

}  // namespace talvero
