#pragma once

#include <QString>

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

/// How numbers are written for people.
struct NumberStyle {
    char decimalSign = '.';
    char thousandsSign = 0; ///< 0 leaves the digits ungrouped

    [[nodiscard]] constexpr NumberStyle ungrouped() const { return {decimalSign, 0}; }
};

/// 1.234,50: as Uruguay writes them, and so both programs show them to people. Stored values and files keep a point.
inline constexpr NumberStyle tillNumbers{',', '.'};

/// An exact decimal number of 34 significant digits: every amount, rate and quantity.
///
/// Rounding policy: arithmetic keeps all 34 digits, so intermediates are as good as unrounded. A figure loses
/// decimals only where rounded(), truncated() or format() is called, and then halves go away from zero.
///
/// Errors: a division by zero, or a conversion to an integer that cannot hold the value, throws Decimal::Error.
/// There is no infinity and no NaN, and no way in from a `double`.
class Decimal {
public:
    struct Error : std::domain_error {
        using std::domain_error::domain_error;
    };

    constexpr Decimal() = default;

    template <std::integral Whole>
    requires(!std::same_as<Whole, bool> && !std::same_as<Whole, char>) constexpr Decimal(Whole whole)
        : Decimal(scaled(static_cast<std::int64_t>(whole), 0)) {}

    /// `units` with the decimal sign moved left: scaled(1250, 2) is 12.50.
    static constexpr Decimal scaled(std::int64_t units, int decimals) {
        const auto bits = static_cast<std::uint64_t>(units);
        Decimal result;
        result.low_ = units < 0 ? 0 - bits : bits;
        result.high_ = (units < 0 ? signBit : 0) | exponentBits(-decimals);
        return result;
    }

    /// Reads "12", "-12.5" or " 12,5 ": either decimal sign, no grouping. Empty for anything else.
    static std::optional<Decimal> parse(QStringView text);
    static std::optional<Decimal> parse(std::string_view text);
    /// The number that a text begins with ("12abc" gives 12), or 0.
    static Decimal leading(QStringView text);

    [[nodiscard]] Decimal rounded(int decimals = 0) const;
    [[nodiscard]] Decimal truncated(int decimals = 0) const; ///< towards zero
    [[nodiscard]] Decimal floor() const;
    [[nodiscard]] Decimal ceiling() const;
    [[nodiscard]] Decimal abs() const;
    [[nodiscard]] Decimal pow(int exponent) const;
    [[nodiscard]] Decimal pow(Decimal exponent) const;

    [[nodiscard]] int sign() const; ///< -1, 0 or 1
    [[nodiscard]] bool isZero() const { return sign() == 0; }
    [[nodiscard]] bool isWhole() const;
    /// Whether the whole part has at most that many digits.
    [[nodiscard]] bool fitsDigits(int wholeDigits) const;

    /// The whole part.
    [[nodiscard]] int toInt() const;
    [[nodiscard]] std::int64_t toInt64() const;

    /// Exactly that many decimals: "1234.50", or "1.234,50" in `tillNumbers`. Never "-0.00".
    [[nodiscard]] QString format(int decimals, NumberStyle style = {}) const;
    /// The shortest exact form, with a decimal point and no exponent: "1234.5".
    [[nodiscard]] QString toString() const;
    [[nodiscard]] std::string toStdString() const;

    Decimal operator-() const;
    Decimal& operator+=(Decimal other);
    Decimal& operator-=(Decimal other);
    Decimal& operator*=(Decimal other);
    Decimal& operator/=(Decimal other);
    Decimal& operator%=(Decimal other); ///< the remainder has the dividend's sign

    friend Decimal operator+(Decimal a, Decimal b) { return a += b; }
    friend Decimal operator-(Decimal a, Decimal b) { return a -= b; }
    friend Decimal operator*(Decimal a, Decimal b) { return a *= b; }
    friend Decimal operator/(Decimal a, Decimal b) { return a /= b; }
    friend Decimal operator%(Decimal a, Decimal b) { return a %= b; }

    /// By value: 1.50 equals 1.5.
    friend bool operator==(Decimal a, Decimal b) { return compare(a, b) == 0; }
    friend std::weak_ordering operator<=>(Decimal a, Decimal b) { return compare(a, b) <=> 0; }

private:
    friend struct DecimalBits;

    static constexpr std::uint64_t signBit = std::uint64_t{1} << 63;
    static constexpr int exponentBias = 6176;
    static constexpr int exponentShift = 49;
    static constexpr std::uint64_t exponentBits(int exponent) {
        return static_cast<std::uint64_t>(exponentBias + exponent) << exponentShift;
    }
    static int compare(Decimal a, Decimal b);

    // IEEE 754 decimal128, with the coefficient in binary.
    std::uint64_t low_ = 0;
    std::uint64_t high_ = static_cast<std::uint64_t>(exponentBias) << exponentShift;
};

/// `28.215_dec`: the digits as written, never through a `double`.
consteval Decimal operator""_dec(const char* digits) {
    std::int64_t units = 0;
    int decimals = 0;
    bool inFraction = false;
    for (const char c : std::string_view(digits)) {
        if (c == '.') {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            units = units * 10 + (c - '0');
            decimals += inFraction ? 1 : 0;
        } else if (c != '\'') {
            throw Decimal::Error("not a plain decimal literal");
        }
    }
    return Decimal::scaled(units, decimals);
}

std::ostream& operator<<(std::ostream& stream, Decimal number);

/// The working precision of prices: four decimals.
inline Decimal roundedForPrices(Decimal amount) {
    return amount.rounded(4);
}

/// The precision at which a price is kept without its VAT: one decimal more than prices, so that a price of four
/// decimals set with VAT comes back exactly at any rate below 900 %. The net is at most half of its last place away,
/// which the VAT makes less than half of a price's last place: 16 with 22 % is kept as 13,11475, which is 15,999995
/// and so 16,0000 again, where four decimals would keep 13,1148 and give back 16,0001.
inline constexpr int netPriceDecimals = 5;

/// A price without VAT as it is kept.
inline Decimal roundedForNetPrices(Decimal net) {
    return net.rounded(netPriceDecimals);
}

/// Cuts an amount to cents.
inline Decimal truncatedToCents(Decimal amount) {
    return amount.truncated(2);
}
