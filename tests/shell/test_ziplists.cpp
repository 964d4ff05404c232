#include "shell/zip/ZipLists.h"

#include <gtest/gtest.h>

using namespace talvero;

TEST(ZipLists, EntriesMapToTheArchiverValues)
{
    const struct {
        const char16_t* entry;
        int compression;
        int overwrite;
    } cases[] = {
        {u"La mejor", 3, 10},
        {u"  la MEJOR ", 3, 10},
        {u"Normal", 2, 10},
        {u"Minima", 1, 10},
        {u"Ninguna", 0, 10},
        {u"otra cosa", 2, 10},
        {u"", 2, 10},
        {u"\tNinguna", 2, 10},
        {u"Preguntar antes", 2, 10},
        {u"Siempre sobrescribir", 2, 11},
        {u" nunca SOBRESCRIBIR", 2, 12},
    };
    for (const auto& c : cases) {
        const QString e = QString::fromUtf16(c.entry);
        EXPECT_EQ(compressionFor(e), c.compression) << e.toStdString();
        EXPECT_EQ(overwriteFor(e), c.overwrite) << e.toStdString();
    }
}

TEST(ZipLists, CommentIsTheFileTextLowerCasedWithoutSurroundingBlanks)
{
    const struct {
        QByteArray bytes;
        const char16_t* comment;
    } cases[] = {
        {"  Respaldo de NOTAS, A\xC3\x91O 2024  ", u"respaldo de notas, año 2024"},
        {"Respaldo A\xD1O \x80", u"respaldo año €"},  // written in the Windows code page
        {"\xEF\xBB\xBFPrimer Parcial", u"primer parcial"},
        {"L\xC3\xADnea 1\r\nL\xC3\xADnea 2 \r\n", u"línea 1\r\nlínea 2 \r\n"},
        {"\t TAB ", u"\t tab"},
        {"   ", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commentFromFile(c.bytes), QString::fromUtf16(c.comment)) << c.bytes.constData();
}
