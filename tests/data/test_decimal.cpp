#include "data/Decimal.h"

#include <gtest/gtest.h>

using talvero::Decimal;

namespace {

// A text that fails to parse records a failure and yields the default value, so the remaining
// cases of the test still run.
Decimal d(const char* text)
{
    const auto v = Decimal::parse(std::string_view(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}

std::string str(const Decimal& v)
{
    return v.toString().toStdString();
}

}  // namespace

TEST(Decimal, ParsesNumericFieldText)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"  8.12", "8.12"},
        {"-0.50", "-0.5"},
        {".5", "0.5"},
        {"7.", "7"},
        {"", "0"},
        {"      ", "0"},
        {"0", "0"},
        {"+3.25", "3.25"},
        {"-0", "0"},
        {"007.100", "7.1"},
        {" 201401.18 ", "201401.18"},
        {"999999999999999.99", "999999999999999.99"},
        {"0.1234567890123456789", "0.123456789012345678"},  // beyond 18 digits: cut
        {"-0.9999999999999999999", "-0.999999999999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(d(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(Decimal, RefusesJunk)
{
    for (const char* junk : {"1.2.3", "abc", "1e5", "1,5", "-", ".", "+", "--1", "1 2", "*****", "12a", "0x10",
                             "123456789012345678901234"})
        EXPECT_FALSE(Decimal::parse(std::string_view(junk)).has_value()) << '"' << junk << '"';
    EXPECT_FALSE(Decimal::parse(QStringLiteral("8\u00B712")).has_value());
    EXPECT_EQ(str(*Decimal::parse(QStringLiteral(" 4.35"))), "4.35");
}

TEST(Decimal, TruncatesTowardZeroExactly)
{
    // The grade values themselves are in the Truncar table; here the cut's own edges.
    struct Case {
        Decimal value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {d("-7.565"), 2, "-7.56"},
        {d("-0.001"), 2, "0"},
        {d("8.12") * d("100"), 0, "812"},
        {d("4.35") * d("3"), 2, "13.05"},
        {d("7"), 0, "7"},
        {d("123.456"), -1, "120"},
        {d("0.999999999999999999"), 17, "0.99999999999999999"},
        {d("5.5"), 18, "5.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(c.value.truncated(c.decimals)), c.expected) << str(c.value) << " to " << c.decimals;
}

TEST(Decimal, RoundsHalfAwayFromZero)
{
    struct Case {
        const char* value;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"}, {"2.344999", 2, "2.34"}, {"7.225", 2, "7.23"},
        {"0.005", 2, "0.01"}, {"-0.005", 2, "-0.01"}, {"9.995", 2, "10"},      {"1.5", 0, "2"},
        {"-1.5", 0, "-2"},    {"2.5", 0, "3"},        {"0.125", 2, "0.13"},    {"4.35", 1, "4.4"},
        {"1.15", 1, "1.2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str(d(c.value).rounded(c.decimals)), c.expected) << c.value;
}

TEST(Decimal, ArithmeticIsExact)
{
    // In binary floating point this sum is not exactly 0.3, which is what the exact type avoids.
    EXPECT_EQ(str(d("0.1") + d("0.2")), "0.3");
    EXPECT_EQ(str(d("8.12") - d("8.13")), "-0.01");
    EXPECT_EQ(str(d("23") / d("3")), "7.666666666666666666");  // cut, not rounded
    EXPECT_EQ(str(d("-23") / d("3")), "-7.666666666666666666");
    EXPECT_EQ(str(d("2") / d("3")), "0.666666666666666666");
    // Division by zero yields 0 instead of failing, so a caller that must tell the two apart has
    // to test the divisor.
    EXPECT_EQ(str(d("7.5") / d("0")), "0");
    EXPECT_EQ(str(d("-1.25") * d("-4")), "5");
    EXPECT_EQ(str(d("-1.25") * d("4")), "-5");
    EXPECT_EQ(str(-d("3.5")), "-3.5");
    // Magnitudes far beyond any grade: no overflow in the products and quotients.
    EXPECT_EQ(str(d("999999999999999.5") * d("999.25")), "999249999999999500.375");
    // The full product has 21 decimals, ending in 345678; the cut at 18 leaves it ending in 345.
    EXPECT_EQ(str(d("123456789012345.678") * d("0.000000000000000001")), "0.000123456789012345");
    EXPECT_EQ(str(d("999999999999999") / d("0.001")), "999999999999999000");
    EXPECT_EQ(str(d("1000000000000000") / d("7")), "142857142857142.857142857142857142");
    // The quotient is 1.5 units of the last decimal place, and the cut leaves 1.
    EXPECT_EQ(str(d("0.000000000000000003") / d("2")), "0.000000000000000001");
}

TEST(Decimal, ArithmeticBeyondTheRangeIsReportedNeverWrapped)
{
    // Three grades of 9e19 (a field far wider than a grade needs) leave the range on the second sum.
    const Decimal big = d("90000000000000000000");
    const std::optional<Decimal> two = Decimal::checkedAdd(big, big);
    EXPECT_FALSE(two.has_value());
    EXPECT_FALSE(Decimal::checkedSub(-big, big).has_value());
    EXPECT_FALSE(Decimal::checkedMul(big, d("2")).has_value());
    EXPECT_FALSE(Decimal::checkedMul(-big, d("2")).has_value());
    EXPECT_EQ(str(*Decimal::checkedAdd(big, d("-1.5"))), "89999999999999999998.5");
    EXPECT_EQ(str(*Decimal::checkedSub(d("8.12"), d("8.13"))), "-0.01");
    EXPECT_EQ(str(*Decimal::checkedMul(big, d("0.8"))), "72000000000000000000");
    // The operators stop at the bound on the side of the true result.
    EXPECT_GT(big + big, big);
    EXPECT_LT(-big - big, -big);
    EXPECT_GT(big * d("3"), big);
    EXPECT_LT(big * d("-3"), -big);
    EXPECT_EQ(-(-big - big), big + big);
}

TEST(Decimal, ComparesAndFormats)
{
    EXPECT_LT(d("7.99"), d("8"));
    EXPECT_LT(d("-1"), d("0"));
    EXPECT_EQ(d("7.00"), d("7"));
    EXPECT_EQ(d("8.1").toFixed(2), QStringLiteral("8.10"));
    // toFixed rounds half away from zero and pads with zeros, so 7.225 gives 7.23 and 8.1 gives
    // 8.10. A negative value that rounds to zero loses its sign, as the next line shows.
    EXPECT_EQ(d("7.225").toFixed(2), QStringLiteral("7.23"));
    EXPECT_EQ(d("-0.004").toFixed(2), QStringLiteral("0.00"));
    EXPECT_EQ(d("-7.5").toFixed(0), QStringLiteral("-8"));
    EXPECT_EQ(d("10").toFixed(0), QStringLiteral("10"));
    EXPECT_EQ(Decimal::fromInt(-42).toString(), QStringLiteral("-42"));
    // A zero before the point counts as no digit, and a sign is not counted either: -10.5 has two.
    EXPECT_EQ(d("0.99").integerDigits(), 0);
    EXPECT_EQ(d("-10.5").integerDigits(), 2);
    EXPECT_EQ(d("100").integerDigits(), 3);
    EXPECT_TRUE(d("0.000").isZero());
    EXPECT_TRUE(d("-0.01").isNegative());
}

TEST(Decimal, DoubleBoundary)
{
    // A double is taken as the shortest decimal that reads back as it, then rounded.
    EXPECT_EQ(str(Decimal::fromDouble(201401.18, 2)), "201401.18");
    EXPECT_EQ(str(Decimal::fromDouble(3.14159265, 8)), "3.14159265");
    EXPECT_EQ(str(Decimal::fromDouble(8.12, 2)), "8.12");
    EXPECT_EQ(str(Decimal::fromDouble(-919.19, 2)), "-919.19");
    EXPECT_EQ(str(Decimal::fromDouble(7.225, 2)), "7.23");
    EXPECT_EQ(str(Decimal::fromDouble(1.0 / 3.0, 4)), "0.3333");
    EXPECT_EQ(str(Decimal::fromDouble(5.0, 0)), "5");
    // A double too large for the type, or not a number, becomes 0 instead of raising an error.
    EXPECT_EQ(str(Decimal::fromDouble(1e300, 2)), "0");
    EXPECT_EQ(str(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN(), 2)), "0");
    EXPECT_DOUBLE_EQ(d("8.12").toDouble(), 8.12);
    EXPECT_DOUBLE_EQ(d("-0.5").toDouble(), -0.5);
}
