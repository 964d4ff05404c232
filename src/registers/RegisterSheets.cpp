#include "registers/RegisterSheets.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "data/SlotDetails.h"
#include "data/StoredText.h"
#include "platform/services/Session.h"
#include "platform/services/WorkbookSheet.h"
#include "registers/RegisterLayout.h"

namespace talvero {
namespace {

const QString kGradeFormat = QStringLiteral("##.00");
constexpr int kHeaderColor = 14;
constexpr int kGrey = 15;
constexpr int kYellow = 36;
constexpr int kRed = 3;
// Rows 1 to 5 hold the title block and rows 6 and 7 the headers.
constexpr int kFirstDataRow = 8;

Decimal seven()
{
    return Decimal::fromInt(7);
}

// The grade cell rule: a number only above 0.
void grade(WorkbookSheet& s, int row, int column, const Decimal& v)
{
    if (v > Decimal())
        s.setNumber(row, column, v);
}

// Combines an insumo grade with its reinforcement. A grade above the reinforcement stands
// unchanged, so a missing reinforcement (0) takes nothing away. Otherwise the two are averaged: 6
// with 9 gives 7.5.
Decimal reinforced(const Decimal& a, const Decimal& r)
{
    if (a > r)
        return a;
    return Truncar((a + r) / Decimal::fromInt(2), 2);
}

}  // namespace

QString workbookStudentName(const WorkArea& cls)
{
    return withoutTrailingBlanks(cls.text(QStringLiteral("apellid"))) + u' ' + cls.text(QStringLiteral("nombres"));
}

TitleData readTitle(Session& session, WorkArea& cls)
{
    TitleData t;
    WorkArea* sections = session.areas().area(area::kSections);
    t.section = sections && sections->isOpen() ? withoutTrailingBlanks(sections->text(QStringLiteral("nom_ext")))
                                               : QString();
    t.curso = cls.text(QStringLiteral("curso"));
    t.level = withoutTrailingBlanks(niv_(session.vars(), t.curso));
    t.paral = cls.text(QStringLiteral("paral"));
    t.subject = cls.text(QStringLiteral("nom_mat"));
    t.teacher = cls.text(QStringLiteral("nom_pro"));
    return t;
}

void fillRegister(Session& session, WorkbookSheet& s, int term, int partial, int slotCount)
{
    Variables& vars = session.vars();
    WorkArea& cls = *session.areas().area(area::kClassTable);
    const RegisterLayout L = RegisterLayout::of(slotCount, vars.isEmpty(QStringLiteral("it_n3")) ? 2 : 3);
    const int K = L.insumos, N = L.slotCount, last = L.lastColumn();
    cls.goTop();

    // School crest.
    if (const auto crest = session.folder().find(QStringLiteral("escudo.jpg")))
        s.insertPicture(1, 1, *crest, 90);

    // Sheet-wide fonts, heights and widths.
    s.formatRows(1, 5, FormatPatch::font(QStringLiteral("Calibri")));
    s.formatRows(1, 5, FormatPatch::boldFont());
    s.formatRows(3, 6, FormatPatch::size(14));
    s.formatRows(7, 100, FormatPatch::size(10));
    s.setRowHeight(1, 5, 25);
    s.setRowHeight(6, 7, 20);
    for (const ColumnWidthSetting& w : L.widths)
        s.setColumnWidth(w.first, w.last, w.width);

    // Title block, at the first record.
    const TitleData t = readTitle(session, cls);
    s.setText(1, 2, vars.text(QStringLiteral("it_nombre")));
    s.format(CellRange::cell(1, 2), FormatPatch::size(20));
    s.setText(2, 2, QStringLiteral("NÓMIMA PARA REGISTRO DE EVALUACIONES"));
    s.format(CellRange::cell(2, 2), FormatPatch::size(16));
    s.setText(3, 2, t.section);
    s.setText(4, 2, QStringLiteral("Año Lectivo: ") + vars.text(QStringLiteral("it_anolec")));
    s.setText(5, 2, t.level + QStringLiteral(" Paralelo:") + t.paral);
    s.setText(3, L.rightBlockColumn, QStringLiteral("Asignatura: ") + t.subject);
    s.setText(4, L.rightBlockColumn, vars.text(QStringLiteral("tri")));
    s.setText(5, L.rightBlockColumn, QStringLiteral("Docente: ") + t.teacher);
    for (int row : {1, 2}) {
        s.merge({row, 1, row, last});
        s.format({row, 1, row, last}, FormatPatch::horizontal(HAlign::Center));
    }
    s.format({2, 2, 5, last}, FormatPatch::vertical(VAlign::Center));

    // Header rows.
    s.setText(6, 1, QStringLiteral("APELLIDOS/NOMBRES"));
    s.merge({6, 1, 7, 1});
    s.format({6, 1, 7, 1}, FormatPatch::horizontal(HAlign::Center));
    s.format({6, 1, 7, 1}, FormatPatch::vertical(VAlign::Center));
    s.borderAround({6, 1, 7, 1}, EdgePatch::line());
    for (int k = 1; k <= K; ++k) {
        s.setText(6, L.blockFirst(k), QStringLiteral("INSUMO %1").arg(k));
        s.merge({6, L.blockFirst(k), 6, L.promColumn(k)});
        for (int n = 1; n <= N; ++n)
            s.setText(7, L.slotColumn(k, n), QString::number(n));
        s.setText(7, L.promColumn(k), QStringLiteral("Prom."));
        if (L.dashColumn) {
            s.setText(6, L.reinforcementColumn(k), QStringLiteral("RA %1").arg(k));
        } else {
            s.setText(6, L.reinforcementColumn(k), QStringLiteral("RA"));
            s.setNumber(7, L.reinforcementColumn(k), Decimal::fromInt(k));
            s.setNumber(6, L.reinforcedColumn(k), Decimal::fromInt(k));
        }
    }
    if (L.dashColumn)
        s.setText(6, L.runFirst(), QStringLiteral("-"));
    s.setText(6, L.partialColumn(), QStringLiteral("Nota"));
    s.setText(7, L.partialColumn(), QStringLiteral("Parc."));
    s.setText(6, L.behaviourColumn(), QStringLiteral("Comp"));
    const CellRange header{6, 2, 7, last};
    s.format(header, FormatPatch::horizontal(HAlign::Center));
    s.format(header, FormatPatch::vertical(VAlign::Center));
    s.format(header, FormatPatch::boldFont());
    s.format(header, FormatPatch::color(kHeaderColor));
    const EdgePatch thinAuto = EdgePatch::line(LineWeight::Thin, 0);
    s.borderAround(header, thinAuto);
    s.bordersInsideVertical(header, thinAuto);

    // Data rows, one per record in stored order.
    const QString partialName = partialField(term, partial);
    const QString behaviourName = letterField(term, partial);
    int row = kFirstDataRow;
    for (; !cls.eof(); cls.skip(), ++row) {
        const QString surname = cls.text(QStringLiteral("apellid"));
        session.messages().status(QStringLiteral("Procesando: ") + surname);
        s.setText(row, 1, surname.trimmed() + u' ' + cls.text(QStringLiteral("nombres")).trimmed());
        for (int k = 1; k <= K; ++k) {
            for (int n = 1; n <= N; ++n)
                grade(s, row, L.slotColumn(k, n), cls.number(slotField(k, n)));
            const Decimal a = cls.number(gradeField(term, partial, k));
            const Decimal r = cls.number(gradeField(term, partial, k + 3));
            grade(s, row, L.promColumn(k), a);
            grade(s, row, L.reinforcementColumn(k), r);
            if (!L.dashColumn)
                grade(s, row, L.reinforcedColumn(k), reinforced(a, r));
        }
        const Decimal p = cls.number(partialName);
        grade(s, row, L.partialColumn(), p);
        if (p < seven())
            s.format(CellRange::cell(row, L.partialColumn()), FormatPatch::color(kRed));
        s.setText(row, L.behaviourColumn(), cls.text(behaviourName));
    }
    const int m = row;  // the averages row

    // Body formatting.
    s.setRowHeight(kFirstDataRow, 100, L.bodyHeight(m));
    if (m > kFirstDataRow) {
        const int lastData = m - 1;
        for (int k = 1; k <= K; ++k)
            s.format({kFirstDataRow, L.promColumn(k), lastData, L.promColumn(k)}, FormatPatch::fill(kYellow));
        s.format({kFirstDataRow, L.runFirst(), lastData, last}, FormatPatch::fill(kYellow));
        const EdgePatch grey = EdgePatch::line(LineWeight::Thin, kGrey);
        s.bordersInsideHorizontal({kFirstDataRow, 1, lastData, last}, grey);
        for (int k = 1; k <= K; ++k)
            s.bordersInsideVertical({kFirstDataRow, L.blockFirst(k), lastData, L.promColumn(k)}, grey);
        if (L.linesAfterBlocks)
            s.bordersInsideVertical({kFirstDataRow, L.reinforcementColumn(1), lastData, last}, grey);
        s.borderAround({kFirstDataRow, 1, lastData, 1}, EdgePatch::line());
        for (int k = 1; k <= K; ++k)
            s.borderAround({kFirstDataRow, L.blockFirst(k), lastData, L.promColumn(k)}, EdgePatch::line());
        for (int c = L.lastBlockColumn() + 1; c <= last; ++c)
            s.borderAround({kFirstDataRow, c, lastData, c}, EdgePatch::line());
    }
    s.formatColumns(L.centredFirst, L.centredLast, FormatPatch::horizontal(HAlign::Center));
    s.formatColumns(L.boldFirst, L.boldLast, FormatPatch::boldFont());

    // Averages row.
    s.setText(m, 1, QStringLiteral("PROMEDIOS"));
    s.format(CellRange::cell(m, 1), FormatPatch::horizontal(HAlign::Right));
    for (int k = 1; k <= K; ++k)
        s.setAverage(m, L.promColumn(k), {kFirstDataRow, L.promColumn(k), m - 1, L.promColumn(k)});
    s.setAverage(m, L.partialColumn(), {kFirstDataRow, L.partialColumn(), m - 1, L.partialColumn()});
    s.format({kFirstDataRow, 2, m, L.partialColumn()}, FormatPatch::number(kGradeFormat));
    s.borderAround({m, 1, m, last}, EdgePatch::line());

    // Slot legend.
    if (L.legendInsumos > 0) {
        for (int k = 1; k <= L.legendInsumos; ++k) {
            for (int n = 1; n <= N; ++n) {
                const int c = L.slotColumn(k, n);
                s.setText(m + 1, c, vars.text(SlotDetails::descriptionName(k, n)));
                const QDate d = vars.date(SlotDetails::dateName(k, n));
                if (d.isValid())
                    s.setDate(m + 2, c, d);
                else
                    s.setText(m + 2, c, QStringLiteral(" "));
            }
        }
        s.format({m + 1, 2, m + 2, L.slotColumn(L.legendInsumos, N)}, FormatPatch::size(6));
    }

    // Signature row; the third signatory is read at the first record.
    const int sig = m + L.signatureOffset;
    s.setText(sig, 2, QStringLiteral("DOCENTE"));
    s.setText(sig, L.secretaryColumn, QStringLiteral("SECRETARIA"));
    cls.goTop();
    const QString curso = cls.text(QStringLiteral("curso"));
    const bool vice = curso.startsWith(u'B') || curso.startsWith(u'D');
    s.setText(sig, L.thirdSignatoryColumn, vice ? QStringLiteral("VICERRECTOR") : QStringLiteral("COORDINADOR DE EGB"));

    // Page setup.
    PageSetup& pg = s.pageSetup();
    pg.printArea = CellRange{1, 1, sig, last};
    pg.printHeadings = false;
    pg.printGridlines = false;
    pg.centerHorizontally = true;
    pg.centerVertically = false;
    pg.landscape = true;
    pg.paper = 9;  // A4
    pg.zoom = L.zoom;
}

void fillSummary(Session& session, WorkbookSheet& s, int term, int partial)
{
    Variables& vars = session.vars();
    WorkArea& cls = *session.areas().area(area::kClassTable);
    cls.goTop();

    const TitleData t = readTitle(session, cls);
    s.setText(1, 1, vars.text(QStringLiteral("it_nombre")));
    s.setText(2, 1, t.section);
    s.setText(2, 2, QStringLiteral("Año Lectivo: ") + vars.text(QStringLiteral("it_anolec")));
    s.setText(2, 7, vars.text(QStringLiteral("tri")));
    s.setText(3, 1, t.level + QStringLiteral(" Paralelo:") + t.paral);
    s.setText(3, 6, QStringLiteral("Asignatura: ") + t.subject);
    static const char* const heads[] = {"APELLIDOS/NOMBRES", "Insumo 1", "Insumo 2", "Insumo 3",
                                        "Re.Aca.1",          "Re.Aca.2", "Re.Aca.3"};
    for (int c = 0; c < 7; ++c)
        s.setText(4, c + 1, QString::fromUtf8(heads[c]));
    static const char* const partials[] = {"1er.P.", "2do.P.", "3er.P."};
    s.setText(4, 8, QLatin1String(partials[qBound(1, partial, 3) - 1]));
    s.setText(4, 9, QStringLiteral("Comp."));
    s.setText(4, 10, QStringLiteral("Cual."));

    const QString partialName = partialField(term, partial);
    const QString behaviourName = letterField(term, partial);
    int row = 5;
    for (; !cls.eof(); cls.skip(), ++row) {
        s.setText(row, 1, workbookStudentName(cls));
        for (int k = 1; k <= 7; ++k) {
            const Decimal v = cls.number(k <= 6 ? gradeField(term, partial, k) : partialName);
            const int c = k + 1;
            s.setNumber(row, c, v);
            s.format(CellRange::cell(row, c),
                     FormatPatch::number(v > Decimal() ? kGradeFormat : QStringLiteral("##.##")));
            if (k == 7 && v < seven())
                s.format(CellRange::cell(row, c), FormatPatch::color(kRed));
        }
        s.setText(row, 9, cls.text(behaviourName));
        s.setText(row, 10, cuali(vars, cls.number(partialName)));
    }
    const int n = row - 5;

    s.setRowHeight(1, 4, 25);
    s.formatRows(1, 4, FormatPatch::boldFont());
    s.formatRows(1, 1, FormatPatch::font(QStringLiteral("Arial")));
    s.formatRows(1, 1, FormatPatch::size(12));
    s.formatRows(3, 100, FormatPatch::size(10));
    s.setColumnWidth(1, 1, 36);
    s.setColumnWidth(2, 11, 6);
    s.formatColumns(8, 8, FormatPatch::boldFont());
    s.formatColumns(9, 10, FormatPatch::horizontal(HAlign::Center));
    s.merge({1, 1, 1, 10});
    s.format({1, 1, 1, 10}, FormatPatch::horizontal(HAlign::Center));
    s.format({1, 1, 1, 10}, FormatPatch::vertical(VAlign::Center));
    s.format({2, 1, 3, 10}, FormatPatch::vertical(VAlign::Center));
    const CellRange head{4, 1, 4, 10};
    s.format(head, FormatPatch::font(QStringLiteral("Arial")));
    s.format(head, FormatPatch::size(8));
    s.format(head, FormatPatch::boldFont());
    s.format(head, FormatPatch::color(kHeaderColor));
    s.format(head, FormatPatch::horizontal(HAlign::Center));
    s.format(head, FormatPatch::vertical(VAlign::Center));
    s.format({4, 2, 4, 7}, FormatPatch::wrapText());

    s.setText(6 + n, 1, QStringLiteral("Docente: ") + t.teacher);
    const EdgePatch thinAuto = EdgePatch::line(LineWeight::Thin, 0);
    for (const CellRange& box : {head, CellRange{5, 1, 4 + n, 10}}) {
        if (!box.isValid())
            continue;
        s.borderAround(box, EdgePatch::line());
        s.bordersInsideVertical(box, thinAuto);
    }
}

}  // namespace talvero
