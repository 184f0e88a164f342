/*
 * Turns a scanned or typed code into a candidate line, or into the reason why there is none. A
 * code that fits a template is settled by it, even when that ends in a refusal; any other is
 * looked up as an alternative code. Bills and collection orders take their amount from the barcode
 * or the order, while goods are first priced from the buyer's list and then corrected by what the
 * barcode says. Reading a collection order already claims it in the database, so the caller must
 * put it back if the line is not stored.
 */
#include "pos/sale/codes/interpretation.hpp"

#include "ground/core/text.hpp"
#include "pos/sale/codes/barcode_template.hpp"
#include "pos/sale/codes/product_lookup.hpp"
#include "pos/sale/pricing/conversion.hpp"
#include "pos/till/options.hpp"
#include "schema/products.hpp"
#include "shop/prices/vat.hpp"

#include <algorithm>

namespace pos {
namespace {

// Accepts a missing product, so that callers can pass on the result of a lookup unchecked. The
// list row read along with the product, if any, is handed on to salePrice().
OrRefusal<Candidate> priced(Context& context, const std::optional<Product>& product, int list, const AskPrice& ask) {
    if (!product)
        return Refusal::NoProduct;
    const OrRefusal<Price> found = salePrice(context, product->code, product->description, list, ask, product->listed);
    if (const auto* refusal = std::get_if<Refusal>(&found))
        return *refusal;
    const auto& price = std::get<Price>(found);
    const SaleLine line{.product = product->code,
                        .currency = price.currency,
                        .price = price.net,
                        .vatRate = price.vatRate,
                        .promotable = price.promotable,
                        .priceList = price.list};
    return Candidate{{line, product->description}, std::nullopt};
}

QString asAlternativeCode(const TillOptions& options, const QString& scanned) {
    QString code = scanned.trimmed();
    // The check digit goes before the number is read: with both options, 0012345 becomes 001234
    // and then 1234.
    if (options.dropsCheckDigit())
        code.chop(1);
    if (options.dropsLeadingZeros())
        code = Decimal::leading(code).truncated().toString();
    // A longer code could not equal any stored one, so it is compared by as many characters as the
    // column holds.
    return text::cut(code, PRODUC.ProdCodAlt.width());
}

OrRefusal<Candidate> bill(const Product& product, const DecodedBarcode& barcode) {
    if (barcode.currency > dollarCurrency) // no amount to pay would count it
        return Refusal::NoProduct;
    // A layout without a currency letter leaves 0, which is raised to the national currency.
    const SaleLine line{.kind = LineKind::OutsideCollection,
                        .product = product.code,
                        .currency = std::max(barcode.currency, nationalCurrency),
                        .price = barcode.amount,
                        .reference = barcode.reference};
    return Candidate{{line, product.description}, std::nullopt};
}

OrRefusal<Candidate> collectionOrder(Context& context, const Product& product, const QString& reference, int customer) {
    const QString id = collectionId(reference);
    // From here on the order is marked as collected. Nothing after this call can refuse, and the
    // TakenOrder goes out with the candidate, so the claim is not lost from sight.
    const OrRefusal<TakenOrder> taken = takeCollectionOrder(context, id, customer);
    if (const auto* refusal = std::get_if<Refusal>(&taken))
        return *refusal;
    const auto& order = std::get<TakenOrder>(taken);
    const SaleLine line{.kind = LineKind::OrderCollection,
                        .product = product.code,
                        .currency = order.currency,
                        .price = order.amount,
                        .source = order.key,
                        .reference = id};
    return Candidate{{line, product.description}, order};
}

/// Goods whose barcode overrides a part of what their list says.
OrRefusal<Candidate> goods(Context& context, Candidate candidate, const DecodedBarcode& barcode) {
    SaleLine& line = candidate.line;
    if (barcode.kind == CodeKind::Priced) {
        // Builds the line anew: only product and VAT rate survive, and currency, promotion and
        // price list return to their defaults, since the price no longer comes from the list. The
        // amount includes VAT: 122 at a rate of 22% becomes 100.
        line = {.product = line.product,
                .price = prices::withoutVat(barcode.amount, line.vatRate),
                .vatRate = line.vatRate};
        return candidate;
    }
    // A layout without quantity letters, or a printed quantity of zero, keeps the quantity that
    // the line starts with.
    if (!barcode.quantity.isZero())
        line.quantity = barcode.quantity;
    if (barcode.kind == CodeKind::Referenced) {
        const Decimal national = convertedToday(context, line.price, line.currency, nationalCurrency);
        // A price that turns to zero on conversion is refused, or the goods would be sold for
        // nothing; one that was zero already passes.
        if (national.isZero() && !line.price.isZero())
            return Refusal::NoPrice;
        line.kind = LineKind::Referenced;
        line.price = national;
        line.currency = nationalCurrency;
        line.reference = barcode.reference;
    }
    return candidate;
}

// Takes the barcode by value, as the reference that the cashier gives is written into it.
OrRefusal<Candidate> fromBarcode(Context& context, DecodedBarcode barcode, const Buyer& buyer, const CodeDialogs& ask) {
    if (barcode.isCollection()) {
        // The date comes before the reference, so the cashier is not asked about a code that is
        // refused anyway.
        if (!dateRuleAccepts(barcode.date, barcode.dateRule, context.clock.today()))
            return Refusal::OutOfDate;
        if (barcode.reference.isEmpty())
            barcode.reference = ask.reference();
        // Still blank when the cashier gave none in the dialog.
        if (text::isBlank(barcode.reference))
            return Refusal::NoReference;
    }

    // Looked up before any order is claimed: with an unknown product no branch below is taken, and
    // priced() refuses it without an order left marked.
    const std::optional<Product> product = productByInternalCode(context, barcode.product);
    if (product && barcode.kind == CodeKind::Bill)
        return bill(*product, barcode);
    if (product && barcode.kind == CodeKind::CollectionOrder)
        return collectionOrder(context, *product, barcode.reference, buyer.customer);

    // Bills and collection orders have returned by now, so the cashier is not asked for a list
    // price that they would not use.
    OrRefusal<Candidate> listed = priced(context, product, buyer.priceList, ask.price);
    if (const auto* candidate = std::get_if<Candidate>(&listed))
        return goods(context, *candidate, barcode);
    return listed;
}

} // namespace

OrRefusal<Candidate> interpretCode(Context& context, const BarcodeTemplates& templates, const QString& code,
                                   const Buyer& buyer, const CodeDialogs& ask) {
    // Neither a database nor a fiscal document takes every control character, and no code holds one.
    if (!std::ranges::all_of(code, [](QChar character) { return character.isPrint(); }))
        return Refusal::NoProduct;
    if (const auto barcode = templates.readByTemplates(code))
        return fromBarcode(context, *barcode, buyer, ask);
    const auto product =
        productByAlternativeCode(context, asAlternativeCode(TillOptions(context.settings), code), buyer.priceList);
    return priced(context, product, buyer.priceList, ask.price);
}

OrRefusal<Candidate> candidateByInternalCode(Context& context, Decimal internalCode, int list,
                                             const AskPrice& askPrice) {
    return priced(context, productByInternalCode(context, internalCode), list, askPrice);
}

} // namespace pos
