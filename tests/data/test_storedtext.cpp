#include "data/StoredText.h"

#include <gtest/gtest.h>

using namespace talvero;

// Only the blank pads stored text: tabs, no-break spaces and line breaks are text.
TEST(StoredText, BlanksAreCutTheOtherSpacesKept)
{
    struct Case {
        const char16_t* stored;
        const char16_t* trailingCut;
        const char16_t* bothCut;
    } cases[] = {
        {u"", u"", u""},
        {u"     ", u"", u""},
        {u"MAT01  ", u"MAT01", u"MAT01"},
        {u"  MA 05 ", u"  MA 05", u"MA 05"},
        {u"PEÑA\u00A0  ", u"PEÑA\u00A0", u"PEÑA\u00A0"},
        {u"\tPEÑA\t ", u"\tPEÑA\t", u"\tPEÑA\t"},
        {u"línea\r\n ", u"línea\r\n", u"línea\r\n"},
    };
    for (const Case& c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        EXPECT_EQ(withoutTrailingBlanks(stored), QString::fromUtf16(c.trailingCut)) << stored.toStdString();
        EXPECT_EQ(withoutSurroundingBlanks(stored), QString::fromUtf16(c.bothCut)) << stored.toStdString();
    }
}
