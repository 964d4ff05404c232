#include "platform/services/LazyLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

size_t (*g_strlen)(const char*) = nullptr;
int (*g_missing)() = nullptr;

}  // namespace

TEST(LazyLibrary, FillsTheFunctionsOfALibraryFoundByItsName)
{
    const talvero::LazyLibrary library("libc.so.6", {{"strlen", &g_strlen}});
    ASSERT_TRUE(library.isOpen()) << library.error().toStdString();
    ASSERT_NE(g_strlen, nullptr);
    EXPECT_EQ(g_strlen("abcd"), 4u);
}

TEST(LazyLibrary, AMissingFileOrFunctionIsNamedInTheError)
{
    const talvero::LazyLibrary noFile("libtalvero-no-such-library.so.1", {{"strlen", &g_strlen}});
    EXPECT_FALSE(noFile.isOpen());
    EXPECT_TRUE(noFile.error()
                    .startsWith(QStringLiteral("No se pudo cargar la biblioteca libtalvero-no-such-library.so.1: ")))
        << noFile.error().toStdString();

    const talvero::LazyLibrary noFunction("libc.so.6", {{"talvero_no_such_function", &g_missing}});
    EXPECT_FALSE(noFunction.isOpen());
    EXPECT_EQ(noFunction.error(),
              QStringLiteral("La biblioteca libc.so.6 no tiene la función talvero_no_such_function"));
    EXPECT_EQ(g_missing, nullptr);
}
