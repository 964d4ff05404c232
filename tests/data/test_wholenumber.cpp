#include "data/Value.h"
#include "data/WholeNumber.h"

#include <gtest/gtest.h>

using namespace talvero;

// tr and parcial come as numbers or as digits in a text; anything else is no number.
TEST(WholeNumber, NumbersAndDigitsAreReadTheRestIsNot)
{
    const auto num = [](const char* s) { return Value::number(*Decimal::parse(std::string_view(s))); };
    const struct {
        Value value;
        std::optional<int> expected;
    } cases[] = {
        {num("1"), 1},
        {num("4.00"), 4},
        {num("0"), 0},
        {num("-2"), -2},
        {num("1.5"), std::nullopt},
        {num("2.01"), std::nullopt},
        {Value::text(QStringLiteral("2")), 2},
        {Value::text(QStringLiteral(" 3 ")), 3},
        {Value::text(QStringLiteral("1.0")), 1},
        {Value::text(QStringLiteral("1.5")), std::nullopt},
        {Value::text(QStringLiteral("")), 0},  // a blank field
        {Value::text(QStringLiteral("   ")), 0},
        {Value::text(QStringLiteral("uno")), std::nullopt},
        {Value::text(QStringLiteral("99999999999")), std::nullopt},
        {Value::logical(true), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wholeNumber(c.value), c.expected) << "case " << &c - cases;
}
