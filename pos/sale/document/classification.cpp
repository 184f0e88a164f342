#include "pos/sale/document/classification.hpp"

#include "ground/db/database.hpp"
#include "schema/products.hpp"

#include <algorithm>

namespace pos {

bool pesnula(const SaleLines& lines) {
    return std::ranges::all_of(lines, &SaleLine::isVoided);
}

bool pescobranza(const SaleLines& lines) {
    return std::ranges::all_of(lines, [](const SaleLine& line) { return line.isCollection() || line.isVoided(); });
}

bool pesdevo2015(const SaleLines& lines) {
    const auto isGoods = [](const SaleLine& line) { return line.kind == LineKind::Sale; };
    const auto isKept = [&](const SaleLine& line) { return isGoods(line) && line.quantity >= 0; };
    return std::ranges::any_of(lines, isGoods) && std::ranges::none_of(lines, isKept);
}

bool pinterv2015(const SaleLines& lines) {
    return std::ranges::any_of(
        lines, [](const SaleLine& line) { return line.isCollection() || line.kind == LineKind::Referenced; });
}

QString pkobsbld(Context& context, const SaleLines& lines) {
    const auto first = std::ranges::find_if_not(lines, &SaleLine::isVoided);
    return first == lines.end() ? QString() : context.db.from(PRODUC).key(first->product).value(PRODUC.Des_prod);
}

} // namespace pos
