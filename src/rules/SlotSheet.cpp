#include "rules/SlotSheet.h"

#include "data/ClassTableFields.h"
#include "data/SlotDetails.h"

namespace talvero {

SlotSheet SlotSheet::insumo(int k)
{
    return SlotSheet(k, false);
}

SlotSheet SlotSheet::reinforcement(int k)
{
    return SlotSheet(k, true);
}

QString SlotSheet::formName() const
{
    return (m_reinforcement ? QStringLiteral("nota-ra%1") : QStringLiteral("nota-i%1")).arg(m_k);
}

QString SlotSheet::caption() const
{
    return (m_reinforcement ? QStringLiteral("Notas Refuerzo Académico INSUMO %1") : QStringLiteral("Notas INSUMO %1"))
        .arg(m_k);
}

QString SlotSheet::averageHeader() const
{
    return (m_reinforcement ? QStringLiteral("Ref. Acad. %1") : QStringLiteral("INSUM %1")).arg(m_k);
}

int SlotSheet::slotCount() const
{
    return m_reinforcement ? kReinforcementSlots : kSlotsPerInsumo;
}

QString SlotSheet::slotField(int n) const
{
    return m_reinforcement ? reinforcementSlotField(m_k, n) : talvero::slotField(m_k, n);
}

QString SlotSheet::descriptionName(int n) const
{
    return m_reinforcement ? SlotDetails::reinforcementDescriptionName(m_k, n) : SlotDetails::descriptionName(m_k, n);
}

QString SlotSheet::dateName(int n) const
{
    return m_reinforcement ? SlotDetails::reinforcementDateName(m_k, n) : SlotDetails::dateName(m_k, n);
}

QStringList SlotSheet::pageCaptions() const
{
    if (m_reinforcement)
        return {QStringLiteral("Detalles Refuerzo Académico %1").arg(m_k)};
    return {QStringLiteral("Detalles del 1 al 5"), QStringLiteral("del 6 al 10"), QStringLiteral("del 11 al 15")};
}

int SlotSheet::slotsPerPage() const
{
    return m_reinforcement ? kReinforcementSlots : 5;
}

}  // namespace talvero
