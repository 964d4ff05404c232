#include "shell/ClassOpeningRules.h"

#include "grading/rules/GradeRules.h"
#include "shell/TrailingBlanks.h"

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
        if (table.hasField(QStringLiteral("ra%1%2").arg(k).arg(1)))
            continue;
        for (int n = 1; n <= 4; ++n)
            fields.push_back(NewNumericField{QStringLiteral("ra%1%2").arg(k).arg(n), 5, 2, Decimal()});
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
        QStringList families{QStringLiteral("ta"), QStringLiteral("ai")};
        if (threeInsumos)
            families << QStringLiteral("ag");
        for (const QString& family : families)
            for (int n = 1; n <= 15; ++n)
                fields << family + QString::number(n);
    }
    // The exam sheets and the direct-average forms add their own fields here when they are built.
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
