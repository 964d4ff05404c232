#pragma once
// What tells the six detail sheets apart: the three assessment-input sheets (nota-i1 ..
// nota-i3, fifteen slots) and the three reinforcement sheets (nota-ra1 .. nota-ra3, four
// slots), one design.

#include <QString>
#include <QStringList>

namespace talvero {

class SlotSheet {
public:
    static SlotSheet insumo(int k);         // k 1..3
    static SlotSheet reinforcement(int k);  // k 1..3

    int insumoNumber() const { return m_k; }
    bool isReinforcement() const { return m_reinforcement; }
    QString formName() const;       // "nota-i1", "nota-ra1"
    QString caption() const;        // "Notas INSUMO 1", "Notas Refuerzo Académico INSUMO 1"
    QString averageHeader() const;  // "INSUM 1", "Ref. Acad. 1"
    int slotCount() const;          // 15 or 4
    // Slot n (1..slotCount): ta{n} / ai{n} / ag{n}, or ra{k}{n}.
    QString slotField(int n) const;
    // The slot-detail variables of slot n.
    QString descriptionName(int n) const;
    QString dateName(int n) const;
    // The k of nota{T}{P}{k} that the sheet stores: the insumo average (1..3) or the
    // reinforcement grade (4..6).
    int gradeNumber() const { return m_reinforcement ? m_k + 3 : m_k; }
    // nota-i1 alone: leaving slot 1 of a row without any slot grade sets the average to 0.
    bool slotOneClears() const { return !m_reinforcement && m_k == 1; }
    // The details pages: their captions, and the slots of each (five a page, or four on one).
    QStringList pageCaptions() const;
    int slotsPerPage() const;

private:
    SlotSheet(int k, bool reinforcement) : m_k(k), m_reinforcement(reinforcement) {}
    int m_k;
    bool m_reinforcement;
};

}  // namespace talvero
