#include "ground/core/decimal.hpp"

#include <bid_conf.h>
#include <bid_functions.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <optional>
#include <ostream>
#include <utility>

/// The bridge to the arithmetic library, whose header stays out of ours.
struct DecimalBits {
    static BID_UINT128 of(Decimal number) { return {{number.low_, number.high_}}; }

    static Decimal checked(BID_UINT128 bits) {
        if (bid128_isFinite(bits) == 0)
            throw Decimal::Error("Resultado numérico fuera de rango");
        Decimal number;
        number.low_ = bits.w[0];
        number.high_ = bits.w[1];
        return number;
    }

    static int exponent(Decimal number) {
        return static_cast<int>((number.high_ & ~Decimal::signBit) >> Decimal::exponentShift) - Decimal::exponentBias;
    }

    static unsigned __int128 coefficient(Decimal number) {
        const std::uint64_t high = number.high_ & ((std::uint64_t{1} << Decimal::exponentShift) - 1);
        return (static_cast<unsigned __int128>(high) << 64) | number.low_;
    }

    static bool isNegative(Decimal number) { return (number.high_ & Decimal::signBit) != 0; }

    /// Whether the exponent and the coefficient lie where exponent() and coefficient() read them. Infinities, NaNs and
    /// the encoding for coefficients past 2^113, which no finite canonical number uses, mark the two bits after the
    /// sign.
    static bool isPlain(Decimal number) {
        constexpr std::uint64_t otherEncoding = std::uint64_t{3} << 61;
        return (number.high_ & otherEncoding) != otherEncoding;
    }

    /// The product of two numbers whose coefficients fit 64 bits, where it needs no rounding: the product of the
    /// coefficients under the sum of the exponents, as the library gives it then. The library takes several hundred
    /// instructions for any product, and a sale works out a few hundred, prices by quantities and amounts by rates.
    static std::optional<Decimal> exactProduct(Decimal a, Decimal b) {
        if (!isPlain(a) || !isPlain(b))
            return std::nullopt;
        const unsigned __int128 x = coefficient(a);
        const unsigned __int128 y = coefficient(b);
        if (x > widest || y > widest)
            return std::nullopt;
        const unsigned __int128 product = x * y;
        const int exponent = DecimalBits::exponent(a) + DecimalBits::exponent(b);
        constexpr int largestExponent = 6111;
        if (product >= mostDigits || exponent < -Decimal::exponentBias || exponent > largestExponent)
            return std::nullopt;
        Decimal result;
        result.low_ = static_cast<std::uint64_t>(product);
        result.high_ = ((a.high_ ^ b.high_) & Decimal::signBit) | Decimal::exponentBits(exponent) |
                       static_cast<std::uint64_t>(product >> 64);
        return result;
    }

    /// The sum of two numbers whose coefficients fit 64 bits and whose exponents are at most 18 apart, where it needs
    /// no rounding: the coefficients added under the smaller exponent, as the library gives it then, and an exact
    /// zero positive unless both were negative. A posting adds a few hundred amounts a sale, each through the
    /// library's several hundred instructions.
    static std::optional<Decimal> exactSum(Decimal a, Decimal b) {
        if (!isPlain(a) || !isPlain(b))
            return std::nullopt;
        unsigned __int128 x = coefficient(a);
        unsigned __int128 y = coefficient(b);
        if (x > widest || y > widest)
            return std::nullopt;
        const int places = exponent(a) - exponent(b);
        if (std::cmp_greater_equal(std::abs(places), powersOfTen.size()))
            return std::nullopt;
        (places > 0 ? x : y) *= powersOfTen[static_cast<std::size_t>(std::abs(places))];
        // Both below 2^124, so neither the signed values nor their sum overflow.
        const auto signedOf = [](unsigned __int128 magnitude, Decimal number) {
            const auto value = static_cast<__int128>(magnitude);
            return isNegative(number) ? -value : value;
        };
        const __int128 sum = signedOf(x, a) + signedOf(y, b);
        const auto magnitude = static_cast<unsigned __int128>(sum < 0 ? -sum : sum);
        if (magnitude >= mostDigits)
            return std::nullopt;
        const bool negative = sum < 0 || (sum == 0 && isNegative(a) && isNegative(b));
        Decimal result;
        result.low_ = static_cast<std::uint64_t>(magnitude);
        result.high_ = (negative ? Decimal::signBit : 0) | Decimal::exponentBits(std::min(exponent(a), exponent(b))) |
                       static_cast<std::uint64_t>(magnitude >> 64);
        return result;
    }

