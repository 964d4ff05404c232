#pragma once
// Exact decimal numbers for grades: a scaled 128-bit integer, never a double.

#include <QString>
#include <compare>
#include <optional>
#include <string_view>

namespace talvero {

__extension__ typedef __int128 DecimalRaw;

class Decimal {
public:
    // Digits kept after the point by every value and by division (quotients are cut toward zero here).
    static constexpr int kScale = 18;

    constexpr Decimal() = default;
    static Decimal fromInt(long long v);
    // Exactly the decimal text: "8.12", "-0.5", " 7", "7." , "1,5" is not accepted (use parseGrade).
    // Leading/trailing blanks allowed; empty or all blanks is 0 (a blank dBase number).
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);
    // A double as written with at most `decimals` digits, rounded half away from zero
    // (for memory-variable numbers and the workbook boundary only).
    static Decimal fromDouble(double v, int decimals);

    double toDouble() const;
    // "8.12", "7", "-0.5": no trailing zeros.
    QString toString() const;
    // Exactly `decimals` digits after the point, rounded half away from zero ("8.10").
    QString toFixed(int decimals) const;

    Decimal truncated(int decimals) const;  // toward zero
    Decimal rounded(int decimals) const;    // half away from zero
    bool isZero() const { return m_v == 0; }
    bool isNegative() const { return m_v < 0; }
    // Number of digits before the point (0 for |x| < 1).
    int integerDigits() const;

    // The exact result, or none when it leaves the range (about 1.7e20 either way): the
    // callers that add up values read from a file report that as an error.
    static std::optional<Decimal> checkedAdd(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> checkedSub(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> checkedMul(const Decimal& a, const Decimal& b);

    // Beyond the range these give the nearest bound, never an undefined result.
    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator/(const Decimal& o) const;  // divisor 0 gives 0
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }

    auto operator<=>(const Decimal&) const = default;
    bool operator==(const Decimal&) const = default;

    DecimalRaw raw() const { return m_v; }
    static Decimal fromRaw(DecimalRaw v)
    {
        Decimal d;
        d.m_v = v;
        return d;
    }

private:
    DecimalRaw m_v = 0;  // value * 10^kScale
};

}  // namespace talvero
