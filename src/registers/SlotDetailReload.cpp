#include "registers/SlotDetailReload.h"

#include "platform/services/Session.h"

namespace talvero {

// Makes 90 names for 15 slots in 3 insumos with two suffixes, then 24 for numbers 1 to 4 with the
// R suffixes.
QStringList slotDetailVariableNames()
{
    QStringList names;
    for (const char* suffix : {"D", "F"})
        for (int k = 1; k <= 3; ++k)
            for (int n = 1; n <= 15; ++n)
                names << QStringLiteral("I%1%2%3").arg(k).arg(n, 2, 10, QChar(u'0')).arg(QLatin1String(suffix));
    for (const char* suffix : {"DR", "FR"})
        for (int k = 1; k <= 3; ++k)
            for (int n = 1; n <= 4; ++n)
                names << QStringLiteral("I%1%2%3").arg(k).arg(n, 2, 10, QChar(u'0')).arg(QLatin1String(suffix));
    return names;
}

bool reloadSlotDetails(Session& session)
{
    const auto path = session.folder().pathFor(session.vars().text(QStringLiteral("filtro1")));
    if (!path)
        return false;
    static const QStringList names = slotDetailVariableNames();
    QString error;
    // The error text is dropped; callers learn only success or failure.
    return session.vars().loadNarrow(*path, names, &error);
}

}  // namespace talvero
