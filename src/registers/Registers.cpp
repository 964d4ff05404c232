#include "registers/Registers.h"

#include "platform/services/Session.h"
#include "registers/ExportFrame.h"
#include "registers/RegisterSheets.h"
#include "registers/SlotDetailReload.h"

namespace talvero {

void registro_excel(Session& session, int term, int partial, int slotCount)
{
    if (slotCount == 6) {
        // Only the student the grid stands on is looked at; at the end of the table every
        // grade reads 0 and nothing is asked.
        const WorkArea& cls = *session.areas().area(area::kClassTable);
        const bool seventh = cls.number(QStringLiteral("ta7")) > Decimal()
                             || cls.number(QStringLiteral("ai7")) > Decimal()
                             || cls.number(QStringLiteral("ag7")) > Decimal();
        if (seventh && !session.messages().ask(QStringLiteral("Al parecer existen mas 6 Casillas\r"
                                                              "Continuar el envío ?")))
            return;
        reloadSlotDetails(session);
    }
    session.messages().status(QStringLiteral("Un momento por favor, exportando a Excel...!"));
    auto out = abrir_excel(session);
    if (!out)
        return;
    fillRegister(session, out->sheet(), term, partial, slotCount);
    entregar_excel(session, *out, true);
}

void informe_excel(Session& session, int term, int partial)
{
    auto out = abrir_excel(session);
    if (!out)
        return;
    fillSummary(session, out->sheet(), term, partial);
    entregar_excel(session, *out, false);
}

}  // namespace talvero
