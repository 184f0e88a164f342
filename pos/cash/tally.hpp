#pragma once
#include "ground/core/context.hpp"
#include "schema/money.hpp"
#include "schema/payments.hpp"

#include <array>
#include <vector>

namespace pos {

/// The currencies that a till holds.
inline constexpr std::array tillCurrencies{nationalCurrency, dollarCurrency};

/// Something for each of them.
template <class T>
struct PerCurrency {
    T national{};
    T dollars{};

    T& operator[](int currency) { return currency == nationalCurrency ? national : dollars; }
    const T& operator[](int currency) const { return currency == nationalCurrency ? national : dollars; }
    bool operator==(const PerCurrency&) const = default;
};

/// Pesos and dollars are counted side by side and never converted.
using Amounts = PerCurrency<Decimal>;

Amounts& operator+=(Amounts& sum, const Amounts& more);

struct CurrencyLabel {
    QString name;
    QString symbol;
};

/// One payment, or one movement of cash in or out of the drawer.
struct PaymentItem {
    QString paper;
    QString number{};
    int issuer = 0;
    int currency = nationalCurrency;
    Decimal amount;
};

struct PaperTotal {
    QString code;
    QString description;
    bool defined = true; ///< false for a code that OFTIP does not have
    std::vector<PaymentItem> items{};
    Amounts computed{};
    Amounts declared{};

    /// Floats and withdrawals belong to this one paper, whatever others begin like it.
    bool isCash() const { return code == paper::cash; }
};

/// What is held in each payment paper and currency. Every cash screen and report is a view of one of these.
struct Tally {
    PerCurrency<CurrencyLabel> currencies;
    std::vector<PaperTotal> papers; ///< in code order, and then the undefined ones as they were met

    /// A code that is not there yet is appended as undefined, so that no money drops out of a report.
    PaperTotal& paper(const QString& code);
    void add(const PaymentItem& item);

    /// The papers that have items or were declared, in code order.
    std::vector<PaperTotal> papersInUse() const;
    Amounts computed() const;
    Amounts declared() const;
};

/// The two currencies and every payment paper, with nothing counted yet.
Tally emptyTally(Context& context);

} // namespace pos
