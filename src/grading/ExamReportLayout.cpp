#include "data/ClassTableFields.h"
#include "data/Table.h"
#include "grading/ReportLayouts.h"
#include "rules/ExamFigures.h"

namespace talvero {

namespace {

QString threeDecimals(const Decimal& v)
{
    return v.isZero() ? QString() : v.toFixed(3);
}

}  // namespace

void examLayout(ReportBuilder& b)
{
    const int term = b.name().term;
    auto p = [term](int k) { return partialField(term, k); };
    auto figures = [p1 = p(1), p2 = p(2), p3 = p(3), exam = examField(term)](const Table& tb, int r) {
        return examFigures(tb.value(r, p1).asNumber(), tb.value(r, p2).asNumber(), tb.value(r, p3).asNumber(),
                           tb.value(r, exam).asNumber());
    };
    b.numberAndName();
    if (term == 2)
        b.gradeColumn(QStringLiteral("1er\nQuim"), termField(1));
    for (int k = 1; k <= 3; ++k)
        b.gradeColumn(QStringLiteral("Parcial\n%1").arg(QString::number(k)), p(k));
    b.column(QStringLiteral("Suman"), Qt::AlignRight,
             [figures](const Table& tb, int r) { return gradeText(figures(tb, r).sum); });
    b.column(QStringLiteral("Promedio\nParcial"), Qt::AlignRight,
             [figures](const Table& tb, int r) { return gradeText(figures(tb, r).average); });
    b.column(QStringLiteral("80%"), Qt::AlignRight,
             [figures](const Table& tb, int r) { return threeDecimals(figures(tb, r).partialsPart); });
    b.gradeColumn(QStringLiteral("Exam."), examField(term));
    b.column(QStringLiteral("20%"), Qt::AlignRight,
             [figures](const Table& tb, int r) { return threeDecimals(figures(tb, r).examPart); });
    b.gradeColumn(term == 1 ? QStringLiteral("Prom.\nQuim.") : QStringLiteral("2do\nQuim"), termField(term));
    if (term == 1)
        b.qualityColumn(termField(1));
    else
        b.promotionColumns();
    b.setOrientation(QPageLayout::Landscape);
}

}  // namespace talvero
