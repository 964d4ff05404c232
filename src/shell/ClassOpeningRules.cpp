#include "shell/ClassOpeningRules.h"

#include "data/ClassTableFields.h"
#include "data/StoredText.h"

#include <algorithm>

namespace talvero {

QString classTableName(const QString& codExt, const QString& codMat, const QString& paral)
{
    // A position past the end of the code counts as blank.
    auto blankAt = [&](int pos) { return pos > codMat.size() || codMat.at(pos - 1) == QLatin1Char(' '); };
    QString middle;
    if (!blankAt(3))
        middle = withoutTrailingBlanks(codMat);
    else if (blankAt(6))
        middle = codMat.left(2) + QLatin1Char('_') + codMat.mid(3, 2);
    else
        middle = codMat.left(2) + QLatin1Char('_') + codMat.mid(3, 4);
    return codExt + middle + paral;
}

std::vector<NewNumericField> missingReinforcementFields(const Table& table)
{
    std::vector<NewNumericField> fields;
    for (int k = 1; k <= 3; ++k) {
        if (table.hasField(reinforcementSlotField(k, 1)))
            continue;
        for (int n = 1; n <= kReinforcementSlots; ++n)
            fields.push_back(NewNumericField{reinforcementSlotField(k, n), kReinforcementSlotWidth,
                                             kReinforcementSlotDecimals, Decimal()});
    }
    return fields;
}

QStringList requiredClassFields(bool notas, int term, int partial, bool threeInsumos)
{
    QStringList fields{QStringLiteral("cod_ext")};  // the key of the relation to the section list
    const bool partialSheet = term >= 1 && term <= 2 && partial >= 1 && partial <= 3;
    if (notas && partialSheet) {
        fields << partialSheetFields(term, partial);
        // Slot fields of the assessment-input sheets the partial grade sheet opens.
        for (int k = 1; k <= (threeInsumos ? 3 : 2); ++k)
            for (int n = 1; n <= kSlotsPerInsumo; ++n)
                fields << slotField(k, n);
    }
    if (!notas && partialSheet)
        fields << directAverageFields(term, partial);
    if ((term == 1 || term == 2) && partial == 4)
        fields << examSheetFields(term);
    return fields;
}

namespace {

constexpr int kWidestNumber = 20;  // the platform's widest numeric field

QString typeText(const FieldInfo& f)
{
    const QChar type = QLatin1Char(f.type);
    if (f.type == 'N' || f.type == 'F')
        return QStringLiteral("%1(%2,%3)").arg(type).arg(f.length).arg(f.decimals);
    return QStringLiteral("%1(%2)").arg(type).arg(f.length);
}

// What a field of this kind must be, or empty when `f` is that.
QString misfit(const FieldInfo& f, ClassFieldKind kind, int gradeWidth)
{
    const bool numeric = f.type == 'N' || f.type == 'F';
    switch (kind) {
    case ClassFieldKind::Text:
    case ClassFieldKind::Letter: return f.type == 'C' ? QString() : QStringLiteral("C");
    case ClassFieldKind::Grade:
        if (numeric && f.decimals == 2 && f.length >= gradeWidth && f.length <= kWidestNumber)
            return QString();
        return QStringLiteral("N(%1,2) a N(%2,2)").arg(gradeWidth).arg(kWidestNumber);
    case ClassFieldKind::Count:
        return numeric && f.decimals == 0 && f.length <= kWidestNumber ? QString()
                                                                       : QStringLiteral("N con 0 decimales");
    case ClassFieldKind::Other: break;
    }
    return QString();
}

}  // namespace

QStringList misfitFields(const Table& table, const QStringList& fields, const Decimal& ceiling)
{
    // Room for the largest grade stored, its point and two decimals.
    const Decimal largest = std::max(ceiling, Decimal::fromInt(10));
    const int gradeWidth = std::max(largest.integerDigits(), 1) + 3;
    QStringList lines;
    for (const QString& name : fields) {
        const int i = table.fieldIndex(name);
        if (i < 0)
            continue;
        const FieldInfo& f = table.fields()[size_t(i)];
        if (const QString wanted = misfit(f, classFieldKind(name), gradeWidth); !wanted.isEmpty())
            lines << QStringLiteral("%1 es %2, debe ser %3").arg(name, typeText(f), wanted);
    }
    return lines;
}

QStringList presentReinforcementFields(const Table& table)
{
    QStringList fields;
    for (int k = 1; k <= 3; ++k)
        for (int n = 1; n <= kReinforcementSlots; ++n)
            if (table.hasField(reinforcementSlotField(k, n)))
                fields << reinforcementSlotField(k, n);
    return fields;
}

QStringList missingFields(const Table& table, const QStringList& fields)
{
    QStringList missing;
    for (const QString& f : fields)
        if (!table.hasField(f))
            missing << f;
    return missing;
}

}  // namespace talvero
