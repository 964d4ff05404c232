#include "data/ClassTableFields.h"

#include "data/StoredText.h"
#include "data/Table.h"
#include "data/WorkAreas.h"

#include <QHash>

#include <array>

namespace talvero {

namespace {

QString tp(int term, int partial)
{
    return QString::number(term) + QString::number(partial);
}

}  // namespace

QString gradeField(int term, int partial, int k)
{
    return QStringLiteral("nota") + tp(term, partial) + QString::number(k);
}

QString partialField(int term, int partial)
{
    return QStringLiteral("nota") + tp(term, partial);
}

QString componentField(int term, int partial, int which)
{
    return QStringLiteral("d") + tp(term, partial) + QString::number(which);
}

QString letterField(int term, int partial)
{
    return QStringLiteral("disc") + tp(term, partial);
}

QString absenceField(int term, int partial, bool justified)
{
    return QStringLiteral("f") + tp(term, partial) + (justified ? QStringLiteral("ju") : QStringLiteral("in"));
}

QString examField(int term)
{
    return QStringLiteral("nota") + QString::number(term) + QStringLiteral("ex");
}

QString termField(int term)
{
    return QStringLiteral("nota") + QString::number(term);
}

QString finalAverageField()
{
    return QStringLiteral("pro_not");
}

QString yearResultField()
{
    return QStringLiteral("suple_n");
}

const QString& slotField(int k, int n)
{
    // Built once: the registers ask for every slot of every student.
    static const auto names = [] {
        std::array<QString, 3 * kSlotsPerInsumo> v;
        const char* const stems[3] = {"ta", "ai", "ag"};
        for (int i = 0; i < 3; ++i)
            for (int j = 1; j <= kSlotsPerInsumo; ++j)
                v[size_t(i * kSlotsPerInsumo + j - 1)] = QLatin1String(stems[i]) + QString::number(j);
        return v;
    }();
    static const QString none;
    if (k < 1 || k > 3 || n < 1 || n > kSlotsPerInsumo)
        return none;
    return names[size_t((k - 1) * kSlotsPerInsumo + (n - 1))];
}

QString reinforcementSlotField(int k, int n)
{
    return QStringLiteral("ra") + QString::number(k) + QString::number(n);
}

QStringList partialSheetFields(int term, int partial)
{
    QStringList f{QStringLiteral("apellid"), QStringLiteral("nombres")};
    for (int k = 1; k <= 6; ++k)
        f << gradeField(term, partial, k);
    f << partialField(term, partial) << componentField(term, partial, 1) << componentField(term, partial, 2)
      << letterField(term, partial) << absenceField(term, partial, false) << absenceField(term, partial, true)
      << QStringLiteral("cuan") << QStringLiteral("cod_mat") << QStringLiteral("nom_mat") << QStringLiteral("paral")
      << QStringLiteral("curso");
    return f;
}

QStringList directAverageFields(int term, int partial)
{
    return {QStringLiteral("apellid"),  QStringLiteral("nombres"),          partialField(term, partial),
            letterField(term, partial), absenceField(term, partial, false), absenceField(term, partial, true),
            QStringLiteral("cod_mat"),  QStringLiteral("nom_mat"),          QStringLiteral("paral"),
            QStringLiteral("curso")};
}

QStringList examSheetFields(int term)
{
    QStringList f{QStringLiteral("apellid"), QStringLiteral("nombres")};
    for (int p = 1; p <= 3; ++p)
        f << partialField(term, p);
    f << examField(term) << termField(term);
    if (term == 2)
        f << termField(1) << finalAverageField() << yearResultField();
    f << QStringLiteral("cuan") << QStringLiteral("cod_mat") << QStringLiteral("nom_mat") << QStringLiteral("paral")
      << QStringLiteral("curso");
    return f;
}

ClassFieldKind classFieldKind(const QString& name)
{
    static const auto kinds = [] {
        QHash<QString, ClassFieldKind> h;
        for (const char* text :
             {"apellid", "nombres", "cod_ext", "cod_mat", "nom_mat", "paral", "curso", "nom_pro", "cuan"})
            h.insert(QLatin1String(text), ClassFieldKind::Text);
        for (int k = 1; k <= 3; ++k) {
            for (int n = 1; n <= kSlotsPerInsumo; ++n)
                h.insert(slotField(k, n), ClassFieldKind::Grade);
            for (int n = 1; n <= kReinforcementSlots; ++n)
                h.insert(reinforcementSlotField(k, n), ClassFieldKind::Grade);
        }
        for (int t = 1; t <= 2; ++t) {
            for (int p = 1; p <= 3; ++p) {
                for (int k = 1; k <= 6; ++k)
                    h.insert(gradeField(t, p, k), ClassFieldKind::Grade);
                h.insert(partialField(t, p), ClassFieldKind::Grade);
                h.insert(componentField(t, p, 1), ClassFieldKind::Letter);
                h.insert(componentField(t, p, 2), ClassFieldKind::Letter);
                h.insert(letterField(t, p), ClassFieldKind::Letter);
                h.insert(absenceField(t, p, false), ClassFieldKind::Count);
                h.insert(absenceField(t, p, true), ClassFieldKind::Count);
            }
            h.insert(examField(t), ClassFieldKind::Grade);
            h.insert(termField(t), ClassFieldKind::Grade);
        }
        h.insert(finalAverageField(), ClassFieldKind::Grade);
        h.insert(yearResultField(), ClassFieldKind::Letter);
        return h;
    }();
    return kinds.value(name.toLower(), ClassFieldKind::Other);
}

QString studentName(const Table& table, int recno, const QString& separator)
{
    return withoutTrailingBlanks(table.value(recno, QStringLiteral("apellid")).asText()) + separator
           + withoutTrailingBlanks(table.value(recno, QStringLiteral("nombres")).asText());
}

bool isClubSubject(const Table& table, int recno)
{
    return table.value(recno, QStringLiteral("cuan")).startsWith(QStringLiteral("S"));
}

bool isClubSubject(const WorkArea& area)
{
    return area.isOpen() && !area.eof() && isClubSubject(*area.table(), area.recno());
}

}  // namespace talvero