    /// Whether the number's magnitude is below 10^wholeDigits, where it can be told from the coefficient alone:
    /// c × 10^e < 10^w when c < 10^(w - e). Empty for the numbers that the library must weigh.
    static std::optional<bool> isBelowPowerOfTen(Decimal number, int wholeDigits) {
        if (!isPlain(number))
            return std::nullopt;
        const unsigned __int128 c = coefficient(number);
        const int places = wholeDigits - exponent(number);
        if (places <= 0)
            return c == 0;
        if (std::cmp_greater_equal(places, widePowersOfTen.size()))
            return true; // no coefficient reaches 10^34
        return c < widePowersOfTen[static_cast<std::size_t>(places)];
    }

    static constexpr unsigned __int128 widest = std::numeric_limits<std::uint64_t>::max();
    /// 10^0 to 10^34.
    static constexpr auto widePowersOfTen = [] {
        std::array<unsigned __int128, 35> powers{1};
        for (std::size_t place = 1; place < powers.size(); ++place)
            powers[place] = powers[place - 1] * 10;
        return powers;
    }();
    /// The first coefficient past the 34 digits.
    static constexpr unsigned __int128 mostDigits = widePowersOfTen.back();
    static constexpr auto powersOfTen = [] {
        std::array<std::uint64_t, 19> powers{1};
        for (std::size_t place = 1; place < powers.size(); ++place)
            powers[place] = powers[place - 1] * 10;
        return powers;
    }();
};

namespace {

constexpr int precision = 34;
constexpr int int64Digits = 18;

template <class Operation>
Decimal calculate(Operation operation, Decimal a, Decimal b) {
    _IDEC_flags flags = 0;
    return DecimalBits::checked(operation(DecimalBits::of(a), DecimalBits::of(b), BID_ROUNDING_TO_NEAREST, &flags));
}

Decimal quantized(Decimal number, int decimals, _IDEC_round mode) {
    if (DecimalBits::exponent(number) >= -decimals)
        return number;
    _IDEC_flags flags = 0;
    const BID_UINT128 quantum = DecimalBits::of(Decimal::scaled(1, decimals));
    return DecimalBits::checked(bid128_quantize(DecimalBits::of(number), quantum, mode, &flags));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string digitsOf(unsigned __int128 coefficient) {
    if (coefficient <= std::numeric_limits<std::uint64_t>::max())
        return std::to_string(static_cast<std::uint64_t>(coefficient));
    std::string digits;
    for (; coefficient != 0; coefficient /= 10)
        digits += static_cast<char>('0' + static_cast<int>(coefficient % 10));
    std::ranges::reverse(digits);
    return digits;
}

void refuseZero(Decimal divisor) {
    if (divisor.isZero())
        throw Decimal::Error("División por cero");
}

} // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    while (text.starts_with(' '))
        text.remove_prefix(1);
    while (text.ends_with(' '))
        text.remove_suffix(1);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);

    unsigned __int128 units = 0;
    int significant = 0;
    int decimals = 0;
    bool inFraction = false;
    bool anyDigit = false;
    for (const char c : text) {
        if ((c == '.' || c == ',') && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!isDigit(c))
            return std::nullopt;
        anyDigit = true;
        if (significant == precision || decimals == exponentBias) {
            if (!inFraction)
                return std::nullopt;
            continue; // decimals beyond what the type can hold
        }
        units = units * 10 + static_cast<unsigned>(c - '0');
        significant += units != 0 ? 1 : 0;
        decimals += inFraction ? 1 : 0;
    }
    if (!anyDigit)
        return std::nullopt;

    Decimal number;
    number.low_ = static_cast<std::uint64_t>(units);
    number.high_ = (negative ? signBit : 0) | exponentBits(-decimals) | static_cast<std::uint64_t>(units >> 64);
    return number;
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    const QByteArray bytes = text.toLatin1();
    return parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

