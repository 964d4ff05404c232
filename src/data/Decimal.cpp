#include "data/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace talvero {

namespace {

using u64 = std::uint64_t;
__extension__ using u128 = unsigned __int128;
__extension__ using i128 = __int128;

constexpr u64 kOne = 1'000'000'000'000'000'000ULL;  // 10^18

// n may be at most 38: 10^38 fits a signed 128-bit integer (about 1.7 * 10^38), 10^39 does not.
constexpr i128 pow10(int n)
{
    i128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

u128 magnitude(i128 v)
{
    // Subtracting as unsigned also covers the most negative value, whose positive counterpart has
    // no signed form.
    return v < 0 ? u128(0) - u128(v) : u128(v);
}

i128 withSign(u128 m, bool negative)
{
    return negative ? -i128(m) : i128(m);
}

// 256-bit unsigned integer as four 64-bit limbs, least significant first.
struct U256 {
    std::array<u64, 4> w{};
};

// Schoolbook multiplication, one row per limb of a. t cannot overflow: (2^64-1)^2 plus two more
// terms of 2^64-1 is exactly 2^128-1.
U256 mul(u128 a, u128 b)
{
    const u64 a0 = u64(a), a1 = u64(a >> 64), b0 = u64(b), b1 = u64(b >> 64);
    U256 r;
    const u64 as[2] = {a0, a1};
    const u64 bs[2] = {b0, b1};
    for (int i = 0; i < 2; ++i) {
        u64 carry = 0;
        for (int j = 0; j < 2; ++j) {
            const u128 t = u128(as[i]) * bs[j] + r.w[i + j] + carry;
            r.w[i + j] = u64(t);
            carry = u64(t >> 64);
        }
        r.w[i + 2] = carry;
    }
    return r;
}

constexpr u128 kLargest = ~u128(0) >> 1;

// Quotient of n / d cut toward zero (d != 0); saturates at the largest signed value, and
// then sets `overflow`.
u128 div(const U256& n, u128 d, bool* overflow = nullptr)
{
    U256 q;
    u128 rem = 0;
    for (int bit = 255; bit >= 0; --bit) {
        const bool top = (rem >> 127) != 0;
        rem = (rem << 1) | ((n.w[bit / 64] >> (bit % 64)) & 1U);
        if (top || rem >= d) {
            rem -= d;  // wraps correctly when `top` was set
            q.w[bit / 64] |= u64(1) << (bit % 64);
        }
    }
    const u128 v = (u128(q.w[1]) << 64) | q.w[0];
    if (q.w[2] != 0 || q.w[3] != 0 || v > kLargest) {
        if (overflow)
            *overflow = true;
        return kLargest;
    }
    return v;
}

// The bound on the side of the true result of an operation that left the range.
i128 bound(bool negative)
{
    return negative ? -i128(kLargest) : i128(kLargest);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string digits(u128 m)
{
    if (m == 0)
        return "0";
    std::string s;
    while (m != 0) {
        s.insert(s.begin(), char('0' + int(m % 10)));
        m /= 10;
    }
    return s;
}

// The text of a scaled value: `decimals` digits after the point, or with decimals < 0 as
// many as it has (no trailing zeros, no point for a whole number).
QString formatted(i128 v, int decimals)
{
    const u128 m = magnitude(v);
    std::string s = digits(m / kOne);
    std::string f = digits(u64(m % kOne));
    // digits drops leading zeros, so 8.05 leaves only 17 fraction digits; the padding makes it
    // print "05" and not "5".
    f.insert(f.begin(), size_t(Decimal::kScale) - f.size(), '0');
    if (decimals < 0) {
        while (!f.empty() && f.back() == '0')
            f.pop_back();
    } else {
        // Only zeros are cut off here, because toFixed has already rounded to this many digits.
        f.resize(size_t(decimals));
    }
    if (!f.empty()) {
        s += '.';
        s += f;
    }
    if (v < 0)
        s.insert(s.begin(), '-');
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

}  // namespace

Decimal Decimal::fromInt(long long v)
{
    return fromRaw(i128(v) * i128(kOne));
}

std::optional<Decimal> Decimal::parse(std::string_view text)
{
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b == e)
        return Decimal();

    bool negative = false;
    if (text[b] == '-' || text[b] == '+') {
        negative = text[b] == '-';
        ++b;
    }
    u128 intPart = 0;
    u128 fracPart = 0;
    int intDigits = 0, fracDigits = 0;
    bool point = false;
    for (size_t i = b; i < e; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        const int d = c - '0';
        if (!point) {
            intPart = intPart * 10 + u128(d);
            ++intDigits;
            // A whole part of up to 10^20 scales to at most 10^38, which still fits. Checking
            // after every digit also stops intPart from wrapping.
            if (intPart > u128(pow10(20)))
                return std::nullopt;
        } else {
            // Digits past the 18th must still be digits, but they are dropped without rounding.
            if (fracDigits < kScale)
                fracPart = fracPart * 10 + u128(d);
            ++fracDigits;
        }
    }
    if (intDigits == 0 && fracDigits == 0)
        return std::nullopt;
    // "8.12" gives fracPart 12 with two digits; sixteen more factors of ten turn it into 0.12 *
    // 10^18.
    for (int i = std::min(fracDigits, int(kScale)); i < kScale; ++i)
        fracPart *= 10;
    return fromRaw(withSign(intPart * kOne + fracPart, negative));
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    const QByteArray latin = text.toLatin1();
    return parse(std::string_view(latin.constData(), size_t(latin.size())));
}

Decimal Decimal::fromDouble(double v, int decimals)
{
    // The first test catches NaN and the range tests catch the infinities; all of them become 0.
    if (!(v == v) || v > 1e20 || v < -1e20)
        return Decimal();
    // The shortest text that reads back as the same double: the value the writer meant.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (res.ec != std::errc())
        return Decimal();
    const std::optional<Decimal> d = parse(std::string_view(buf, size_t(res.ptr - buf)));
    if (!d)
        return Decimal();
    return d->rounded(decimals);
}

double Decimal::toDouble() const
{
    const QByteArray s = toString().toLatin1();
    double v = 0;
    std::from_chars(s.constData(), s.constData() + s.size(), v);
    return v;
}

QString Decimal::toString() const
{
    return formatted(m_v, -1);
}

QString Decimal::toFixed(int decimals) const
{
    decimals = std::clamp(decimals, 0, int(kScale));
    return formatted(rounded(decimals).m_v, decimals);
}

Decimal Decimal::truncated(int decimals) const
{
    if (decimals >= kScale)
        return *this;
    if (decimals < -20)
        return Decimal();
    const i128 factor = pow10(kScale - decimals);
    return fromRaw(m_v - m_v % factor);
}

Decimal Decimal::rounded(int decimals) const
{
    if (decimals >= kScale)
        return *this;
    if (decimals < -20)
        return Decimal();
    const i128 factor = pow10(kScale - decimals);
    const i128 rem = m_v % factor;
    const Decimal cut = fromRaw(m_v - rem);
    if (magnitude(rem) * 2 >= u128(factor))
        return cut + fromRaw(m_v < 0 ? -factor : factor);
    return cut;
}

int Decimal::integerDigits() const
{
    u128 whole = magnitude(m_v) / kOne;
    int n = 0;
    while (whole != 0) {
        ++n;
        whole /= 10;
    }
    return n;
}

std::optional<Decimal> Decimal::checkedAdd(const Decimal& a, const Decimal& b)
{
    i128 r;
    if (__builtin_add_overflow(a.m_v, b.m_v, &r) || r < -i128(kLargest))
        return std::nullopt;
    return fromRaw(r);
}

std::optional<Decimal> Decimal::checkedSub(const Decimal& a, const Decimal& b)
{
    i128 r;
    if (__builtin_sub_overflow(a.m_v, b.m_v, &r) || r < -i128(kLargest))
        return std::nullopt;
    return fromRaw(r);
}

std::optional<Decimal> Decimal::checkedMul(const Decimal& a, const Decimal& b)
{
    const bool negative = (a.m_v < 0) != (b.m_v < 0);
    bool overflow = false;
    const u128 q = div(mul(magnitude(a.m_v), magnitude(b.m_v)), kOne, &overflow);
    if (overflow)
        return std::nullopt;
    return fromRaw(withSign(q, negative));
}

Decimal Decimal::operator+(const Decimal& o) const
{
    return checkedAdd(*this, o).value_or(fromRaw(bound(o.m_v < 0)));
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return checkedSub(*this, o).value_or(fromRaw(bound(o.m_v > 0)));
}

Decimal Decimal::operator*(const Decimal& o) const
{
    return checkedMul(*this, o).value_or(fromRaw(bound((m_v < 0) != (o.m_v < 0))));
}

Decimal Decimal::operator/(const Decimal& o) const
{
    if (o.m_v == 0)
        return Decimal();
    const bool negative = (m_v < 0) != (o.m_v < 0);
    // Scaling the dividend once more keeps 18 decimals in the quotient: 1 / 3 gives
    // 0.333333333333333333.
    const u128 q = div(mul(magnitude(m_v), kOne), magnitude(o.m_v));
    return fromRaw(withSign(q, negative));
}

Decimal Decimal::operator-() const
{
    // The one value without a negation is below the range every operation keeps to.
    return fromRaw(m_v < -i128(kLargest) ? i128(kLargest) : -m_v);
}

}  // namespace talvero
