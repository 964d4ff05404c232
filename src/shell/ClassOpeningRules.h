#pragma once
// Pure rules of the class opening: the class grade table's name and what the table must hold.

#include "data/Table.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace talvero {

// filtro: cod_ext, a middle part from cod_mat, paral, each as stored (blanks included).
QString classTableName(const QString& codExt, const QString& codMat, const QString& paral);

// The reinforcement slot fields ra{k}1..ra{k}4 (numeric 5,2, initial 0) of every group k
// whose first field the table lacks, in group order.
std::vector<NewNumericField> missingReinforcementFields(const Table& table);

// Fields the form of "Ingreso de Notas" (notas = true) or "Ingreso Promedio" for this term
// and partial reads from the class grade table, reinforcement slot fields excepted.
QStringList requiredClassFields(bool notas, int term, int partial, bool threeInsumos);

// The names of `fields` that the table lacks.
QStringList missingFields(const Table& table, const QStringList& fields);

// One line for each of `fields` that the table holds with a type, width or decimals the
// forms cannot use, naming the field, what it is and what it must be: text and letters C;
// grades N or F with 2 decimals, room for `ceiling` (and for 10, the direct-average bound)
// and no wider than the platform's 20; absences N or F with 0 decimals.
QStringList misfitFields(const Table& table, const QStringList& fields, const Decimal& ceiling);

// The reinforcement slot fields the table holds (the reinforcement sheets read and write them).
QStringList presentReinforcementFields(const Table& table);

}  // namespace talvero