Decimal Decimal::leading(QStringView text) {
    text = text.trimmed();
    qsizetype end = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    for (bool inFraction = false; end < text.size(); ++end) {
        const char c = text[end].toLatin1();
        if ((c == '.' || c == ',') && !inFraction)
            inFraction = true;
        else if (!isDigit(c))
            break;
    }
    return parse(text.first(end)).value_or(0);
}

Decimal Decimal::rounded(int decimals) const {
    return quantized(*this, decimals, BID_ROUNDING_TIES_AWAY);
}

Decimal Decimal::truncated(int decimals) const {
    return quantized(*this, decimals, BID_ROUNDING_TO_ZERO);
}

Decimal Decimal::floor() const {
    return quantized(*this, 0, BID_ROUNDING_DOWN);
}

Decimal Decimal::ceiling() const {
    return quantized(*this, 0, BID_ROUNDING_UP);
}

Decimal Decimal::abs() const {
    return sign() < 0 ? -*this : *this;
}

Decimal Decimal::pow(int exponent) const {
    Decimal result = 1;
    Decimal square = *this;
    for (auto remaining = std::abs(std::int64_t{exponent}); remaining > 0; remaining /= 2) {
        if (remaining % 2 == 1)
            result *= square;
        if (remaining > 1)
            square *= square;
    }
    return exponent < 0 ? 1 / result : result;
}

Decimal Decimal::pow(Decimal exponent) const {
    return exponent.isWhole() ? pow(exponent.toInt()) : calculate(bid128_pow, *this, exponent);
}

int Decimal::sign() const {
    if (DecimalBits::coefficient(*this) == 0)
        return 0;
    return (high_ & signBit) != 0 ? -1 : 1;
}

bool Decimal::isWhole() const {
    return truncated() == *this;
}

bool Decimal::fitsDigits(int wholeDigits) const {
    // Asked of every number that a row stores.
    if (const std::optional<bool> quick = DecimalBits::isBelowPowerOfTen(*this, wholeDigits))
        return *quick;
    return abs() < scaled(1, -wholeDigits);
}

int Decimal::toInt() const {
    const std::int64_t whole = toInt64();
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        throw Error("Número demasiado grande: " + toStdString());
    return static_cast<int>(whole);
}

std::int64_t Decimal::toInt64() const {
    if (DecimalBits::exponent(*this) == 0 && DecimalBits::coefficient(*this) < std::uint64_t{1} << 63)
        return sign() * static_cast<std::int64_t>(low_);
    if (!fitsDigits(int64Digits))
        throw Error("Número demasiado grande: " + toStdString());
    _IDEC_flags flags = 0;
    return bid128_to_int64_int(DecimalBits::of(*this), &flags);
}

