#include "shell/zip/ZipLists.h"

#include "data/StoredText.h"
#include "platform/services/FolderCopy.h"

namespace talvero {

namespace {

QString listKey(const QString& entry)
{
    return withoutSurroundingBlanks(entry).toUpper();
}

}  // namespace

int compressionFor(const QString& entry)
{
    const QString k = listKey(entry);
    if (k == QStringLiteral("LA MEJOR"))
        return 3;
    if (k == QStringLiteral("MINIMA"))
        return 1;
    if (k == QStringLiteral("NINGUNA"))
        return 0;
    return 2;
}

int overwriteFor(const QString& entry)
{
    const QString k = listKey(entry);
    if (k == QStringLiteral("SIEMPRE SOBRESCRIBIR"))
        return 11;
    if (k == QStringLiteral("NUNCA SOBRESCRIBIR"))
        return 12;
    return 10;
}

QString commentFromFile(const QByteArray& bytes)
{
    return withoutSurroundingBlanks(textAsWritten(bytes).toLower());
}

}  // namespace talvero
