/*
 * Pins down when a value counts as empty and when two values are equal, building each kind through
 * its factory method.
 */
#include "data/Value.h"

#include <gtest/gtest.h>

using namespace talvero;

TEST(Value, Emptiness)
{
    EXPECT_TRUE(Value().isEmpty());
    EXPECT_TRUE(Value::text(QString()).isEmpty());
    EXPECT_TRUE(Value::text(QStringLiteral("   ")).isEmpty());
    EXPECT_FALSE(Value::text(QStringLiteral("  x")).isEmpty());
    EXPECT_TRUE(Value::number(Decimal()).isEmpty());
    // One hundredth is enough to be non-empty; only the zero above counts as empty.
    EXPECT_FALSE(Value::number(*Decimal::parse(std::string_view("0.01"))).isEmpty());
    EXPECT_TRUE(Value::logical(false).isEmpty());
    EXPECT_FALSE(Value::logical(true).isEmpty());
    EXPECT_TRUE(Value::date(QDate()).isEmpty());
    EXPECT_FALSE(Value::date(QDate(2014, 1, 20)).isEmpty());
}

TEST(Value, EqualityNeedsSameKindAndValue)
{
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value::text(QStringLiteral("B1")), Value::text(QStringLiteral("B1")));
    EXPECT_NE(Value::text(QStringLiteral("B1")), Value::text(QStringLiteral("b1")));
    // Numbers compare by amount, so 7 equals 7.00.
    EXPECT_EQ(Value::number(Decimal::fromInt(7)), Value::number(*Decimal::parse(std::string_view("7.00"))));
    EXPECT_NE(Value::number(Decimal()), Value::logical(false));
    // An empty text still has a kind, so it differs from an undefined value.
    EXPECT_NE(Value::text(QString()), Value());
    EXPECT_EQ(Value::date(QDate(2014, 1, 20)), Value::date(QDate(2014, 1, 20)));
}