QString Decimal::format(int decimals, NumberStyle style) const {
    // Written out in one pass from the digits: the posting formats a few dozen figures a sale into its texts and keys,
    // and splitting and joining texts took most of the time.
    const Decimal shown = rounded(decimals);
    const std::string digits = shown.abs().toStdString();
    const std::size_t point = std::min(digits.find('.'), digits.size());
    std::string text = shown.sign() < 0 ? "-" : "";
    text.reserve(digits.size() + digits.size() / 3 + static_cast<std::size_t>(std::max(decimals, 0)) + 2);
    for (std::size_t at = 0; at < point; ++at) {
        if (style.thousandsSign != 0 && at > 0 && (point - at) % 3 == 0)
            text += style.thousandsSign;
        text += digits[at];
    }
    if (decimals > 0) {
        const std::string_view fraction = std::string_view(digits).substr(std::min(point + 1, digits.size()));
        text += style.decimalSign;
        text += fraction;
        text.append(static_cast<std::size_t>(decimals) - std::min(fraction.size(), static_cast<std::size_t>(decimals)),
                    '0');
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Decimal::toString() const {
    return QString::fromStdString(toStdString());
}

std::string Decimal::toStdString() const {
    if (isZero())
        return "0";
    std::string digits = digitsOf(DecimalBits::coefficient(*this));
    int exponent = DecimalBits::exponent(*this);
    for (; exponent < 0 && digits.back() == '0'; ++exponent)
        digits.pop_back();

    if (exponent >= 0) {
        digits.append(static_cast<std::size_t>(exponent), '0');
    } else {
        const auto decimals = static_cast<std::size_t>(-exponent);
        if (digits.size() <= decimals)
            digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, 1, '.');
    }
    return sign() < 0 ? '-' + digits : digits;
}

Decimal Decimal::operator-() const {
    Decimal negated = *this;
    negated.high_ ^= signBit;
    return negated;
}

Decimal& Decimal::operator+=(Decimal other) {
    if (const std::optional<Decimal> exact = DecimalBits::exactSum(*this, other))
        return *this = *exact;
    return *this = calculate(bid128_add, *this, other);
}

Decimal& Decimal::operator-=(Decimal other) {
    if (const std::optional<Decimal> exact = DecimalBits::exactSum(*this, -other))
        return *this = *exact;
    return *this = calculate(bid128_sub, *this, other);
}

Decimal& Decimal::operator*=(Decimal other) {
    if (const std::optional<Decimal> exact = DecimalBits::exactProduct(*this, other))
        return *this = *exact;
    return *this = calculate(bid128_mul, *this, other);
}

Decimal& Decimal::operator/=(Decimal other) {
    refuseZero(other);
    return *this = calculate(bid128_div, *this, other);
}

Decimal& Decimal::operator%=(Decimal other) {
    refuseZero(other);
    _IDEC_flags flags = 0;
    return *this = DecimalBits::checked(bid128_fmod(DecimalBits::of(*this), DecimalBits::of(other), &flags));
}

namespace {

/// -1, 0 or 1 for two numbers of one sign whose coefficients fit 64 bits and whose exponents are at most 18 apart, the
/// one with the larger exponent scaled to the other's in 128 bits; nothing for any other pair.
std::optional<int> compareAsIntegers(Decimal a, Decimal b) {
    if (!DecimalBits::isPlain(a) || !DecimalBits::isPlain(b))
        return std::nullopt;
    unsigned __int128 x = DecimalBits::coefficient(a);
    unsigned __int128 y = DecimalBits::coefficient(b);
    if (x > DecimalBits::widest || y > DecimalBits::widest)
        return std::nullopt;
    const int signOfA = x == 0 ? 0 : DecimalBits::isNegative(a) ? -1 : 1;
    const int signOfB = y == 0 ? 0 : DecimalBits::isNegative(b) ? -1 : 1;
    if (signOfA != signOfB || signOfA == 0)
        return signOfA < signOfB ? -1 : signOfA > signOfB ? 1 : 0;

    const auto& powersOfTen = DecimalBits::powersOfTen;
    const int places = DecimalBits::exponent(a) - DecimalBits::exponent(b);
    if (std::cmp_greater_equal(std::abs(places), powersOfTen.size()))
        return std::nullopt;
    (places > 0 ? x : y) *= powersOfTen[static_cast<std::size_t>(std::abs(places))];
    const int magnitude = x == y ? 0 : x < y ? -1 : 1;
    return signOfA * magnitude;
}

} // namespace

/// The library's comparisons take a few hundred instructions each, and a posting compares thousands of numbers a sale
/// as it rounds, checks and stores them, nearly all amounts and quantities of a few digits: those compare as integers.
int Decimal::compare(Decimal a, Decimal b) {
    if (const std::optional<int> quick = compareAsIntegers(a, b))
        return *quick;
    _IDEC_flags flags = 0;
    if (bid128_quiet_equal(DecimalBits::of(a), DecimalBits::of(b), &flags) != 0)
        return 0;
    return bid128_quiet_less(DecimalBits::of(a), DecimalBits::of(b), &flags) != 0 ? -1 : 1;
}

std::ostream& operator<<(std::ostream& stream, Decimal number) {
    return stream << number.toStdString();
}
