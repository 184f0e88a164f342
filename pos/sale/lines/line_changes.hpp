#pragma once
#include "pos/sale/lines/listed_line.hpp"
#include "pos/sale/pricing/sale_price.hpp"

// A change is first asked for, with its permission and its audit rows, and then kept by whoever asked: the console in
// the line that it holds, the line work screen in the stored row.
namespace pos {

struct Till;

/// The dialogs of the changes. Each gives nothing when it is left without a value.
struct ChangeDialogs {
    AskPrice price;
    std::function<std::optional<Decimal>(const QString& description, Decimal quantity)> quantity;
    std::function<std::optional<Decimal>(const QString& description)> discount;
};

/// Asks a supervisor, and then for a new price. Gives it net of VAT, to 4 decimals.
std::optional<Decimal> askNewPrice(Till& till, const ListedLine& listed, const ChangeDialogs& ask);

/// Asks for another quantity and gives the line with it, at the price that this quantity earns.
std::optional<SaleLine> askNewQuantity(Till& till, const ListedLine& listed, const ChangeDialogs& ask);

/// The quantity dialog's rule. It tells the cashier why not, and has a supervisor allow a negative quantity.
bool acceptsQuantity(Till& till, Decimal quantity);

/// Asks a supervisor, and then for a new discount percentage.
std::optional<Decimal> askNewDiscount(Till& till, const DocumentKey& sale, const ListedLine& listed,
                                      const ChangeDialogs& ask);

/// Writes the price, the quantity and the discount of a stored line.
void storeChanges(Context& context, const DocumentKey& sale, const SaleLine& line);

} // namespace pos
