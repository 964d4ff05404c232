// The procedures that read the selected work area (kept apart so that the pure ones link alone).
#include "data/Procedures.h"

namespace talvero {

QString niv_(const Variables& vars, WorkAreas& areas)
{
    return niv_(vars, areas.current().text(QStringLiteral("curso")));
}

}  // namespace talvero
