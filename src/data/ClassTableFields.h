#pragma once
// Field names of the class grade table: term T (1-2), partial P (1-3), insumo k (1-3), slot n.
// Numbers are written without leading zeros.

#include <QString>
#include <QStringList>

namespace talvero {

class Table;
class WorkArea;

inline constexpr int kSlotsPerInsumo = 15;     // ta/ai/ag 1..15
inline constexpr int kReinforcementSlots = 4;  // ra{k}1..ra{k}4
// The reinforcement slot fields that a class opening adds: numeric, width 5, 2 decimals.
inline constexpr int kReinforcementSlotWidth = 5;
inline constexpr int kReinforcementSlotDecimals = 2;

// nota{T}{P}{k}: k 1..3 the insumo averages, 4..6 their reinforcement grades.
QString gradeField(int term, int partial, int k);
// nota{T}{P}: the partial grade.
QString partialField(int term, int partial);
// d{T}{P}1, d{T}{P}2: the behaviour components (which 1 or 2).
QString componentField(int term, int partial, int which);
// disc{T}{P}: the behaviour letter.
QString letterField(int term, int partial);
// f{T}{P}in (unjustified) or f{T}{P}ju (justified).
QString absenceField(int term, int partial, bool justified);
// nota{T}ex: the term exam grade.
QString examField(int term);
// nota{T}: the term grade.
QString termField(int term);
// pro_not: the final average of the year; suple_n: the year result code.
QString finalAverageField();
QString yearResultField();

// Slot n (1..15) of insumo k (1..3): ta{n}, ai{n} or ag{n}; empty out of range.
const QString& slotField(int k, int n);
// Reinforcement slot n (1..4) of insumo k (1..3): ra{k}{n}.
QString reinforcementSlotField(int k, int n);

// Every field of the class grade table that the partial grade sheet of term T, partial P reads.
QStringList partialSheetFields(int term, int partial);
// Every field of the class grade table that the direct-average form of term T, partial P reads.
QStringList directAverageFields(int term, int partial);
// Every field of the class grade table that the term exam sheet of term T reads or writes.
QStringList examSheetFields(int term);

// What the forms need of a field of the class grade table, by its name (without regard to case).
enum class ClassFieldKind {
    Other,   // not one of the table's fields
    Text,    // the secretary's text fields: C
    Letter,  // behaviour letters and the year result code: C
    Grade,   // N or F with 2 decimals
    Count,   // absences: N or F with 0 decimals
};
ClassFieldKind classFieldKind(const QString& name);

// The student of a record: `apellid` and `nombres` without their trailing blanks, joined by
// `separator`.
QString studentName(const Table& table, int recno, const QString& separator = QStringLiteral(" "));

// The club switch: a record whose `cuan` begins with "S" is graded on the club scale; any
// other value, a blank included, on the standard scale.
bool isClubSubject(const Table& table, int recno);
// The same for the area's current record; false at the end of the table.
bool isClubSubject(const WorkArea& area);

}  // namespace talvero
