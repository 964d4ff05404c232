#include "shell/ClassOpeningRules.h"

#include "data/ClassTableFields.h"
#include "data/StoredText.h"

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

QStringList missingFields(const Table& table, const QStringList& fields)
{
    QStringList missing;
    for (const QString& f : fields)
        if (!table.hasField(f))
            missing << f;
    return missing;
}

}  // namespace talvero
