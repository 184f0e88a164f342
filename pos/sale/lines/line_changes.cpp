/*
 * Obtains a line's new price, quantity or discount, and writes a changed line to its row as a
 * separate step. The ask functions return a value or a changed copy, so the sale line in the
 * database stays as it was until the caller passes a line to storeChanges. The quantity dialog has
 * to apply acceptsQuantity itself, because askNewQuantity does not test the range again.
 */
#include "pos/sale/lines/line_changes.hpp"

#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "pos/sale/pricing/promotional_price.hpp"
#include "pos/till/audit.hpp"
#include "pos/till/permission.hpp"
#include "pos/till/till.hpp"
#include "pos/till/wording.hpp"
#include "shop/prices/vat.hpp"

namespace pos {
namespace {

constexpr Decimal largestQuantity = 9999.9999_dec;

/// Fills the 40 characters of an audit text; a long price gives up decimals.
QString priceAudit(const QString& description, std::optional<Decimal> typed) {
    if (!typed)
        return "PRECIO " + text::leftAligned(description, 25) + " CANCELO";
    constexpr int width = 11;
    QString figure;
    // Stops at the first number of decimals whose text is exactly 11 characters: 1234567.5 would
    // need 12 with 4 decimals, so it is written as 1234567.500.
    for (int decimals = 4; decimals >= 0 && figure.size() != width; --decimals)
        figure = text::number(*typed, width, decimals, tillNumbers.ungrouped());
    return "PRECIO " + text::leftAligned(description, 21) + ' ' + figure;
}

std::optional<Decimal> netPromotionalPrice(Context& context, const SaleLine& line, Decimal quantity) {
    const PromotionalPrice promotion = promotionalPriceOf(context, line.product, line.currency, quantity);
    return promotion.applies() ? std::optional(prices::withoutVat(promotion.unitPrice, line.vatRate)) : std::nullopt;
}

// A promotion for the new quantity wins. Otherwise the line goes back to its list price, provided
// that its present price was the former promotion's: with a promotion of 80 for 10 units, a line
// at 80 returns to the list when cut to 5, while one typed at 75 stays at 75.
Decimal priceForQuantity(Context& context, const SaleLine& line, Decimal quantity) {
    if (!line.promotable)
        return line.price;
    if (const auto promotional = netPromotionalPrice(context, line, quantity))
        return *promotional;

    // The promotion of the former quantity is lost with it. A price typed by hand stays.
    const auto former = netPromotionalPrice(context, line, line.quantity);
    if (!former || former->rounded(2) != line.price.rounded(2))
        return line.price;
    const Price listed = listPrice(context, line.product, line.priceList).value_or(Price());
    const Decimal regular = convertedToday(context, listed.net, listed.currency, line.currency);
    // A regular price that does not come out above 0 is not used, and the line keeps the one it
    // has.
    return regular > 0 ? regular : line.price;
}

// An empty text means no objection. The supervisor comes last, so that nobody is called for a
// quantity that is out of range anyway.
QString objectionTo(Till& till, Decimal quantity) {
    if (quantity > largestQuantity)
        return "La cantidad de producto no puede ser mayor que 9999.9999";
    if (quantity < -largestQuantity)
        return "La cantidad de producto no puede ser menor que -9999.9999";
    if (quantity.isZero())
        return "La cantidad de producto no puede ser nula, en su lugar anule la línea";
    if (quantity < 0 && !askSupervisor(till, Permission::ReturnWithoutInvoice))
        return "La cantidad no puede ser negativa";
    return {};
}

} // namespace

std::optional<Decimal> askNewPrice(Till& till, const ListedLine& listed, const ChangeDialogs& ask) {
    const std::optional<int> supervisor = askSupervisor(till, Permission::OccasionalPrice);
    if (!supervisor)
        return std::nullopt;
    const std::optional<Decimal> typed = ask.price(listed.description, listed.line.currency);
    // Audited before the price is judged, so a cancelled dialog leaves its row too.
    addAuditLine(till, *supervisor, priceAudit(listed.description, typed));

    // The typed price includes VAT: 121 at 21% becomes 100 net. A cancelled dialog counts as 0 and
    // so gives nothing.
    const Decimal net = roundedForNetPrices(prices::withoutVat(typed.value_or(0), listed.line.vatRate));
    return net > 0 ? std::optional(net) : std::nullopt;
}

std::optional<SaleLine> askNewQuantity(Till& till, const ListedLine& listed, const ChangeDialogs& ask) {
    const std::optional<Decimal> quantity = ask.quantity(listed.description, listed.line.quantity);
    if (!quantity || *quantity == listed.line.quantity)
        return std::nullopt;
    SaleLine changed = listed.line;
    changed.price = priceForQuantity(till, listed.line, *quantity);
    changed.quantity = *quantity;
    return changed;
}

bool acceptsQuantity(Till& till, Decimal quantity) {
    const QString objection = objectionTo(till, quantity);
    if (!objection.isEmpty())
        inform(till, objection);
    return objection.isEmpty();
}

std::optional<Decimal> askNewDiscount(Till& till, const DocumentKey& sale, const ListedLine& listed,
                                      const ChangeDialogs& ask) {
    if (!askAndAudit(till, Permission::ChangeDiscount, "Cambia descuento en " + auditedDocument(sale)))
        return std::nullopt;
    return ask.discount(listed.description);
}

// Writes all three columns whichever of them changed, so the line must carry the current values of
// the others.
void storeChanges(Context& context, const DocumentKey& sale, const SaleLine& line) {
    context.db.from(KVENTA1)
        .key(sale.type, sale.number, line.number)
        .update(
            {{KVENTA1.kvenprecio, line.price}, {KVENTA1.kvencantid, line.quantity}, {KVENTA1.kvenbonili, line.bonus}});
}

} // namespace pos
