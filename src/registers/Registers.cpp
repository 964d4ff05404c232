#include "registers/Registers.h"

#include "data/ClassTableFields.h"
#include "data/SlotDetails.h"
#include "platform/services/Session.h"
#include "registers/ExportFrame.h"
#include "registers/RegisterSheets.h"

namespace talvero {

void registro_excel(Session& session, int term, int partial, int slotCount)
{
    if (slotCount == 6) {
        // Only the student the grid stands on is looked at; at the end of the table every
        // grade reads 0 and nothing is asked.
        const WorkArea& cls = *session.areas().area(area::kClassTable);
        const bool seventh = cls.number(slotField(1, 7)) > Decimal() || cls.number(slotField(2, 7)) > Decimal()
                             || cls.number(slotField(3, 7)) > Decimal();
        if (seventh
            && !session.messages().ask(QStringLiteral("Al parecer existen mas 6 Casillas\r"
                                                      "Continuar el envío ?")))
            return;
        QString error;
        if (!SlotDetails::reload(session.vars(), session.folder(), &error)) {
            session.messages().stop(error);
            return;
        }
    }
    const QString starting = QStringLiteral("Un momento por favor, exportando a Excel...!");
    session.messages().status(starting);
    auto out = abrir_excel(session);
    if (!out)
        return;
    out->startStatus = starting;
    fillRegister(session, out->sheet(), term, partial, slotCount);
    static_cast<void>(entregar_excel(session, *out, true));  // a failure is told in its own box
}

void informe_excel(Session& session, int term, int partial)
{
    auto out = abrir_excel(session);
    if (!out)
        return;
    fillSummary(session, out->sheet(), term, partial);
    static_cast<void>(entregar_excel(session, *out, false));  // a failure is told in its own box
}

}  // namespace talvero
