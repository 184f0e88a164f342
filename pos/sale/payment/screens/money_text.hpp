#pragma once
#include "schema/money.hpp"
#include "shop/prices/currency.hpp"

namespace pos {

/// Writes amounts in pesos or dollars with their symbols, which it reads once.
class MoneyText {
public:
    explicit MoneyText(Context& context)
        : national_(prices::currencySymbol(context, nationalCurrency)),
          dollar_(prices::currencySymbol(context, dollarCurrency)) {}

    const QString& symbol(int currency) const { return currency == nationalCurrency ? national_ : dollar_; }
    QString operator()(Decimal amount, int currency) const {
        return symbol(currency) + ' ' + amount.format(2, tillNumbers);
    }

private:
    QString national_;
    QString dollar_;
};

} // namespace pos
