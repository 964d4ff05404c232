#include "rules/ReportNames.h"

#include "data/Procedures.h"

#include <QRegularExpression>

namespace talvero {

namespace {

QString prefix(int term, int partial)
{
    return QStringLiteral("d_nota%1%2").arg(QString::number(term), QString::number(partial));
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

std::optional<ReportName> parseReportName(const QString& name)
{
    if (name == QLatin1String("d_nota1e"))
        return ReportName{ReportFamily::Exam1, 1, 0};
    if (name == QLatin1String("d_nota2e"))
        return ReportName{ReportFamily::Exam2, 2, 0};
    if (name == QLatin1String("d_nota_pr"))
        return ReportName{ReportFamily::Promoted, 0, 0};
    static const QRegularExpression re(QStringLiteral("^d_nota([12])([123])(-2|-3|c-3|f-2|f-3|p)$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    const QString tail = m.captured(3);
    const ReportFamily f = tail == QLatin1String("-2")    ? ReportFamily::Two
                           : tail == QLatin1String("-3")  ? ReportFamily::Three
                           : tail == QLatin1String("c-3") ? ReportFamily::TypedLetter
                           : tail == QLatin1String("f-2") ? ReportFamily::AbsencesTwo
                           : tail == QLatin1String("f-3") ? ReportFamily::AbsencesThree
                                                          : ReportFamily::DirectAverage;
    return ReportName{f, m.captured(1).toInt(), m.captured(2).toInt()};
}

QString reportPeriod(const ReportName& name, const Variables& vars)
{
    if (name.term == 0)
        return vars.text(QStringLiteral("it_anolec")).trimmed();
    if (name.partial == 0)
        return termCaption(name.term, 1).value_or(QString()).section(QStringLiteral("  "), 0, 0);
    return termCaption(name.term, name.partial).value_or(QString());
}

}  // namespace talvero
