#pragma once
#include "backoffice/office/office.hpp"
#include "ground/ui/forms/model/grid.hpp"

#include <functional>
#include <optional>

namespace backoffice {

/// What pickProductBySearch() gives when the operator searched and then left without choosing.
inline constexpr qint64 noChoice = -1;

/// Asks what to look for and then picks a product from a list in the order of codes or of alternative codes.
/// `area` says which products are listed at first: those of "VEN", "COM", "STK" or "PDX", or all when it is blank.
/// Empty when the operator left without searching; noChoice after a search without a choice.
std::optional<qint64> pickProductBySearch(Office& office, const QString& area);
/// The product that a form of one product was opened on or, when it was opened by itself, the one chosen with
/// pickProductBySearch(). Empty when none was chosen.
std::optional<qint64> productOpened(Office& office, const QString& area);

/// Picks one of the products of a master, each shown with its price in `list`. Empty when the operator leaves; 0 when
/// an empty list is confirmed.
std::optional<qint64> pickProductOfMaster(Office& office, qint64 master, int list);

/// A product's dated price in a list, the one with the latest date, future ones included, and the symbol of the list's
/// currency. A list of 0 or less stands for the first sales list that carries the product.
struct ListedPrice {
    QString symbol;
    Decimal amount;
};
ListedPrice listedPrice(Context& context, int list, qint64 product);

/// The same as 17 characters: the symbol in 5, then the amount with a decimal point in 12.
QString listedPriceText(Context& context, int list, qint64 product);

/// The rule of the price of a grid of dated prices: one typed with a minus sign includes VAT and becomes its net, at
/// the rate from the price's date on (`prices::vatRateFrom`); where the code has no rate then, it is refused, since it
/// could only be stored with its VAT in it.
bool takesPriceWithVat(Office& office, forms::Grid& dated, int vatCode);

/// A column of a grid of dated prices with the VAT rate at which each is sold (`prices::vatRateFrom`): the rate that
/// one typed with VAT came off, which a later change of rate leaves as it was.
void showsRateOfDatedPrice(Office& office, forms::Grid& dated, std::function<int()> vatCode);

} // namespace backoffice
