#include "rules/GradeRules.h"

#include "data/ClassTableFields.h"
#include "data/Procedures.h"
#include "rules/SlotSheet.h"
#include "rules/StoreField.h"

namespace talvero {

namespace {

const QString kLetters = QStringLiteral("ABCDE");

// The letter as it counts: upper-cased and trimmed; empty for a blank or an invalid value.
QString normalLetter(const QString& s)
{
    const QString t = s.trimmed().toUpper();
    if (t.size() == 1 && kLetters.contains(t.at(0)))
        return t;
    return QString();
}

// Makes the stored letter of `field` valid: blank when invalid, upper case otherwise.
bool checkLetterField(WorkArea& area, const QString& field, QString* error)
{
    const QString stored = area.text(field);
    const QString letter = isValidLetter(stored) ? stored.trimmed().toUpper() : QString();
    if (letter != stored.trimmed())
        return storeField(area, field, Value::text(letter), error);
    return true;
}

}  // namespace

bool isValidLetter(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() || !normalLetter(t).isEmpty();
}

QString behaviourLetter(const QString& component1, const QString& component2)
{
    const QString a = normalLetter(component1);
    const QString b = normalLetter(component2);
    if (a.isEmpty() || b.isEmpty())
        return QString();
    const int mean = (a.at(0).unicode() + b.at(0).unicode() + 1) / 2;  // a half goes up
    return QString(QChar(mean));
}

bool calc_parcial(const Variables& vars, WorkArea& area, int term, int partial, bool withCap, QString* error)
{
    if (area.eof())
        return true;
    QString field[6];
    Decimal v[6];  // insumo averages 1-3, reinforcement grades 1-3
    FieldWrites writes;
    const Decimal ceiling = vars.number(QStringLiteral("puntos"));
    for (int i = 0; i < 6; ++i) {
        field[i] = gradeField(term, partial, i + 1);
        v[i] = area.number(field[i]);
        if (withCap && v[i] > ceiling) {
            writes.emplace_back(field[i], Value::number(Decimal()));
            v[i] = Decimal();
        }
    }

    const Decimal two = Decimal::fromInt(2);
    auto reinforced = [&](int k) {
        const Decimal& avg = v[k];
        const Decimal& ref = v[k + 3];
        return avg > ref ? avg : Truncar((avg + ref) / two, 2);
    };

    Decimal grade;
    const Decimal seven = Decimal::fromInt(7);
    if (vars.isEmpty(QStringLiteral("it_n3"))) {
        if (!v[0].isZero() && !v[1].isZero()) {
            grade = Truncar((reinforced(0) + reinforced(1)) / two, 2);
            if ((v[0] < seven && v[3].isZero()) || (v[1] < seven && v[4].isZero()))
                grade = Decimal();
        }
    } else if (!v[0].isZero() && !v[1].isZero() && !v[2].isZero()) {
        grade = Truncar((reinforced(0) + reinforced(1) + reinforced(2)) / Decimal::fromInt(3), 2);
    }

    // Club floor on the values the grade was computed from; the stored grade is the floored one.
    if (isClubSubject(area)) {
        const Decimal six = Decimal::fromInt(6);
        for (int i = 0; i < 2; ++i)
            if (v[i] < six && !v[i].isZero())
                writes.emplace_back(field[i], Value::number(Decimal()));
        if (grade < six)
            grade = Decimal();
    }
    writes.emplace_back(partialField(term, partial), Value::number(grade));
    return storeFields(area, writes, error);
}

bool recalcAll(const Variables& vars, WorkArea& area, int term, int partial, QString* error)
{
    bool ok = true;
    for (area.goTop(); !area.eof(); area.skip())
        if (!calc_parcial(vars, area, term, partial, false, ok ? error : nullptr))
            ok = false;
    return ok;
}

bool calc_comportamiento(WorkArea& area, int term, int partial, int componentLeft, QString* error)
{
    if (area.eof())
        return true;
    if ((componentLeft == 1 || componentLeft == 2)
        && !checkLetterField(area, componentField(term, partial, componentLeft), error))
        return false;
    // A component stored invalid counts as blank.
    const QString letter = behaviourLetter(area.text(componentField(term, partial, 1)),
                                           area.text(componentField(term, partial, 2)));
    return storeField(area, letterField(term, partial), Value::text(letter), error);
}

bool checkTypedLetter(WorkArea& area, int term, int partial, QString* error)
{
    return area.eof() || checkLetterField(area, letterField(term, partial), error);
}

bool prom_casillas(const Variables& vars, WorkArea& area, const SlotSheet& sheet, int term, int partial, int slotLeft,
                   QString* error)
{
    if (area.eof())
        return true;
    const Decimal ceiling = vars.number(QStringLiteral("puntos"));
    FieldWrites writes;
    Decimal sum;
    int divisor = 0;
    for (int n = 1; n <= sheet.slotCount(); ++n) {
        const QString field = sheet.slotField(n);
        Decimal slot = area.number(field);
        if (slot > ceiling) {
            writes.emplace_back(field, Value::number(Decimal()));
            slot = Decimal();
        }
        if (slot > Decimal())
            ++divisor;
        sum += slot;
    }
    const QString average = gradeField(term, partial, sheet.gradeNumber());
    if (divisor > 0) {
        writes.emplace_back(partialField(term, partial), Value::number(Decimal()));
        writes.emplace_back(average, Value::number(Redondear(sum / Decimal::fromInt(divisor), 2)));
    } else if (sheet.slotOneClears() && slotLeft == 1) {
        writes.emplace_back(average, Value::number(Decimal()));
    }
    // An average that its field cannot hold leaves the whole row as it was.
    return storeFields(area, writes, error);
}

}  // namespace talvero
