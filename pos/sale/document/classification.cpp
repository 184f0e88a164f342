/*
 * Classifies a sale as a whole by looking at its lines. Only orderObservation goes to the
 * database, for a product's description.
 */
#include "pos/sale/document/classification.hpp"

#include "ground/db/database.hpp"
#include "schema/products.hpp"

#include <algorithm>

namespace pos {

bool isWhollyVoided(const SaleLines& lines) {
    return std::ranges::all_of(lines, &SaleLine::isVoided);
}

bool isOnlyCollections(const SaleLines& lines) {
    // Voided lines pass, so an empty or wholly voided sale also gives true; isWhollyVoided tells
    // those apart.
    return std::ranges::all_of(lines, [](const SaleLine& line) { return line.isCollection() || line.isVoided(); });
}

bool isWholeReturn(const SaleLines& lines) {
    const auto isGoods = [](const SaleLine& line) { return line.kind == LineKind::Sale; };
    const auto isKept = [&](const SaleLine& line) { return isGoods(line) && line.quantity >= 0; };
    // Quantities of -2 and -1 make a return; -2 and 1 do not, and a quantity of 0 counts as kept.
    // Without goods the answer is false.
    return std::ranges::any_of(lines, isGoods) && std::ranges::none_of(lines, isKept);
}

bool printsCollectionReceipt(const SaleLines& lines) {
    return std::ranges::any_of(
        lines, [](const SaleLine& line) { return line.isCollection() || line.kind == LineKind::Referenced; });
}

QString orderObservation(Context& context, const SaleLines& lines) {
    const auto first = std::ranges::find_if_not(lines, &SaleLine::isVoided);
    return first == lines.end() ? QString() : context.db.from(PRODUC).key(first->product).value(PRODUC.Des_prod);
}

} // namespace pos
